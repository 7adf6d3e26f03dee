/*
 * Assembles four tile dialogs: program export, the import menu, the built-in examples and the work
 * cycles. Each constructor does all the work: it sets the title, adds its tiles through
 * TileDialog::addTile() with a callback taken from the caller, and ends with a cancel button that
 * only closes. No file is read or written here; a choice reaches the caller solely through its
 * callback, after the dialog has closed. Texts are looked up by key at construction.
 */
#include "app/lathe/panel/files_screens/ProgramDialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/panel/files_screens/PanelTiles.h"

namespace dorvilex::lathe::panel {

namespace {

QString txt(const char* key) { return core::tr(QString::fromUtf8(key)); }

constexpr ui::Argb kGreen = 0xFF43A047;
constexpr ui::Argb kPurple = 0xFF8E24AA;
constexpr ui::Argb kBlue = 0xFF1E88E5;

void addCancel(PanelDialog* dialog)
{
    QObject::connect(dialog->addButton(txt("account.annulla"), QStringLiteral("cancelButton")),
                     &QPushButton::clicked, dialog, [dialog] { dialog->close(); });
}

}  // namespace

// The provider is fetched on every call and not captured, so the returned function can be kept and
// still follows a provider that appears or goes away later.
TranslationLookup currentTranslations()
{
    return [](const QString& key) {
        auto* l10n = core::LocalizationProvider::instance();
        return l10n ? l10n->resolveTranslation(key) : key;
    };
}

ExportDialog::ExportDialog(const ui::AppPalette& palette, Actions actions)
    : TileDialog(palette, QStringLiteral("exportDialog"))
{
    setTitle(txt("lathe.mc_exportProgram"), QStringLiteral("upload_file"));
    content()->addWidget(plainLabel(txt("lathe.mc_exportFormat"), this));
    const PanelTile::Look framed{PanelTile::Style::framed, {}, {}, true};
    addTile(QStringLiteral("description"), txt("lathe.controls_exportCh1"), txt("lathe.mc_exportCh1Desc"),
            framed, std::move(actions.channel1));
    addTile(QStringLiteral("description"), txt("lathe.controls_exportCh2"), txt("lathe.mc_exportCh2Desc"),
            framed, std::move(actions.channel2));
    addTile(QStringLiteral("folder"), txt("lathe.controls_exportBoth"), txt("lathe.mc_exportBothDesc"),
            framed, std::move(actions.both));
    addCancel(this);
}

ImportMenu::ImportMenu(const ui::AppPalette& palette, Actions actions)
    : TileDialog(palette, QStringLiteral("importMenu"))
{
    setTitle(txt("common.import"), QStringLiteral("download"));
    content()->setSpacing(2);
    using S = PanelTile::Style;
    // An entry whose action is unset still gets a tile, which then just closes the dialog; only
    // exampleParts is tested beforehand.
    addTile(QStringLiteral("folder"), txt("lathe.mc_loadFullProject"), txt("lathe.mc_projectContents"),
            {S::plain, {}, {}, true}, std::move(actions.savedProject));
    content()->addWidget(panelDivider(palette, this));
    addTile(QStringLiteral("code"), txt("lathe.mc_loadFromFile"), txt("lathe.mc_pickNcFile"),
            {S::plain, {}, {}, false}, std::move(actions.programFile));
    content()->addWidget(panelDivider(palette, this));
    addTile(QStringLiteral("book"), txt("lathe.controls_examplesOption"), txt("lathe.mc_loadDemo"),
            {S::plain, kGreen, {}, false}, std::move(actions.examples));
    // Tested before the move below. The divider belongs to the branch, so leaving the tile out
    // does not put two dividers next to each other.
    if (actions.exampleParts) {
        content()->addWidget(panelDivider(palette, this));
        addTile(QStringLiteral("view_3d"), txt("lathe.step_examplesTitle"),
                txt("manual.examples_latheTileSubtitle"), {S::plain, kGreen, {}, true},
                std::move(actions.exampleParts));
    }
    content()->addWidget(panelDivider(palette, this));
    addTile(QStringLiteral("settings"), txt("lathe.mc_cycles"), txt("lathe.controls_workCyclesSubtitle"),
            {S::plain, kPurple, {}, true}, std::move(actions.workCycles));
    content()->addWidget(panelDivider(palette, this));
    // The second colour paints the title as well, so this entry stands out from those that colour
    // just the icon.
    addTile(QStringLiteral("cloud_download"), txt("lathe.mc_importCloud"), txt("lathe.mc_importCloudDesc"),
            {S::plain, kBlue, kBlue, true}, std::move(actions.cloud));
    addCancel(this);
}

ExampleProgramsDialog::ExampleProgramsDialog(const ui::AppPalette& palette,
                                             std::function<void(const QString& file)> load)
    : TileDialog(palette, QStringLiteral("exampleProgramsDialog"))
{
    setTitle(txt("lathe.mc_exampleProgramsTitle"), QStringLiteral("book"), kGreen);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumHeight(420);
    auto* list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("exampleList"));
    list->setStyleSheet(QStringLiteral("#exampleList { background: transparent; }"));
    // The layout goes on the list before setWidget(), as QScrollArea requires, and addTile() later
    // relies on list->layout() being there.
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(8);
    scroll->setWidget(list);
    // setWidget() turns on background filling for the list, which the transparent rule above
    // counters; the viewport's filling is turned off here, so the dialog's own surface shows
    // behind the cards.
    scroll->viewport()->setAutoFillBackground(false);
    content()->addWidget(scroll, 1);
    const TranslationLookup lookup = currentTranslations();
    for (const ExampleProgram& entry : examplePrograms()) {
        // Converted outside the callback so that each card owns its file name; load is copied into
        // each card too, since one function serves them all.
        const QString file = QString::fromUtf8(entry.file);
        addTile(
            QStringLiteral("description"), exampleTitle(entry, lookup), exampleDescription(entry, lookup),
            {PanelTile::Style::raised, {}, {}, true},
            [load, file] {
                if (load)
                    load(file);
            },
            list);
    }
    // Added after the last card, the stretch takes up spare height at the bottom; before the loop
    // it would push the cards down.
    column->addStretch(1);
    addCancel(this);
}

WorkCyclesDialog::WorkCyclesDialog(const ui::AppPalette& palette, std::function<void(CncCiclo)> start)
    : TileDialog(palette, QStringLiteral("workCyclesDialog"))
{
    setTitle(txt("lathe.mc_cycles"), QStringLiteral("settings"), kPurple);
    for (const WorkCycleEntry& entry : workCycleEntries()) {
        const CncCiclo ciclo = entry.ciclo;
        // Every cycle other than filettatura and tornitura falls through to the ring icon, so a
        // further entry from workCycleEntries() shows that icon unless it gets a case here.
        const QString icon = ciclo == CncCiclo::filettatura ? QStringLiteral("settings")
                             : ciclo == CncCiclo::tornitura ? QStringLiteral("rotate_right")
                                                            : QStringLiteral("ring");
        addTile(icon, txt(entry.nameKey), txt(entry.descriptionKey),
                {PanelTile::Style::raised, entry.color, {}, true}, [start, ciclo] {
                    if (start)
                        start(ciclo);
                });
    }
    addCancel(this);
}

}  // namespace dorvilex::lathe::panel
