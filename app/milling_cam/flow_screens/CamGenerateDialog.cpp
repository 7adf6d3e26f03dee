/*
 * Builds the Generate dialog from a request and hands the user's answer to a callback. The fields
 * start with the values derived from the model, and notes below them explain the tool, the zero
 * and any adjustment of grip or height. Generate turns the typed texts into a result and checks
 * whether the cutter's number is already held by another tool. If it is, the result waits while a
 * panel asks whether to use a free number or replace the tool. Whichever way the dialog ends, a
 * shared flag lets only the first answer through.
 */
#include "app/milling_cam/flow_screens/CamGenerateDialog.h"

#include "app/core/services/Services.h"
#include "app/milling_cam/flow/CamFlowText.h"
#include "app/ui/widgets/AppTheme.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace dorvilex::milling_cam::screens {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QLabel* camSectionTitle(const QString& text)
{
    auto* title = new QLabel(text);
    // Plain text format keeps Qt from reading characters such as "<" in a text as markup.
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(
        QStringLiteral("font-size: 12px; font-weight: 700; color: #3F51B5; letter-spacing: 0.5px;"));
    title->setContentsMargins(0, 4, 0, 8);
    return title;
}

// An info line, or an orange warning.
QWidget* camNoteLine(const QString& text, bool warning = false, const char* name = nullptr)
{
    auto* row = new QWidget;
    // The name lets code outside find this line with findChild, since the function keeps no
    // pointer to it.
    if (name)
        row->setObjectName(QString::fromLatin1(name));
    // A dynamic property, so whether this is a warning can be read from the widget without
    // comparing colours.
    row->setProperty("warning", warning);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 8);
    h->setSpacing(6);
    auto* icon = new QLabel(warning ? QStringLiteral("\u26A0") : QStringLiteral("\u2139"));
    icon->setStyleSheet(warning ? QStringLiteral("color: #EF6C00; font-size: 14px;")
                                : QStringLiteral("color: #3F51B5; font-size: 14px;"));
    icon->setAlignment(Qt::AlignTop);
    h->addWidget(icon);
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("noteText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(warning ? QStringLiteral("font-size: 12px; color: #EF6C00;")
                                 : QStringLiteral("font-size: 12px;"));
    // The stretch gives the label all the width beside the icon, which the word wrap needs to
    // break lines sensibly.
    h->addWidget(label, 1);
    return row;
}

// A labelled field; the label sits above the outlined line edit.
QWidget* camTextField(QLineEdit* edit, const QString& label, const QString& hint = {})
{
    auto* cell = new QWidget;
    auto* v = new QVBoxLayout(cell);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* caption = new QLabel(label);
    caption->setTextFormat(Qt::PlainText);
    caption->setStyleSheet(QStringLiteral("font-size: 11px;"));
    caption->setWordWrap(true);
    // Ties the caption to its edit, which assistive tools can use to name the field.
    caption->setBuddy(edit);
    v->addWidget(caption);
    if (!hint.isEmpty())
        edit->setPlaceholderText(hint);
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid #9E9E9E; border-radius: 8px; padding: 4px 6px; }"));
    v->addWidget(edit);
    return cell;
}

// The equal stretch gives the fields of a row the same width. The layout has no parent yet: once
// it is added to the column, Qt gives the cells to the content widget, which then owns them.
QHBoxLayout* camFieldRow(std::initializer_list<QWidget*> fields)
{
    auto* h = new QHBoxLayout;
    h->setSpacing(8);
    h->setContentsMargins(0, 0, 0, 10);
    for (QWidget* f : fields)
        h->addWidget(f, 1);
    return h;
}

QLineEdit* field(const std::string& text, const char* name)
{
    auto* edit = new QLineEdit(qs(text));
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

}  // namespace

// Returns as soon as the dialog is open, and the answer arrives later through done: a result after
// Generate, or nullopt after Cancel, Escape or closing the window. The services are kept by
// reference in the click handler, so they must outlive the dialog.
void showCamGenerateDialog(QWidget* parent, const core::Services& s, const CamDialogRequest& request,
                           std::function<void(std::optional<CamGenerateResult>)> done)
{
    const CamGenerateModel& m = request.model;
    const auto tr = [&s](const char* key, const core::TrArgs& args = {}) {
        return s.tr(QString::fromLatin1(key), args);
    };
    QDialog* dialog
        = ui::newThemedDialog(parent, tr("fresa.cadcam_actionGenerate"), QStringLiteral("camGenerateDialog"));
    // Without a parent there is no view to ask, and the light colours are used.
    const bool dark = parent && ui::isDarkView(parent);
    // One surface under the title, the fields and the buttons, whatever the
    // window around it paints.
    dialog->setStyleSheet(
        dialog->styleSheet()
        + (dark ? QStringLiteral(
               "#camGenerateDialog { background: #1E293B; } #camGenerateDialog QLabel { color: #E2E8F0; }")
                : QStringLiteral("#camGenerateDialog { background: #FFFFFF; } #camGenerateDialog QLabel { "
                                 "color: #1F2937; }"))
        + QStringLiteral("#camGenerateDialog QScrollArea, #camGenerateContent { background: transparent; }"));
    auto* outer = new QVBoxLayout(dialog);
    auto* title = new QLabel(QStringLiteral("\u25B6  ") + tr("fresa.cadcam_actionGenerate"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.2);
    title->setFont(tf);
    outer->addWidget(title);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("camGenerateContent"));
    // The fixed width is smaller than the 580 of the dialog, which leaves room for margins and a
    // vertical scroll bar, so the form need not scroll sideways.
    content->setFixedWidth(520);
    auto* column = new QVBoxLayout(content);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // The same model later serves as the fallback in confirmCamDialog, so a field that is emptied
    // returns to the model's value.
    const CamDialogFields first = camDialogFirstFields(m);
    auto* program = field(first.programNumber, "programNumber");
    auto* width = field(first.width, "width");
    auto* depth = field(first.depth, "depth");
    auto* height = field(first.height, "height");
    auto* grip = field(first.grip, "grip");
    auto* mill = field(first.millTool, "millTool");
    auto* tap = field(first.tapTool, "tapTool");
    auto* rpm = field(first.tapRpm, "tapRpm");
    // The hint only steers on-screen keyboards and rejects nothing. Letters and commas can still
    // be typed, and confirmCamDialog deals with them when Generate is pressed.
    for (QLineEdit* e : {width, depth, height, grip, rpm})
        e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    // Formatted once, as several notes and the conflict question show the same numbers.
    const QString dia = qs(formatCompactNumber(m.millDiameter));
    const QString deep = qs(formatCompactNumber(m.cutDepth));
    column->addWidget(camNoteLine(tr("fresa.cam_targetControl", {{"control", qs(request.target.label)}}),
                                  false, "camTargetNote"));
    if (request.target.isMazak())
        column->addWidget(camNoteLine(tr("fresa.cam_targetMazak"), false, "camMazakNote"));
    column->addWidget(camNoteLine(tr("fresa.cam_ops", {{"n", request.operationCount}, {"mm", deep}})));
    column->addWidget(camNoteLine(tr("fresa.cam_paramsOnOp")));
    column->addLayout(
        camFieldRow({camTextField(program, tr("fresa.cam_programNumber"), QStringLiteral("O____"))}));
    column->addWidget(camSectionTitle(tr("fresa.wc_stockSize")));
    column->addLayout(
        camFieldRow({camTextField(width, tr("fresa.wc_widthX")), camTextField(depth, tr("fresa.wc_depthY")),
                     camTextField(height, tr("fresa.wc_heightZ"))}));
    column->addLayout(camFieldRow({camTextField(grip, tr("fresa.vs_jawGrip"))}));
    column->addWidget(camSectionTitle(tr("fresa.cam_millSection")));
    column->addLayout(camFieldRow({camTextField(mill, tr("fresa.cam_millTool"), QStringLiteral("T1"))}));
    // This note describes the choice made for the model when the dialog opened. A number typed
    // later is checked only on Generate.
    if (m.millToolStatus == CamMillToolStatus::add)
        column->addWidget(
            camNoteLine(tr("fresa.cam_millAdd", {{"dia", dia}, {"t", qs(m.millTool)}}), true, "camMillNote"));
    else
        column->addWidget(camNoteLine(tr("fresa.cam_millFound", {{"dia", dia}, {"t", qs(m.millTool)}}), false,
                                      "camMillNote"));
    if (request.taps) {
        column->addWidget(camSectionTitle(tr("fresa.cam_tapSection")));
        column->addLayout(camFieldRow({camTextField(tap, tr("fresa.cam_tapTool"), QStringLiteral("T2")),
                                       camTextField(rpm, tr("fresa.cam_tapRpm"))}));
        column->addWidget(camNoteLine(tr("fresa.cam_tapHint")));
    } else {
        // Without tapping these two edits are in no layout, but the Generate handler still reads
        // their text. Making them children of the content keeps them alive as long as the dialog
        // and lets Qt delete them with it. They are hidden because a child without a layout would
        // otherwise show up at the top left corner.
        tap->setParent(content);
        rpm->setParent(content);
        tap->hide();
        rpm->hide();
    }
    // The key is put together from a prefix and the name of the zero, so each value of the work
    // zero needs its own translation under "fresa.wz_".
    column->addWidget(camNoteLine(
        tr("fresa.cam_zeroIs",
           {{"zero", s.tr(QStringLiteral("fresa.wz_") + QString::fromLatin1(valueName(m.workZero)))}})));
    if (m.offOrigin)
        column->addWidget(camNoteLine(tr("fresa.cam_warnOffOrigin"), true, "camWarnOffOrigin"));
    // The grip in the text is the already lowered one. For a 20 mm stock, a 15 mm cut and a wanted
    // grip of 10, it reads 4.
    if (m.gripLowered)
        column->addWidget(camNoteLine(
            tr("fresa.cam_warnGripLowered", {{"grip", qs(formatCompactNumber(m.grip))}, {"deep", deep}}),
            true, "camWarnGripLowered"));
    // Both values are those after raising: an 18 mm cut in a 20 mm stock shows a height of 21 and
    // a grip of 2.
    if (m.raisedOutOfJaws)
        column->addWidget(
            camNoteLine(tr("fresa.cam_warnRaised", {{"deep", deep},
                                                    {"h", qs(formatCompactNumber(m.stockSizeZ))},
                                                    {"grip", qs(formatCompactNumber(m.grip))}}),
                        true, "camWarnRaised"));

    // The question about a tool already under the cutter's number.
    auto* conflict = new QFrame;
    conflict->setObjectName(QStringLiteral("camToolConflict"));
    conflict->setFrameShape(QFrame::StyledPanel);
    conflict->setStyleSheet(
        QStringLiteral("#camToolConflict { border: 1px solid #EF6C00; border-radius: 8px; }"));
    auto* conflictColumn = new QVBoxLayout(conflict);
    auto* conflictText = new QLabel;
    conflictText->setObjectName(QStringLiteral("camToolConflictText"));
    conflictText->setTextFormat(Qt::PlainText);
    conflictText->setWordWrap(true);
    conflictText->setStyleSheet(QStringLiteral("color: #EF6C00; font-size: 12px;"));
    conflictColumn->addWidget(conflictText);
    auto* conflictButtons = new QHBoxLayout;
    // Both buttons stay without text here, because their labels name tool numbers that are known
    // only once a conflict is found.
    auto* useFree = new QPushButton;
    useFree->setObjectName(QStringLiteral("camConflictUseFree"));
    auto* replace = new QPushButton;
    replace->setObjectName(QStringLiteral("camConflictReplace"));
    conflictButtons->addWidget(useFree);
    conflictButtons->addWidget(replace);
    conflictColumn->addLayout(conflictButtons);
    conflict->hide();
    column->addWidget(conflict);
    column->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(tr("fresa.cadcam_btnCancel"));
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* generate = new QPushButton(QStringLiteral("\u25B6 ") + tr("fresa.cam_btnGenerate"));
    generate->setObjectName(QStringLiteral("generate"));
    // Enter in a field then works like a click on Generate.
    generate->setDefault(true);
    generate->setStyleSheet(QStringLiteral(
        "QPushButton { background: #3F51B5; color: white; border-radius: 6px; padding: 6px 14px; }"));
    buttons->addWidget(cancel);
    buttons->addWidget(generate);
    outer->addLayout(buttons);
    dialog->resize(580, 640);

    // These two outlive this function, so they are held by shared pointers. The handlers copy the
    // pointers and thus all see the same flag and the same waiting result.
    auto answered = std::make_shared<bool>(false);
    auto pending = std::make_shared<std::optional<CamGenerateResult>>();
    // The only way a result leaves the dialog. The flag is set before done runs, so if done itself
    // closes the dialog, the rejected handler finds the question answered and stays silent.
    const auto answer = [dialog, done, answered](std::optional<CamGenerateResult> r) {
        if (*answered)
            return;
        *answered = true;
        // done runs while the dialog is still open. The accept that follows does not emit
        // rejected, so no second answer comes from there.
        done(std::move(r));
        dialog->accept();
    };
    // Cancel takes the same path as Escape and the window's close button, so a single handler
    // reports the cancellation.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(dialog, &QDialog::rejected, dialog, [done, answered] {
        if (*answered)
            return;
        *answered = true;
        done(std::nullopt);
    });
    // Capturing the references m and request by value copies the objects behind them, so the
    // handler does not depend on the caller's request, which may be gone by the time of the click.
    QObject::connect(generate, &QPushButton::clicked, dialog, [=, &s] {
        const CamDialogFields typed{program->text().toStdString(), width->text().toStdString(),
                                    depth->text().toStdString(),   height->text().toStdString(),
                                    grip->text().toStdString(),    mill->text().toStdString(),
                                    tap->text().toStdString(),     rpm->text().toStdString()};
        CamGenerateResult r = confirmCamDialog(typed, m);
        // The plan is made from the confirmed tool name, which is already cleaned up: " t2 " is
        // looked up as T2. A fitting cutter, a free number and a name without a number all go
        // straight through.
        const CamMountPlan plan = planCamToolMount(r.millTool, m.millDiameter, request.tools);
        if (plan.kind != CamMountPlan::Kind::conflict) {
            answer(r);
            return;
        }
        // Asked, never replaced in silence.
        *pending = r;
        // The result is parked at this point and the dialog stays open. Only one of the two
        // conflict buttons can send it on.
        const QString held = "T" + QString::number(plan.number);
        const QString free = "T" + QString::number(plan.freeNumber);
        conflictText->setText(s.tr(QStringLiteral("fresa.cam_toolConflict"),
                                   {{"t", held}, {"held", qs(plan.heldDescription)}, {"dia", dia}}));
        useFree->setText(s.tr(QStringLiteral("fresa.cam_conflictUseFree"), {{"t", free}}));
        replace->setText(s.tr(QStringLiteral("fresa.cam_conflictReplace"), {{"t", held}}));
        // The handler of this button is connected once, before any conflict is known. The property
        // hands it the number from the latest check.
        useFree->setProperty("toolNumber", plan.freeNumber);
        conflict->show();
        // Generate is blocked while the question stands, so it must be answered or the cutter
        // changed first.
        generate->setEnabled(false);
        // The panel is the last item in the scrolled column and could otherwise open out of sight.
        scroll->ensureWidgetVisible(conflict);
    });
    QObject::connect(useFree, &QPushButton::clicked, dialog, [=] {
        if (!*pending)
            return;
        CamGenerateResult r = **pending;
        // With a free number 3 the result now names T3. The other fields remain as confirmed.
        r.millTool = "T" + std::to_string(useFree->property("toolNumber").toInt());
        answer(r);
    });
    QObject::connect(replace, &QPushButton::clicked, dialog, [=] {
        if (!*pending)
            return;
        CamGenerateResult r = **pending;
        // The tool number is kept, and the flag tells the receiver that the user has agreed to the
        // replacement.
        r.replaceHeldTool = true;
        answer(r);
    });
    // A changed cutter asks again.
    QObject::connect(mill, &QLineEdit::textEdited, dialog, [=] {
        // textEdited fires only for the user's typing, not for setText. The parked result is
        // dropped too, since it carries the old tool number.
        conflict->hide();
        generate->setEnabled(true);
        // This empties the optional that all handlers share. Writing pending.reset() would aim at
        // the shared pointer instead.
        pending->reset();
    });
    // Unlike exec, open does not wait: it shows the dialog as window modal and returns, which is
    // why the handlers above hold copies instead of references to locals.
    dialog->open();
}

}  // namespace dorvilex::milling_cam::screens
