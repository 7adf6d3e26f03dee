#include "app/lathe/screens/CamPostDialog.h"

#include "app/core/services/Services.h"
#include "app/lathe_cad/screens/LatheCadDialogs.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/PlainScrollArea.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <map>
#include <memory>

namespace dorvilex::lathe::screens {

namespace {

using workspace::CamPostField;
using workspace::CamPostFieldKind;

QString label(const core::Services& s, const char* key)
{
    const QString k = QString::fromUtf8(key);
    // The thread speed's label is the same in every language.
    return k.startsWith(QLatin1String("lathe.")) ? s.tr(k) : k;
}

QLabel* sectionTitle(const QString& text)
{
    auto* title = new QLabel(text);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    title->setContentsMargins(0, 10, 0, 2);
    return title;
}

}  // namespace

void showCamPostDialog(QWidget* parent, const core::Services& s, const workspace::CamPostDialogInputs& in,
                       std::function<void(std::optional<workspace::CamPostSettings>)> done)
{
    // The drawing editor's dialog frame: the theme the editor shows, its
    // direction, window-modal.
    QDialog* dialog = lathe_cad::makeCadDialog(parent, s.tr(QStringLiteral("lathe.x_cadcam_actionGenerate")),
                                               "camPostDialog");
    const bool dark = parent && ui::isDarkView(parent);
    auto* outer = new QVBoxLayout(dialog);
    auto* title = new QLabel(QStringLiteral("▶  ") + s.tr(QStringLiteral("lathe.x_cadcam_actionGenerate")));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.2);
    title->setFont(tf);
    outer->addWidget(title);
    // The fields' page shows the dialog's own background, not the style's
    // window grey (a sheet on the dialog would drop its themed palette).
    auto* scroll = ui::plainScrollArea();
    auto* content = new QWidget;
    content->setFixedWidth(560);
    auto* column = new QVBoxLayout(content);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // One field per table entry; hidden sections keep theirs, read the same.
    const workspace::CamPostFieldTexts first = workspace::camPostFirstTexts(in);
    auto fields = std::make_shared<std::map<std::string, QLineEdit*>>();
    std::map<std::string, QWidget*> cells;
    for (const CamPostField& f : workspace::camPostFields()) {
        auto* cell = new QWidget;
        auto* v = new QVBoxLayout(cell);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        auto* caption = new QLabel(label(s, f.labelKey));
        caption->setStyleSheet(QStringLiteral("font-size: 11px;"));
        caption->setWordWrap(true);
        v->addWidget(caption);
        auto* edit = new QLineEdit(first.at(f.id));
        edit->setObjectName(QString::fromUtf8(f.id));
        if (f.kind != CamPostFieldKind::text)
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        caption->setBuddy(edit);
        v->addWidget(edit);
        (*fields)[f.id] = edit;
        cells[f.id] = cell;
    }
    fields->at("programNumber")->setPlaceholderText(QStringLiteral("O____"));
    fields->at("subPickupZ")->setPlaceholderText(s.tr(QStringLiteral("lathe.cad_eg5")));
    // The cells of `ids` side by side, each as wide as the others.
    const auto cellRow = [&cells](std::initializer_list<const char*> ids) {
        auto* h = new QHBoxLayout;
        h->setSpacing(8);
        for (const char* id : ids)
            h->addWidget(cells.at(id), 1);
        return h;
    };
    const auto row
        = [&cellRow, column](std::initializer_list<const char*> ids) { column->addLayout(cellRow(ids)); };
    const auto section = [column](QWidget* holder, bool shown) {
        holder->setVisible(shown);
        column->addWidget(holder);
    };

    row({"programNumber", "rawD", "rawL"});
    row({"bore", "bore2"});
    column->addWidget(sectionTitle(s.tr(QStringLiteral("lathe.cad_externalMachining"))));
    row({"tRough", "fRough", "sRough", "passDepth"});
    row({"tFinish", "fFinish", "sFinish"});
    auto* threads = new QWidget;
    {
        auto* h = new QHBoxLayout(threads);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        h->addWidget(cells.at("tThread"), 1);
        h->addWidget(cells.at("sThread"), 1);
    }
    section(threads, in.hasThreads);
    const auto block = [&cellRow, &s](const char* titleKey,
                                      std::initializer_list<std::initializer_list<const char*>> rows) {
        auto* holder = new QWidget;
        auto* v = new QVBoxLayout(holder);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(sectionTitle(s.tr(QString::fromUtf8(titleKey))));
        for (const auto& ids : rows)
            v->addLayout(cellRow(ids));
        return holder;
    };
    QWidget* internal = block("lathe.cad_internalProfileTurning",
                              {{"tBoreRough", "fBoreRough", "sBoreRough", "internalPassDepth"},
                               {"tBoreFinish", "fBoreFinish", "sBoreFinish"}});
    internal->setObjectName(QStringLiteral("internalSection"));
    section(internal, in.hasInternal);
    QWidget* holes
        = block("lathe.cad_radialDrilling", {{"tRadialDrill", "tRadialTap", "holeRpm", "holeFeed"}});
    holes->setObjectName(QStringLiteral("radialHolesSection"));
    section(holes, in.hasRadialHoles);
    QWidget* slotSection
        = block("lathe.cad_radialSlots", {{"tRadialMill", "slotRpm", "slotFeed", "slotPass"}});
    slotSection->setObjectName(QStringLiteral("radialSlotsSection"));
    section(slotSection, in.hasRadialSlots);

    column->addWidget(sectionTitle(s.tr(QStringLiteral("lathe.cad_channel"))));
    auto* channel2 = new QCheckBox(s.tr(QStringLiteral("lathe.cads_postCh2")));
    channel2->setObjectName(QStringLiteral("channel2"));
    channel2->setChecked(in.hasChannel2);
    channel2->setEnabled(in.hasChannel2);
    column->addWidget(channel2);
    auto* note = new QLabel(s.tr(in.hasChannel2 ? QStringLiteral("lathe.cad_ch2UsesG55")
                                                : QStringLiteral("lathe.cads_postCh2Missing")));
    note->setObjectName(QStringLiteral("channel2Note"));
    note->setWordWrap(true);
    // Grey and orange that read on either theme's background.
    const QString noteInk = in.hasChannel2 ? (dark ? QStringLiteral("#B0BEC5") : QStringLiteral("#616161"))
                                           : (dark ? QStringLiteral("#FFB74D") : QStringLiteral("#E65100"));
    note->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(noteInk));
    column->addWidget(note);
    auto* pickup = new QWidget;
    {
        auto* h = new QHBoxLayout(pickup);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(cells.at("subPickupZ"), 1);
        h->addStretch(3);
    }
    column->addWidget(pickup);
    column->addStretch();
    QWidget* bore2 = cells.at("bore2");
    const auto showChannel2 = [bore2, pickup](bool on) {
        bore2->setVisible(on);
        pickup->setVisible(on);
    };
    showChannel2(in.hasChannel2);
    QObject::connect(channel2, &QCheckBox::toggled, dialog, showChannel2);

    // A refused depth, feed or speed, named, above the buttons.
    auto* problem = new QLabel;
    problem->setObjectName(QStringLiteral("camPostError"));
    problem->setWordWrap(true);
    problem->setTextFormat(Qt::PlainText);
    problem->setStyleSheet(
        QStringLiteral("color: %1;").arg(ui::themeColors(parent && ui::isDarkView(parent)).error.name()));
    problem->hide();
    outer->addWidget(problem);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(s.tr(QStringLiteral("lathe.cadcam_btnCancel")));
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* generate
        = new QPushButton(QStringLiteral("▶ ") + s.tr(QStringLiteral("lathe.milling_btn_generate")));
    generate->setObjectName(QStringLiteral("generate"));
    generate->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(generate);
    outer->addLayout(buttons);

    // Exactly one answer: the settings on generate, none otherwise.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(
        generate, &QPushButton::clicked, dialog, [dialog, fields, channel2, in, done, answered, problem, &s] {
            workspace::CamPostFieldTexts typed;
            for (const auto& [id, edit] : *fields)
                typed[id] = edit->text();
            // A depth, feed or speed of zero or less is no cut: the dialog stays with the field named.
            if (const auto refused = workspace::camPostRefusedField(typed, in)) {
                for (const CamPostField& f : workspace::camPostFields())
                    if (*refused == f.id)
                        problem->setText(s.tr(QStringLiteral("lathe.cad_vPositive"),
                                              {{QStringLiteral("field"), label(s, f.labelKey)}}));
                problem->show();
                QLineEdit* edit = fields->at(*refused);
                edit->setFocus();
                edit->selectAll();
                return;
            }
            *answered = true;
            const workspace::CamPostSettings settings
                = workspace::camPostSettingsFrom(typed, channel2->isChecked(), in);
            dialog->accept();
            if (done)
                done(settings);
        });
    QObject::connect(dialog, &QDialog::finished, dialog, [done, answered] {
        if (!*answered && done)
            done(std::nullopt);
    });
    dialog->resize(620, 640);
    fields->at("programNumber")->setFocus();
    dialog->open();
}

}  // namespace dorvilex::lathe::screens
