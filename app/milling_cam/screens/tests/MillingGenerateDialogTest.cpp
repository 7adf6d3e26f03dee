// The program generation sheet and the layer panel as a user runs them from
// the drawing editor: the settings the fields make (refusing a tool of no
// diameter and a cut of no depth), the copy of the project the emitter gets,
// the program sheet, and the panel's layer edits and compensation.

#include "app/milling_cam/screens/MillingGenerateDialog.h"
#include "app/milling_cam/emit/tests/CamLayers.h"
#include "app/milling_cam/screens/MillingCamScreens.h"
#include "app/milling_cam/screens/MillingCamViews.h"
#include "app/milling_cam/screens/MillingLayerPanel.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling_cad/screens/MillingCadScreen.h"

#include "tests/support/TestServices.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace dorvilex::milling_cam {
namespace {

using milling_cad::LayerType;
using milling_cad::Point;

// The name is built from the id, so "a" becomes "Layer a", which the rename test expects. The same
// four corners serve the circle too, so the geometry says nothing about the type.
MillingCamLayer layer(const char* id, LayerType type, MillingOperation op, bool visible = true)
{
    MillingCamLayer l = camLayer(std::string("Layer ") + id, type, {{0, 0}, {40, 0}, {40, 25}, {0, 25}});
    l.id = id;
    l.operation = op;
    l.isVisible = visible;
    return l;
}

// Tests rely on this order and on c alone being hidden: the generation sheet then has two rows,
// the layer panel three.
MillingCamProject project()
{
    MillingCamProject p;
    p.name = "Flangia";
    p.layers = {layer("a", LayerType::rectangle, MillingOperation::contour),
                layer("b", LayerType::rectangle, MillingOperation::pocket),
                layer("c", LayerType::circle, MillingOperation::drill, false)};
    return p;
}

struct Fixture : ::testing::Test {
    dorvilex::testing::TestServices services;
    void SetUp() override
    {
        services.services().translator = [](const QString& key, const core::TrArgs& args) {
            if (key == QLatin1String("fresa.gd_mustBePositive"))
                return core::fillPlaceholders(QStringLiteral("{field}: enter a value greater than 0"), args);
            if (key == QLatin1String("fresa.gd_gcodeLines"))
                return core::fillPlaceholders(QStringLiteral("G-code · {lines} lines"), args);
            if (key == QLatin1String("fresa.gd_generateFailed"))
                return core::fillPlaceholders(QStringLiteral("Program not generated: {reason}"), args);
            if (key == QLatin1String("fresa.gd_doc"))
                return QStringLiteral("Depth of cut (mm)");
            // This is why an expected message can read "fresa.gd_rpm: enter a value greater than
            // 0": the label is the bare key, placed into the translated sentence.
            return key;
        };
    }
    // Returns the first child of that type and object name that is on screen. Hidden matches are
    // passed over, so a closed dialog still in the tree is not taken for a new one, and null means
    // that none is showing.
    template <typename T>
    T* visible(QWidget* within, const char* name)
    {
        // Pending show and close events have to run first, or isVisible() could answer for the
        // state before them.
        QApplication::processEvents();
        for (T* d : within->findChildren<T*>(QString::fromUtf8(name)))
            if (d->isVisible())
                return d;
        return nullptr;
    }
};

TEST_F(Fixture, TheFieldsMakeTheSettingsWithDefaultsForUnreadableNumbers)
{
    // Text that is no number falls back to a default instead of failing, unlike a readable zero,
    // which the next test covers.
    MillingGenerationFields f;
    f.diameter = QStringLiteral(" 6 ");
    // Three unreadable forms, one per field: empty, a lone dot and two dots. They must give 500,
    // 150 and 3000.
    f.feedXY = QString();
    f.feedZ = QStringLiteral(".");
    f.spindleSpeed = QStringLiteral("1..2");
    f.stepDown = QStringLiteral("0.5");
    f.safeZ = QStringLiteral("25");
    // A name of blanks counts as no name and gives T01.
    f.toolName = QStringLiteral("  ");
    f.programNumber = QStringLiteral(" o12 ");
    f.workOffset = QStringLiteral("G56");
    const auto s = readGenerationSettings(f, "Flangia 2", services);
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    EXPECT_EQ(s->toolDiameter, 6.0);
    EXPECT_EQ(s->feedXY, 500.0);
    EXPECT_EQ(s->feedZ, 150.0);
    EXPECT_EQ(s->spindleSpeed, 3000.0);
    EXPECT_EQ(s->stepDown, 0.5);
    EXPECT_EQ(s->safeZ, 25.0);
    // Nothing above sets approachZ, so 2.0 is its default.
    EXPECT_EQ(s->approachZ, 2.0);
    EXPECT_EQ(s->toolName, "T01");
    EXPECT_EQ(s->programNumber, "o12") << "neither upper-cased nor checked";
    // Comes from the second argument, upper-cased, whereas the program number keeps its small o.
    EXPECT_EQ(s->programName, "FLANGIA 2");
    EXPECT_EQ(s->workOffset, "G56");
}

TEST_F(Fixture, AValueOfZeroIsRefusedNamingItsField)
{
    struct Case {
        // A pointer to member lets one loop write to a different field in each case.
        QString MillingGenerationFields::*field;
        QString expected;
    };
    const std::vector<Case> cases{
        {&MillingGenerationFields::diameter, QStringLiteral("Ø (mm): enter a value greater than 0")},
        {&MillingGenerationFields::stepDown,
         QStringLiteral("Depth of cut (mm): enter a value greater than 0")},
        {&MillingGenerationFields::feedXY, QStringLiteral("Feed XY (mm/min): enter a value greater than 0")},
        {&MillingGenerationFields::feedZ, QStringLiteral("Feed Z (mm/min): enter a value greater than 0")},
        {&MillingGenerationFields::spindleSpeed,
         QStringLiteral("fresa.gd_rpm: enter a value greater than 0")},
        {&MillingGenerationFields::safeZ, QStringLiteral("fresa.gd_safeZ: enter a value greater than 0")},
    };
    for (const Case& c : cases) {
        // Fresh fields for each case, so the only zero is the one under test and the message has
        // to name that field.
        MillingGenerationFields f;
        // Reads as the number zero, not as unreadable text, so no default replaces it and the
        // refusal must come.
        f.*c.field = QStringLiteral("0.000");
        const auto s = readGenerationSettings(f, "P", services);
        ASSERT_FALSE(s.ok()) << c.expected.toStdString();
        EXPECT_EQ(s.error(), c.expected);
    }
}

TEST_F(Fixture, GeneraHandsTheEmitterACopyWithTheChosenOperationsAndShowsTheProgram)
{
    QWidget host;
    host.resize(900, 800);
    host.show();
    // Being const, the project cannot take the operation picked below; the change can only appear
    // in what the emitter receives.
    const MillingCamProject original = project();
    std::vector<MillingCamProject> seen;
    std::vector<MillingGcodeSettings> settings;
    auto* dialog = openGenerationSheet(&host, services, original,
                                       [&](const MillingCamProject& p, const MillingGcodeSettings& s) {
                                           // Copies are kept because the references are only good
                                           // during the call, while the checks run after the
                                           // click.
                                           seen.push_back(p);
                                           settings.push_back(s);
                                           return core::Result<std::string>(std::string("O0001\nG21\nM30\n"));
                                       });
    QApplication::processEvents();
    // The hidden layer has no row; the first shows its own operation.
    std::vector<LayerOperationRow*> rows;
    // Rows are looked up by object name as plain widgets, and the cast confirms the type before a
    // row is used.
    for (QWidget* w : dialog->findChildren<QWidget*>(QStringLiteral("layerOperationRow")))
        if (auto* row = dynamic_cast<LayerOperationRow*>(w))
            rows.push_back(row);
    ASSERT_EQ(rows.size(), 2u);
    // A combo box emits activated only for a user's choice, not when code sets the index, so the
    // signal is raised by hand. The enum value doubles as the index, so the items must stand in
    // the enum's order.
    emit rows[0]->picker()->combo()->activated(static_cast<int>(MillingOperation::drill));
    dialog->workOffsetBox()->setCurrentText(QStringLiteral("G55"));
    QLineEdit* diameter = dialog->field("diameter");
    diameter->clear();
    // Typed key by key because setText would bypass the field's input filter. Without its comma
    // "1,5" becomes 15, the diameter the settings must carry further down.
    QTest::keyClicks(diameter, QStringLiteral("1,5"));
    EXPECT_EQ(diameter->text(), QStringLiteral("15")) << "the comma is dropped";
    // The emitter runs inside the click, so its call can be counted on the next line without
    // running the event loop.
    dialog->findChild<QPushButton*>(QStringLiteral("generaButton"))->click();
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].layers.size(), 3u) << "hidden layers go too";
    EXPECT_EQ(seen[0].layers[0].operation, MillingOperation::drill);
    EXPECT_EQ(seen[0].layers[1].operation, MillingOperation::pocket);
    // This drill is the hidden layer's own operation from project(); only the first layer's was
    // picked in the sheet.
    EXPECT_EQ(seen[0].layers[2].operation, MillingOperation::drill);
    EXPECT_EQ(seen[0].workOffset, "G55");
    EXPECT_EQ(settings[0].toolDiameter, 15.0);
    EXPECT_EQ(settings[0].programName, "FLANGIA");
    auto* sheet = visible<QDialog>(dialog, "generatedGcodeSheet");
    ASSERT_NE(sheet, nullptr);
    auto* program = dynamic_cast<GeneratedGcodeDialog*>(
        sheet->findChild<QWidget*>(QStringLiteral("generatedGcodeDialog")));
    ASSERT_NE(program, nullptr);
    // The text has three commands, but its final line break opens a fourth, empty line, and that
    // one is counted.
    EXPECT_EQ(program->headerText(), QStringLiteral("G-code · 4 lines"));
    program->copyAll();
    // The copied text must equal the emitter's, down to the last line break.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("O0001\nG21\nM30\n"));
    sheet->close();
    EXPECT_TRUE(dialog->isVisible()) << "the generation sheet stays beneath";
    dialog->close();
}

TEST_F(Fixture, AToolOfNoDiameterGetsAMessageAndNoProgram)
{
    QWidget host;
    host.show();
    int calls = 0;
    // The dialog lives on the stack although it has a parent. Declared after host, it is destroyed
    // first and leaves the parent's child list, so host does not delete it again.
    MillingGenerateDialog dialog(
        services, project(),
        [&](const MillingCamProject&, const MillingGcodeSettings&) {
            ++calls;
            return core::Result<std::string>::failure("the tool cannot enter the pocket");
        },
        &host);
    dialog.show();
    dialog.field("diameter")->setText(QStringLiteral("0"));
    dialog.generateProgram();
    // The settings are checked before the emitter is called, so a refused field must leave the
    // count at zero.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(dialog.errorLabel()->isVisible());
    EXPECT_EQ(dialog.errorLabel()->text(), QStringLiteral("Ø (mm): enter a value greater than 0"));
    // An emitter that refuses is shown too, never an empty program.
    dialog.field("diameter")->setText(QStringLiteral("10"));
    // With a valid diameter the emitter is reached, and its reason is set into the "Program not
    // generated" sentence in the same label.
    dialog.generateProgram();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dialog.errorLabel()->text(),
              QStringLiteral("Program not generated: the tool cannot enter the pocket"));
    EXPECT_EQ(visible<QDialog>(&dialog, "generatedGcodeSheet"), nullptr);
}

TEST_F(Fixture, ThePanelEditsLayersInPlaceAndKeepsTheSelectionRight)
{
    MillingCamProject p = project();
    std::vector<std::optional<std::string>> selections;
    int changes = 0;
    // The panel edits p itself, not a copy, so the checks read p directly and p has to outlive the
    // panel. Layer b starts out selected.
    MillingLayerPanel panel(
        services, p, std::string("b"), [&](std::optional<std::string> id) { selections.push_back(id); },
        [&] { ++changes; });
    panel.show();
    ASSERT_EQ(panel.rows().size(), 3);
    // Choosing the layer that is already selected clears the selection, so the first report is
    // empty and the second is "a".
    panel.selectLayer("b");
    panel.selectLayer("a");
    EXPECT_EQ(selections, (std::vector<std::optional<std::string>>{std::nullopt, std::string("a")}));
    selections.clear();
    panel.deleteLayer("c");
    EXPECT_TRUE(selections.empty()) << "another layer: the selection stays";
    // The selection callback here only records. Deleting b still reports an empty selection after
    // "a" was reported, so the panel goes on comparing with the id it was built with.
    panel.deleteLayer("b");
    EXPECT_EQ(selections, (std::vector<std::optional<std::string>>{std::nullopt}));
    ASSERT_EQ(p.layers.size(), 1u);
    EXPECT_EQ(p.layers[0].id, "a");
    panel.toggleVisibility("a");
    panel.toggleLock("a");
    EXPECT_FALSE(p.layers[0].isVisible);
    EXPECT_TRUE(p.layers[0].isLocked);
    // Two deletions, one visibility switch and one lock switch make four; choosing a layer is not
    // a change to the project.
    EXPECT_EQ(changes, 4);

    // Renaming to blanks keeps the name; a name is trimmed.
    const auto rename = [&](const QString& typed, bool enter) {
        // The call returns while the dialog is open, which lets the test find it and type into it.
        panel.renameLayer("a");
        auto* dialog = visible<QDialog>(&panel, "renameLayerDialog");
        ASSERT_NE(dialog, nullptr);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("layerNameField"));
        EXPECT_EQ(field->text(), QString::fromStdString(p.layers[0].name));
        field->setText(typed);
        // Return and the ok button must both confirm, so each of the two renames below takes one
        // of them.
        if (enter)
            QTest::keyClick(field, Qt::Key_Return);
        else
            dialog->findChild<QPushButton*>(QStringLiteral("ok"))->click();
        QApplication::processEvents();
    };
    rename(QStringLiteral("   "), false);
    EXPECT_EQ(p.layers[0].name, "Layer a");
    rename(QStringLiteral("  Profilo esterno "), true);
    EXPECT_EQ(p.layers[0].name, "Profilo esterno");
}

TEST_F(Fixture, ALayerMovesToItsNewPlace)
{
    MillingCamProject p = project();
    // Both callbacks are empty, so moving a layer has to work with nobody listening.
    MillingLayerPanel panel(services, p, std::nullopt, nullptr, nullptr);
    // The second index is the place the layer ends up at, counted after it was taken out: a, b, c
    // becomes b, c, a. Read as a gap in the old list, it would give b, a, c.
    panel.moveLayer(0, 2);
    ASSERT_EQ(p.layers.size(), 3u);
    EXPECT_EQ(p.layers[0].id, "b");
    EXPECT_EQ(p.layers[1].id, "c");
    EXPECT_EQ(p.layers[2].id, "a");
    panel.moveLayer(2, 0);
    EXPECT_EQ(p.layers[0].id, "a");
    // The rows must already follow the new order here, before any event is processed.
    EXPECT_EQ(panel.rows()[0]->layerId(), QStringLiteral("a"));

    // By hand: the first row's handle pressed and let go over the last row.
    panel.resize(240, 400);
    panel.show();
    // The rows need their real positions before points are mapped between them, so the layout has
    // to run first.
    QApplication::processEvents();
    const auto rows = panel.rows();
    ASSERT_EQ(rows.size(), 3);
    QWidget* handle = rows[0]->findChild<QWidget*>(QStringLiteral("dragHandle"));
    ASSERT_NE(handle, nullptr);
    // The release goes to the handle that was pressed, so the centre of the last row is expressed
    // in the handle's own coordinates, far outside its rectangle.
    const QPoint over = handle->mapFromGlobal(rows[2]->mapToGlobal(rows[2]->rect().center()));
    QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
    QTest::mouseRelease(handle, Qt::LeftButton, {}, over);
    QApplication::processEvents();
    EXPECT_EQ(p.layers[0].id, "b");
    EXPECT_EQ(p.layers[2].id, "a");
}

TEST_F(Fixture, ACollapsedPanelIsOnlyItsHeader)
{
    MillingCamProject p = project();
    MillingLayerPanel panel(services, p, std::nullopt, nullptr, nullptr);
    panel.show();
    EXPECT_EQ(panel.width(), 240);
    panel.findChild<QToolButton*>(QStringLiteral("layerPanelToggle"))->click();
    // The state flips at once; only the width takes time.
    EXPECT_FALSE(panel.expanded());
    // The width goes from 240 to 40 in 200 ms.
    services.clock.advance(core::Milliseconds(96));
    EXPECT_GT(panel.width(), 40);
    EXPECT_LT(panel.width(), 240);
    // 96 + 120 = 216 ms is past the end of the animation, so the width must stop at exactly 40.
    services.clock.advance(core::Milliseconds(120));
    EXPECT_EQ(panel.width(), 40);
    EXPECT_EQ(panel.findChild<QToolButton*>(QStringLiteral("layerPanelToggle"))->toolTip(),
              QStringLiteral("fresa.lp_openPanel"));
    EXPECT_FALSE(panel.compensationBox()->isVisible());
}

// The editor's generate entry with the layer panel beside the canvas: the
// compensation picked in the panel is the one every layer is cut with, also
// after generate rebuilt the layers from the drawing.
TEST_F(Fixture, TheEditorsPanelCompensationReachesEveryLayerTheEmitterReads)
{
    std::vector<MillingCamProject> seen;
    installMillingCamScreens([&](const MillingCamProject& p, const MillingGcodeSettings&) {
        seen.push_back(p);
        return core::Result<std::string>(std::string("%\nM30\n"));
    });
    milling_cad::MillingCadScreen screen(services, 100, 100, 20);
    screen.resize(1200, 820);
    screen.show();
    QApplication::processEvents();
    // Positions are given in drawing units and converted by the editor, so the clicks do not
    // depend on zoom or canvas size. Fractions of a pixel are cut off.
    const auto click = [&](double x, double y) {
        const Point at = screen.editor().worldToScreen({x, y});
        QTest::mouseClick(screen.canvas(), Qt::LeftButton, {}, QPoint(int(at.u), int(at.v)));
    };
    screen.runCommand(QStringLiteral("rectangle"));
    click(10, 10);
    click(60, 40);
    screen.runCommand(QStringLiteral("circle"));
    click(80, 70);
    click(85, 70);
    ASSERT_EQ(screen.editor().project.layers.size(), 2u);
    // The panel does not exist until the layers button is pressed.
    EXPECT_EQ(screen.layerPanel(), nullptr);
    screen.findChild<QToolButton*>(QStringLiteral("layers"))->click();
    auto* panel = dynamic_cast<MillingLayerPanel*>(screen.layerPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    ASSERT_EQ(panel->rows().size(), 2);
    // A row's tap selects the layer's element in the editor.
    QTest::mouseClick(panel->rows()[1], Qt::LeftButton, {}, QPoint(150, 10));
    QApplication::processEvents();
    // The editor keeps the selection both as an id and as an index, and the two must name the same
    // element: row 1 is the circle, drawn second.
    EXPECT_EQ(screen.editor().selectedLayerId, screen.editor().project.layers[1].id);
    EXPECT_EQ(screen.editor().selectedIndex, 1);
    QComboBox* comp = panel->compensationBox();
    // The entry is found by its stored code, since the visible text may be translated.
    emit comp->activated(comp->findData(QStringLiteral("G42")));
    for (const auto& l : screen.editor().project.layers)
        EXPECT_EQ(l.toolCompensation, "G42");

    screen.runCommand(QStringLiteral("generate"));
    auto* dialog = visible<MillingGenerateDialog>(&screen, "millingGenerateDialog");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton*>(QStringLiteral("generaButton"))->click();
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].layers.size(), 2u);
    // The compensation must arrive on the project as well as on each layer.
    EXPECT_EQ(seen[0].toolCompensation, "G42");
    for (const auto& l : seen[0].layers)
        EXPECT_EQ(l.toolCompensation, "G42") << l.name;
    dialog->close();
    // The hooks are global and the installed emitter refers to the local vector seen, so they are
    // emptied before that vector goes.
    milling_cad::millingCadCamHooks() = {};
}

}  // namespace
}  // namespace dorvilex::milling_cam
