/*
 * Opens the small window-modal dialogs that ask for a number, a typed contour, a program text, a
 * stored drawing or a confirmation, and one that only shows a notice. Each function returns as
 * soon as its dialog is open, so an answer arrives later through the `done` callback. On a
 * confirmed answer the dialog is closed first and `done` runs after it; cancelling calls nothing.
 * One helper creates each dialog, themes it and makes it delete itself when closed. State that
 * outlives the function call is therefore held by the signal handlers, by value or in shared
 * pointers.
 */
#include "app/lathe/wizard_screens/WizardDialogs.h"

#include "app/lathe/wizard_screens/WizardTheme.h"

#include "app/core/base/NumberText.h"
#include "app/core/services/Services.h"
#include "app/lathe_wizard/wizard/ManualProfile.h"
#include "app/lathe_wizard/wizard/SetupWizardState.h"

#include <QButtonGroup>
#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <utility>

#include <memory>

namespace dorvilex::lathe_wizard {

namespace {

QString tx(const core::Services& s, const char* key, const core::TrArgs& args = {})
{
    return s.tr(QString::fromUtf8(key), args);
}

// Creates the window that each function below fills and opens. The object name matters beyond
// lookup: the notice's style sheet selects its dialog by it.
QDialog* newDialog(QWidget* parent, const QString& name)
{
    auto* d = new QDialog(parent);
    d->setObjectName(name);
    // The dialogs are allocated here and no caller keeps them, so closing has to free them.
    // Deletion is deferred to the event loop, which lets a handler still finish after it has
    // called accept().
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowModality(Qt::WindowModal);
    // A window takes the application's direction, not its wizard's.
    if (parent)
        d->setLayoutDirection(parent->layoutDirection());
    applyWizardWindowTheme(d, wizardDark(parent));
    return d;
}

// A bold title label, used for dialog titles and for the point names in the profile list.
QLabel* heading(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    // Titles are shown literally. Left to detect the format itself, the label could take a text
    // such as the program editor's "</> " prefix for markup.
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    return l;
}

QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// A destructive action's red, readable in the dialog's theme.
QString dangerInk(const QWidget* in) { return readableInk(QColor(0xD3, 0x2F, 0x2F), wizardDark(in)).name(); }

// Reads a field of the typed profile: "," as the decimal point.
std::optional<double> readNumber(const QString& text)
{
    QString t = text.trimmed();
    // Both decimal signs are accepted whatever the locale: " 12,5 " is trimmed and becomes "12.5"
    // before parsing. The result is empty when the text can't be parsed, and the caller decides
    // what that means.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return core::parseDouble(t.toStdString());
}

// The dialog's heading with its × button, which rejects the dialog.
void addTitleRow(QDialog* d, QVBoxLayout* col, const QString& title, const QString& closeName)
{
    auto* head = new QHBoxLayout;
    head->addWidget(heading(title, d), 1);
    auto* close = new QToolButton(d);
    close->setText(QStringLiteral("×"));
    close->setObjectName(closeName);
    QObject::connect(close, &QToolButton::clicked, d, &QDialog::reject);
    head->addWidget(close);
    col->addLayout(head);
}

// Two exclusive choices, each a text and an object name, side by side in
// `row`: the first checked when `firstChecked`; `secondToggled` hears the
// second's toggles, which are all the choice has to say.
void radioPair(QHBoxLayout* row, QWidget* card, std::pair<QString, QString> first,
               std::pair<QString, QString> second, bool firstChecked, std::function<void(bool)> secondToggled)
{
    auto* a = new QRadioButton(first.first, card);
    a->setObjectName(first.second);
    auto* b = new QRadioButton(second.first, card);
    b->setObjectName(second.second);
    // Radio buttons with the same parent exclude one another unless they are in a group. An arc's
    // card holds three pairs (line or arc, sense, centre side), so without a group of its own,
    // picking a sense would clear the centre side or the segment type.
    auto* group = new QButtonGroup(card);
    group->addButton(a);
    group->addButton(b);
    (firstChecked ? a : b)->setChecked(true);
    // Connected after the first choice is checked, so setting up the pair doesn't report a change.
    // The second button also toggles off when the first is picked, so one handler covers both
    // directions.
    QObject::connect(b, &QRadioButton::toggled, card, std::move(secondToggled));
    row->addWidget(a);
    row->addWidget(b);
}

}  // namespace

// Asks for one length in millimetres. `done` gets the number only when dialogValue accepts the
// text for the given range; otherwise confirming just closes the dialog, the same as Cancel for
// the caller.
void askWizardValue(QWidget* parent, const core::Services& s, const QString& title, double value,
                    double minimum, double maximum, QColor accent, std::function<void(double)> done)
{
    QDialog* d = newDialog(parent, QStringLiteral("wizardValueDialog"));
    d->setWindowTitle(title);
    auto* col = new QVBoxLayout(d);
    col->addWidget(heading(title, d));
    auto* range = new QLabel(tx(s, "lathe.wizard_valueDialogRange",
                                {{QStringLiteral("min"), QString::fromStdString(rangeBoundText(minimum))},
                                 {QStringLiteral("max"), QString::fromStdString(rangeBoundText(maximum))},
                                 {QStringLiteral("unit"), QStringLiteral("mm")}}),
                             d);
    range->setObjectName(QStringLiteral("valueRange"));
    col->addWidget(range);
    auto* row = new QHBoxLayout;
    // The field starts with one decimal, so 12.34 is offered as "12.3", and confirming it
    // untouched passes on the rounded text and not the original value.
    auto* field = new QLineEdit(QString::fromStdString(core::formatFixed(value, 1)), d);
    field->setObjectName(QStringLiteral("valueField"));
    field->setAlignment(Qt::AlignCenter);
    // The accent is adjusted to stay readable on the theme in use when the dialog opens; the
    // colour isn't worked out again while it is shown.
    field->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 700; color: %1;")
                             .arg(readableInk(accent, wizardDark(parent)).name()));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Only digits and one point stay, from the start of the text.
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& t) {
        // textEdited is sent for the user's edits and not for setText, so writing the filtered
        // text back doesn't call this handler again. The comparison skips the write for clean
        // input, as setText would move the cursor to the end at each keystroke.
        const QString kept = QString::fromStdString(filterDecimalInput(t.toStdString()));
        if (kept != t)
            field->setText(kept);
    });
    row->addWidget(field, 1);
    row->addWidget(new QLabel(QStringLiteral("mm"), d));
    col->addLayout(row);
    auto* buttons = new QHBoxLayout;
    QPushButton* cancel = button(tx(s, "lathe.wizard_valueDialogCancel"), QStringLiteral("valueCancel"), d);
    QPushButton* ok = button(tx(s, "lathe.wizard_valueDialogConfirm"), QStringLiteral("valueConfirm"), d);
    ok->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    col->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    // Shared by the button and the Enter key in the field. The text is read before the dialog
    // closes, and `done` runs last so that it may open another dialog or redraw the page with this
    // one already gone.
    const auto confirm = [d, field, minimum, maximum, done] {
        const std::optional<double> v = dialogValue(field->text().toStdString(), minimum, maximum);
        d->accept();
        if (v)
            done(*v);
    };
    QObject::connect(ok, &QPushButton::clicked, d, confirm);
    QObject::connect(field, &QLineEdit::returnPressed, d, confirm);
    d->open();
}

// Shows a message with a single button. Nothing is reported back, so a caller can't wait for it to
// be dismissed.
void showWizardNotice(QWidget* parent, const core::Services& s, const QString& title, const QString& message)
{
    QDialog* d = newDialog(parent, QStringLiteral("wizardNotice"));
    // Added to the theme's sheet; a new sheet puts back the palette the old one found.
    const QPalette themed = d->palette();
    // The selector names this dialog alone, so the border isn't drawn around the labels and button
    // inside it. The name must match the one passed to newDialog above.
    d->setStyleSheet(d->styleSheet() + QStringLiteral("QDialog#wizardNotice { border: 2px solid #FF9800; }"));
    d->setPalette(themed);
    auto* col = new QVBoxLayout(d);
    col->addWidget(heading(QStringLiteral("⊘ ") + title, d));
    auto* body = new QLabel(message, d);
    body->setObjectName(QStringLiteral("noticeText"));
    body->setWordWrap(true);
    col->addWidget(body);
    QPushButton* ok = button(tx(s, "codes.hoCapito"), QStringLiteral("noticeOk"), d);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    col->addWidget(ok, 0, Qt::AlignRight);
    d->open();
}

// Lets the user type a contour point by point. Edits go straight into a ManualProfile shared by
// the handlers; the widgets are only a view of it, rebuilt when points or segment types change.
// `s` is kept by reference in the handlers, so the services must outlive the dialog and not just
// this call.
void askManualProfile(QWidget* parent, const core::Services& s, double stockDiameter, double stockLength,
                      std::function<void(std::vector<cad::ContourSegment>)> done)
{
    QDialog* d = newDialog(parent, QStringLiteral("manualProfileDialog"));
    d->resize(420, 560);
    // Shared ownership because this function returns while the dialog is still open; the handlers
    // then keep the profile alive.
    auto profile = std::make_shared<ManualProfile>(stockDiameter);
    auto* col = new QVBoxLayout(d);
    addTitleRow(d, col, tx(s, "lathe.wizard_manualProfileTitle"), QStringLiteral("manualClose"));
    // The stock size is shown for orientation. Only the diameter goes into the profile; the length
    // is used nowhere but in this label.
    col->addWidget(new QLabel(
        tx(s, "lathe.wizard_manualProfileGrezzo",
           {{QStringLiteral("diameter"), QString::fromStdString(core::formatFixed(stockDiameter, 1))},
            {QStringLiteral("length"), QString::fromStdString(core::formatFixed(stockLength, 1))}}),
        d));
    auto* scroll = new QScrollArea(d);
    scroll->setWidgetResizable(true);
    col->addWidget(scroll, 1);
    auto* message = new QLabel(d);
    message->setObjectName(QStringLiteral("manualMessage"));
    message->setStyleSheet(
        QStringLiteral("color: %1;").arg(readableInk(QColor(0xE6, 0x51, 0x00), wizardDark(parent)).name()));
    message->setWordWrap(true);
    message->hide();
    col->addWidget(message);

    // The list is built again after every change of its shape; the fields
    // write their point at every keystroke.
    auto rebuild = std::make_shared<std::function<void()>>();
    *rebuild = [d, &s, profile, scroll, rebuild] {
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        for (std::size_t i = 0; i < profile->steps().size(); ++i) {
            // This reference serves only while the card is being built. The handlers keep the
            // index instead and look the step up again, as adding or removing steps may move the
            // stored ones. After a removal the indices are out of date, which is why the whole
            // list is rebuilt.
            const WizardProfileStep& st = profile->steps()[i];
            auto* card = new QFrame(list);
            card->setObjectName(QStringLiteral("point%1").arg(i + 1));
            card->setProperty("wizardCard", true);
            auto* c = new QVBoxLayout(card);
            auto* top = new QHBoxLayout;
            top->addWidget(heading(QStringLiteral("P%1").arg(i + 1), card));
            // The first point has no line or arc choice, so its card holds just X and Z.
            if (i > 0) {
                auto* lineB = new QRadioButton(tx(s, "lathe.wz_segmentLine"), card);
                lineB->setObjectName(QStringLiteral("typeLine"));
                auto* arcB = new QRadioButton(tx(s, "lathe.wz_segmentArc"), card);
                arcB->setObjectName(QStringLiteral("typeArc"));
                (st.type == ProfileStepType::arc ? arcB : lineB)->setChecked(true);
                // Connected after setChecked on purpose: for an arc step, the initial check would
                // otherwise queue a rebuild, whose new button would queue the next, without end.
                // Only the type is written, so radius, sense and centre side are kept when a step
                // becomes a line and are back when it becomes an arc again.
                QObject::connect(arcB, &QRadioButton::toggled, card, [profile, i, rebuild](bool on) {
                    profile->step(i).type = on ? ProfileStepType::arc : ProfileStepType::line;
                    // The rebuild replaces the card that holds the button now sending its signal,
                    // so it is queued to run after this handler has returned.
                    QMetaObject::invokeMethod(
                        qApp, [rebuild] { (*rebuild)(); }, Qt::QueuedConnection);
                });
                top->addWidget(lineB);
                top->addWidget(arcB);
            }
            top->addStretch(1);
            // The last remaining point can't be removed, so the list never becomes empty through
            // this button.
            if (profile->steps().size() >= 2) {
                auto* del = new QToolButton(card);
                del->setObjectName(QStringLiteral("removePoint"));
                del->setText(QStringLiteral("🗑"));
                del->setStyleSheet(QStringLiteral("color: %1;").arg(dangerInk(d)));
                QObject::connect(del, &QToolButton::clicked, card, [profile, i, rebuild] {
                    profile->removeStep(i);
                    QMetaObject::invokeMethod(
                        qApp, [rebuild] { (*rebuild)(); }, Qt::QueuedConnection);
                });
                top->addWidget(del);
            }
            c->addLayout(top);
            auto* fields = new QHBoxLayout;
            // Adds a labelled field that calls `write` for each edit by the user. The value is
            // shown with two decimals but isn't written back: a typed 12.346 appears as "12.35"
            // after a rebuild while the profile still holds 12.346.
            const auto field = [&](const char* labelKey, const QString& name, double v,
                                   std::function<void(const QString&)> write) {
                fields->addWidget(new QLabel(tx(s, labelKey), card));
                auto* e = new QLineEdit(QString::fromStdString(core::formatFixed(v, 2)), card);
                e->setObjectName(name);
                QObject::connect(e, &QLineEdit::textEdited, card, write);
                fields->addWidget(e, 1);
            };
            field("lathe.wizard_manualProfileFieldX", QStringLiteral("fieldX"), st.x,
                  [profile, i](const QString& t) {
                      // Text that can't be read, as in the middle of typing, leaves the last
                      // readable value in the profile. The field may then show something other
                      // than what Create will use, until the next rebuild.
                      if (const std::optional<double> v = readNumber(t))
                          profile->step(i).x = *v;
                  });
            field("lathe.wizard_manualProfileFieldZ", QStringLiteral("fieldZ"), st.z,
                  [profile, i](const QString& t) {
                      if (const std::optional<double> v = readNumber(t))
                          profile->step(i).z = *v;
                  });
            if (i > 0 && st.type == ProfileStepType::arc) {
                // Unlike X and Z, unreadable text clears the radius here. A step without a radius
                // displays the default one, but showing it doesn't store it in the step.
                field("lathe.wizard_manualProfileFieldR", QStringLiteral("fieldR"),
                      st.radius.value_or(kDefaultArcRadius),
                      [profile, i](const QString& t) { profile->step(i).radius = readNumber(t); });
            }
            c->addLayout(fields);
            if (i > 0 && st.type == ProfileStepType::arc) {
                auto* arcRow = new QHBoxLayout;
                // The handler hears the second button, so `on` means G03, counter-clockwise, and
                // off means G02. The centre pair below works the same way, with `on` meaning left.
                // Neither changes which fields are shown, so no rebuild is needed.
                radioPair(arcRow, card, {QStringLiteral("G02 ↻"), QStringLiteral("senseCw")},
                          {QStringLiteral("G03 ↺"), QStringLiteral("senseCcw")},
                          st.sense == ArcSense::clockwise, [profile, i](bool on) {
                              profile->step(i).sense = on ? ArcSense::counterClockwise : ArcSense::clockwise;
                          });
                arcRow->addSpacing(12);
                radioPair(arcRow, card, {tx(s, "lathe.wz_centreRight"), QStringLiteral("centreRight")},
                          {tx(s, "lathe.wz_centreLeft"), QStringLiteral("centreLeft")},
                          st.side == CentreSide::right, [profile, i](bool on) {
                              profile->step(i).side = on ? CentreSide::left : CentreSide::right;
                          });
                arcRow->addStretch(1);
                c->addLayout(arcRow);
            }
            rows->addWidget(card);
        }
        rows->addStretch(1);
        // setWidget would delete the previous list at once. Taking it out first allows a deferred
        // deletion, in case one of its widgets is still handling an event.
        if (QWidget* old = scroll->takeWidget())
            old->deleteLater();
        scroll->setWidget(list);
        (void)d;
    };
    (*rebuild)();

    auto* buttons = new QHBoxLayout;
    QPushButton* add = button(QStringLiteral("+ ") + tx(s, "lathe.wizard_manualProfileBtnAddPoint"),
                              QStringLiteral("manualAdd"), d);
    QPushButton* cancel
        = button(tx(s, "lathe.wizard_manualProfileBtnCancel"), QStringLiteral("manualCancel"), d);
    QPushButton* create
        = button(tx(s, "lathe.wizard_manualProfileBtnCreate"), QStringLiteral("manualCreate"), d);
    create->setStyleSheet(QStringLiteral("background: #1976D2; color: white; padding: 4px 12px;"));
    buttons->addWidget(add);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(create);
    col->addLayout(buttons);
    // Add sits outside the scrolled list, so its handler can rebuild directly: the button that
    // sent the signal isn't among the widgets being replaced.
    QObject::connect(add, &QPushButton::clicked, d, [profile, rebuild] {
        profile->addStep();
        (*rebuild)();
    });
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(create, &QPushButton::clicked, d, [d, &s, profile, message, done] {
        // With too little to build from, the click does nothing and the dialog stays open.
        if (!profile->canCreate())
            return;
        ManualProfile::Built built = profile->build();
        if (built.badPoint) {
            // Said on the dialog, which stays: the typed points are kept.
            message->setText(tx(s, "lathe.wz_arcTooSmall", {{QStringLiteral("point"), *built.badPoint}}));
            message->show();
            return;
        }
        // Reached only when the build named no bad point. The segments belong to this handler's
        // local result, so they can be moved out after the dialog is closed.
        d->accept();
        done(std::move(built.segments));
    });
    d->open();
}

// Edits a program as plain text. `done` gets the trimmed text on Save; the number is used only to
// produce the default program.
void askProgramText(QWidget* parent, const core::Services& s, const std::optional<std::string>& initial,
                    const QString& programNumber, std::function<void(QString)> done)
{
    QDialog* d = newDialog(parent, QStringLiteral("programEditorDialog"));
    d->resize(500, 550);
    auto* col = new QVBoxLayout(d);
    addTitleRow(d, col, QStringLiteral("</> ") + tx(s, "lathe.wizard_gcodeEditorTitle"),
                QStringLiteral("programClose"));
    auto* sub = new QLabel(tx(s, "lathe.wizard_gcodeEditorSubtitle"), d);
    sub->setProperty("muted", true);
    sub->setStyleSheet(QStringLiteral("font-size: 11px;"));
    sub->setWordWrap(true);
    col->addWidget(sub);
    auto* editor = new QPlainTextEdit(d);
    editor->setObjectName(QStringLiteral("programText"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(12);
    editor->setFont(mono);
    const std::string number = programNumber.toStdString();
    // The default program stands in only when there is no initial text at all; an initial text
    // that is present but empty is shown empty.
    editor->setPlainText(QString::fromStdString(initial ? *initial : defaultLatheProgramText(number)));
    col->addWidget(editor, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* reset = button(QStringLiteral("↺ ") + tx(s, "lathe.wizard_gcodeEditorBtnReset"),
                                QStringLiteral("programReset"), d);
    QPushButton* cancel
        = button(tx(s, "lathe.wizard_gcodeEditorBtnCancel"), QStringLiteral("programCancel"), d);
    QPushButton* save = button(tx(s, "lathe.wizard_gcodeEditorBtnSave"), QStringLiteral("programSave"), d);
    save->setStyleSheet(QStringLiteral("background: #3F51B5; color: white; padding: 4px 12px;"));
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    col->addLayout(buttons);
    // Reset changes just the editor's contents. The caller's program stays as it was until Save,
    // so Cancel after a reset still discards it.
    QObject::connect(reset, &QPushButton::clicked, d, [editor, number] {
        editor->setPlainText(QString::fromStdString(defaultLatheProgramText(number)));
    });
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(save, &QPushButton::clicked, d, [d, editor, done] {
        // When trimming leaves no program, Save does nothing and the dialog stays open, so the
        // caller never receives that case as an answer.
        const std::optional<std::string> text = trimmedProgram(editor->toPlainText().toStdString());
        if (!text)
            return;
        d->accept();
        done(QString::fromStdString(*text));
    });
    d->open();
}

// Lets the user open or delete a stored drawing. The dialog works on its own list; `remove` does
// the actual deletion and its result decides whether the entry goes from the list too.
void askSavedDrawing(QWidget* parent, const core::Services& s,
                     std::vector<lathe_cad::LatheCadDrawing> drawings,
                     std::function<bool(const std::string& id)> remove,
                     std::function<void(lathe_cad::LatheCadDrawing)> done)
{
    QDialog* d = newDialog(parent, QStringLiteral("savedDrawingsDialog"));
    // Sized from the parent, 90% of its width and 70% of its height: a 1000 × 800 page gives 900 ×
    // 560. Without a parent the layout's own size is used.
    if (parent)
        d->resize(static_cast<int>(parent->width() * 0.9), static_cast<int>(parent->height() * 0.7));
    auto* col = new QVBoxLayout(d);
    col->addWidget(heading(tx(s, "lathe.wz_savedDrawingsTitle"), d));
    auto* list = new QListWidget(d);
    list->setObjectName(QStringLiteral("drawingList"));
    // The handlers find a drawing by its row number, so this vector and the visible list must keep
    // the same order and length. Change the vector only together with a call to `fill`.
    auto shared = std::make_shared<std::vector<lathe_cad::LatheCadDrawing>>(std::move(drawings));
    auto* empty = new QLabel(tx(s, "lathe.wz_noSavedDrawings"), d);
    empty->setObjectName(QStringLiteral("noDrawings"));
    const auto fill = [list, shared, empty] {
        list->clear();
        for (const lathe_cad::LatheCadDrawing& dr : *shared) {
            // The four texts are put in with one arg() call, which doesn't look for placeholders
            // in what it inserts: a drawing named "A%2" keeps its name. Sizes are rounded to whole
            // millimetres here, so 49.6 reads "Ø50"; the drawing itself is untouched.
            list->addItem(QStringLiteral("%1   Ø%2 × %3 mm   %4")
                              .arg(QString::fromStdString(dr.name),
                                   QString::fromStdString(core::formatFixed(dr.rawDiameter, 0)),
                                   QString::fromStdString(core::formatFixed(dr.rawLength, 0)),
                                   dr.modifiedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
        }
        // Exactly one of the list and the "no drawings" label is visible, also after the last
        // entry has been deleted.
        empty->setVisible(shared->empty());
        list->setVisible(!shared->empty());
    };
    fill();
    col->addWidget(empty);
    col->addWidget(list, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* del = button(tx(s, "lathe.wz_deleteDrawing"), QStringLiteral("drawingDelete"), d);
    del->setStyleSheet(QStringLiteral("color: %1;").arg(dangerInk(d)));
    QPushButton* cancel
        = button(tx(s, "lathe.wizard_deleteProfileBtnCancel"), QStringLiteral("drawingCancel"), d);
    QPushButton* open = button(tx(s, "lathe.wz_loadDrawing"), QStringLiteral("drawingOpen"), d);
    buttons->addWidget(del);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(open);
    col->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(del, &QPushButton::clicked, d, [list, shared, remove, fill] {
        const int row = list->currentRow();
        // The current row is -1 when nothing is selected, in which case Delete does nothing.
        if (row < 0 || row >= static_cast<int>(shared->size()))
            return;
        // The entry is dropped only after `remove` reports success, so a failed deletion leaves it
        // listed. The id passed is a reference into the vector, another reason to erase
        // afterwards. With no `remove` given, the button has no effect.
        if (remove && remove((*shared)[static_cast<std::size_t>(row)].id)) {
            shared->erase(shared->begin() + row);
            fill();
        }
    });
    // Used by the Open button and by a double click; the clicked item that the signal carries is
    // ignored in favour of the current row. The drawing is copied before the dialog closes, and
    // `done` gets that copy.
    const auto pick = [d, list, shared, done] {
        const int row = list->currentRow();
        if (row < 0 || row >= static_cast<int>(shared->size()))
            return;
        const lathe_cad::LatheCadDrawing picked = (*shared)[static_cast<std::size_t>(row)];
        d->accept();
        done(picked);
    };
    QObject::connect(open, &QPushButton::clicked, d, pick);
    QObject::connect(list, &QListWidget::itemDoubleClicked, d, pick);
    d->open();
}

// Asks before an action that can't simply be taken back. The caller supplies all texts already
// translated, and `done` runs only for the confirming button; closing the window any other way
// counts as a no.
void askWizardConfirm(QWidget* parent, const core::Services& s, const QString& title, const QString& message,
                      const QString& cancel, const QString& confirm, std::function<void()> done)
{
    (void)s;
    QDialog* d = newDialog(parent, QStringLiteral("wizardConfirm"));
    auto* col = new QVBoxLayout(d);
    col->addWidget(heading(title, d));
    auto* body = new QLabel(message, d);
    body->setWordWrap(true);
    col->addWidget(body);
    auto* buttons = new QHBoxLayout;
    QPushButton* no = button(cancel, QStringLiteral("confirmCancel"), d);
    QPushButton* yes = button(confirm, QStringLiteral("confirmYes"), d);
    // The confirming button is coloured as destructive whatever the question, so this dialog suits
    // deletions better than neutral choices.
    yes->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(dangerInk(d)));
    buttons->addStretch(1);
    buttons->addWidget(no);
    buttons->addWidget(yes);
    col->addLayout(buttons);
    QObject::connect(no, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, d, [d, done] {
        d->accept();
        done();
    });
    d->open();
}

}  // namespace dorvilex::lathe_wizard
