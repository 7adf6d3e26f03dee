/*
 * Checks the layer list of the lathe editor at three levels: the plain functions behind summaries,
 * menu keys, order and chain, then a live panel over a small drawing, then the panel inside the
 * whole editor. The panel tests share one fixture, which draws a three-line shoulder and clears
 * the undo stack and the unsaved flag before it builds the panel, so a test can count changes from
 * zero. Panel and test work on the same LatheDrawing, so a click or call on the panel is checked
 * by reading the drawing back.
 */
#include "app/lathe_cad/screens/LatheLayersPanel.h"

#include "app/lathe_cad/screens/LatheCadEditor.h"

#include "app/ui/framework/Assets.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace dorvilex::lathe_cad {
namespace {

// The points default to none, which suits the types whose summary comes from a radius, a size or a
// text field.
CadLayer layer(CadLayerType type, std::vector<MachinePoint> mc = {})
{
    return CadLayer::make(type, "L", std::move(mc));
}

TEST(LayerSummary, EachTypeShowsItsMeasure)
{
    struct Case {
        CadLayer layer;
        const char* summary;
    };
    CadLayer circle = layer(CadLayerType::circle);
    circle.arcRadius = 7.5;
    CadLayer arc = layer(CadLayerType::arc);
    arc.arcRadius = 4.0;
    CadLayer chamfer = layer(CadLayerType::chamfer);
    chamfer.chamferSize = 1.5;
    CadLayer groove = layer(CadLayerType::groove);
    groove.grooveWidth = 3.0;
    groove.grooveDepth = 2.0;
    // A groove with a depth but no width is expected to give an empty text, not a half-filled
    // measure.
    CadLayer grooveNoWidth = layer(CadLayerType::groove);
    grooveNoWidth.grooveDepth = 2.0;
    CadLayer thread = layer(CadLayerType::thread);
    thread.threadInfo = "M20x1.5 L25";
    // The first coordinate of a point is a diameter, so its step counts half: {20, 0} to {40, 10}
    // is 10 in radius and 10 along the axis, and the root of 200 is 14.14. A line with a single
    // point has no length and gives an empty text.
    const Case cases[] = {
        {layer(CadLayerType::line, {{40, 0}, {40, 25}}), "L 25.00 mm"},
        {layer(CadLayerType::line, {{40, 25}, {20, 25}}), "L 10.00 mm"},  // a face: half the diameter step
        {layer(CadLayerType::line, {{20, 0}, {40, 10}}), "L 14.14 mm"},
        {layer(CadLayerType::line, {{20, 0}}), ""},
        {circle, "Ø 15.00 mm"},
        {arc, "R 4.00 mm"},
        {chamfer, "C 1.50 mm"},
        {groove, "3.0×2.0 mm"},
        {grooveNoWidth, ""},
        {thread, "M20x1.5 L25"},
        {layer(CadLayerType::thread), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layerSummary(c.layer), QString::fromUtf8(c.summary)) << c.summary;
}

// The keys are compared as an ordered list, so the place of the separator counts too. The second
// entry follows isVisible and the third isLocked; the others stay the same in both states.
TEST(LayerMenu, EntriesFollowVisibilityAndLock)
{
    CadLayer l = layer(CadLayerType::line);
    EXPECT_EQ(layerMenuKeys(l),
              (QStringList{"common.rename", "lathe.lp_hide", "common.block", "-", "codes.elimina"}));
    l.isVisible = false;
    l.isLocked = true;
    EXPECT_EQ(layerMenuKeys(l),
              (QStringList{"common.rename", "lathe.lp_show", "lathe.lp_unlock", "-", "codes.elimina"}));
}

// Single-letter ids let order() join them into one short string, so a permutation can be compared
// as "bca".
CadProfile threeLayers()
{
    CadProfile p;
    for (const char* name : {"a", "b", "c"}) {
        CadLayer l = layer(CadLayerType::line);
        l.id = name;
        l.name = name;
        p.layers.push_back(l);
    }
    return p;
}

std::string order(const CadProfile& p)
{
    std::string s;
    for (const CadLayer& l : p.layers)
        s += l.id;
    return s;
}

// The target is the index the layer has after the move: 0 to 2 turns abc into bca. A move onto its
// own place succeeds and changes nothing.
TEST(LayerOrder, MovedLayerLandsWhereItWasDropped)
{
    struct Case {
        std::size_t from, to;
        const char* result;
    } cases[] = {{0, 1, "bac"}, {0, 2, "bca"}, {2, 0, "cab"}, {1, 1, "abc"}};
    for (const Case& c : cases) {
        CadProfile p = threeLayers();
        EXPECT_TRUE(moveLayer(p, c.from, c.to));
        EXPECT_EQ(order(p), c.result) << c.from << "->" << c.to;
    }
    // An index equal to the number of layers is already out of range, as source or as target, and
    // the refused move leaves the order alone.
    CadProfile p = threeLayers();
    EXPECT_FALSE(moveLayer(p, 3, 0));
    EXPECT_FALSE(moveLayer(p, 0, 3));
    EXPECT_EQ(order(p), "abc");
}

// The chain's order need not follow the layers: c, a, b is complete, while a, b lacks c. A profile
// without layers is not complete, although its empty chain misses none.
TEST(LayerChain, ClosedOnlyWhenTheChainNamesEveryLayer)
{
    CadProfile p = threeLayers();
    EXPECT_FALSE(isManualChainComplete(p));
    p.manualChain = {"a", "b"};
    EXPECT_FALSE(isManualChainComplete(p));
    p.manualChain = {"c", "a", "b"};
    EXPECT_TRUE(isManualChainComplete(p));
    EXPECT_FALSE(isManualChainComplete(CadProfile{}));
}

// The panel is declared after the services and the drawing, so it is destroyed before the objects
// it was built on.
struct PanelFixture : ::testing::Test {
    testing::TestServices services;
    LatheDrawing drawing{40.0, 100.0};
    std::unique_ptr<LatheLayersPanel> panel;
    int changes = 0;

    void SetUp() override
    {
        ui::setAssetRoot(dorvilex::testing::sourceRoot() + "/assets");
        // The view must be set before the loop below, since the screen points of each element are
        // computed through it.
        drawing.view.scaleX = drawing.view.scaleZ = 10.0;
        drawing.view.originX = 100.0;
        drawing.view.originY = 300.0;
        // Three lines end to end: a shoulder.
        const std::vector<std::pair<MachinePoint, MachinePoint>> lines{
            {{0, 0}, {20, 0}}, {{20, 0}, {20, -10}}, {{20, -10}, {30, -10}}};
        for (const auto& [a, b] : lines) {
            CadElement e;
            e.mc = {a, b};
            e.points = {drawing.view.modelToScreen(a), drawing.view.modelToScreen(b)};
            // Adding an element also gives the profile a layer, and these three layers are what
            // the panel lists.
            drawing.addElement(e);
        }
        // The elements are setup, not a change under test. With the stack emptied and the flag
        // lowered, one later edit leaves exactly one undo step.
        drawing.undoStack.clear();
        drawing.hasUnsavedChanges = false;
        panel = std::make_unique<LatheLayersPanel>(services, drawing);
        // Attached after construction, so building the panel cannot add to the count.
        panel->onChanged = [this] { ++changes; };
        panel->resize(240, 500);
        panel->show();
        // Clicks and isVisible checks need the panel on screen. If this fatal assertion fails in
        // SetUp, the test body does not run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    // Returns a copy, so an id taken before a reorder or a deletion can still be compared
    // afterwards.
    std::string id(std::size_t i) const { return drawing.profile.layers[i].id; }
    QWidget* row(std::size_t i) const
    {
        return panel->list()->itemWidget(panel->list()->item(static_cast<int>(i)));
    }
    // What one edit through the panel must leave behind: the unsaved flag, one undo step and one
    // onChanged call. The counts run from the start of the test, so this holds only after a single
    // edit.
    void expectOneRecordedChange()
    {
        EXPECT_TRUE(drawing.hasUnsavedChanges);
        EXPECT_EQ(drawing.undoStack.size(), 1u);
        EXPECT_EQ(changes, 1);
    }
};

TEST_F(PanelFixture, RowsShowTheLayersInOrder)
{
    ASSERT_EQ(panel->list()->count(), 3);
    // Row 1 is the line from {20, 0} to {20, -10}: the diameter stays and 10 remain along the
    // axis.
    EXPECT_EQ(row(1)->findChild<QLabel*>("layerSummary")->text(), "L 10.00 mm");
    EXPECT_FALSE(panel->findChild<QLabel*>("noLayers")->isVisible());
}

// Uses a mouse click on the row's own button, so the wiring from row to drawing is covered too.
// Undo must bring back the visibility and keep the layer's id.
TEST_F(PanelFixture, VisibilityClickedInTheRowIsOneUndoStep)
{
    const std::string first = id(0);
    QToolButton* eye = row(0)->findChild<QToolButton*>("visibility");
    ASSERT_TRUE(eye);
    QTest::mouseClick(eye, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(drawing.profile.layers[0].isVisible);
    expectOneRecordedChange();
    ASSERT_TRUE(drawing.applyUndo());
    EXPECT_TRUE(drawing.profile.layers[0].isVisible);
    EXPECT_EQ(drawing.profile.layers[0].id, first);
}

TEST_F(PanelFixture, LockTogglesAndMarks)
{
    panel->toggleLock(id(2));
    EXPECT_TRUE(drawing.profile.layers[2].isLocked);
    expectOneRecordedChange();
}

// The refused blank name comes first, because it must leave no trace: the count of one change at
// the end would otherwise be off.
TEST_F(PanelFixture, RenameTrimsAndKeepsTheOldNameForBlanks)
{
    const std::string old = drawing.profile.layers[1].name;
    EXPECT_FALSE(panel->applyRename(id(1), "   "));
    EXPECT_EQ(drawing.profile.layers[1].name, old);
    EXPECT_TRUE(drawing.undoStack.empty());
    EXPECT_FALSE(drawing.hasUnsavedChanges);

    // The call returns while the dialog is still open, so the test can find it under the panel,
    // fill its field and press Return.
    panel->renameLayer(id(1));
    auto* dialog = panel->findChild<QDialog*>("renameLayerDialog");
    ASSERT_TRUE(dialog);
    auto* field = dialog->findChild<QLineEdit*>("layerName");
    EXPECT_EQ(field->text().toStdString(), old);
    field->setText("  Spallamento  ");
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(drawing.profile.layers[1].name, "Spallamento");
    expectOneRecordedChange();
}

TEST_F(PanelFixture, ReorderByDragMarksAndRecordsOneStep)
{
    // Qt's moveRow counts the destination before the row is taken out, so 3 means below the last
    // of three rows and the moved layer ends at index 2. The ids are noted first, to tell the
    // layers apart after the move.
    const std::string a = id(0), b = id(1), c = id(2);
    // What a drop of the first row below the last does to the list.
    ASSERT_TRUE(panel->list()->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
    QApplication::processEvents();
    ASSERT_EQ(drawing.profile.layers.size(), 3u);
    EXPECT_EQ(id(0), b);
    EXPECT_EQ(id(1), c);
    EXPECT_EQ(id(2), a);
    expectOneRecordedChange();
    // The list item carries its layer's id as user data, so the list and the drawing can be seen
    // to agree.
    EXPECT_EQ(panel->list()->item(2)->data(Qt::UserRole).toString().toStdString(), a);
}

TEST_F(PanelFixture, DeletingTheSelectedLayerClearsTheSelection)
{
    panel->tapLayer(id(1));
    EXPECT_EQ(drawing.selectedLayerId, id(1));
    EXPECT_EQ(drawing.selectedIndex, 1u);
    EXPECT_TRUE(drawing.undoStack.empty());  // selecting is no change
    panel->deleteLayer(id(0));
    // The selected layer has moved up to place 0, yet selectedIndex stays 1: it does not follow
    // the layer list, and deleting a layer removes no element.
    EXPECT_EQ(drawing.selectedIndex, 1u);
    // This is the selected layer in its new place. The two deletions account for the two undo
    // steps; the tap added none.
    panel->deleteLayer(drawing.profile.layers[0].id);
    EXPECT_FALSE(drawing.selectedLayerId);
    EXPECT_FALSE(drawing.selectedIndex);
    EXPECT_TRUE(drawing.selectedSet.empty());
    EXPECT_EQ(drawing.elements.size(), 3u);  // the drawn elements stay
    EXPECT_EQ(drawing.undoStack.size(), 2u);
}

// The first tap fills index and set with 2, the second on the same id takes the selection back.
// Neither raises the unsaved flag.
TEST_F(PanelFixture, SecondTapDeselects)
{
    panel->tapLayer(id(2));
    EXPECT_EQ(drawing.selectedIndex, 2u);
    EXPECT_EQ(drawing.selectedSet, std::vector<std::size_t>{2});
    panel->tapLayer(id(2));
    EXPECT_FALSE(drawing.selectedLayerId);
    EXPECT_FALSE(drawing.selectedIndex);
    EXPECT_FALSE(drawing.hasUnsavedChanges);
}

TEST_F(PanelFixture, CompensationIsStoredInTheProfile)
{
    auto* combo = panel->findChild<QComboBox*>("compensation");
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->currentData().toString(), "G40");
    // The call does not come from the combo box, so the box has to follow the profile.
    panel->setCompensation("G42");
    EXPECT_EQ(drawing.profile.toolCompensation, "G42");
    EXPECT_EQ(combo->currentData().toString(), "G42");
    expectOneRecordedChange();
    // A code that is not accepted leaves the stored G42 in place.
    panel->setCompensation("G99");
    EXPECT_EQ(drawing.profile.toolCompensation, "G42");
}

// The panel starts expanded, so one click collapses it. The tooltip is expected as the bare
// translation key, which is how texts come out under the test services.
TEST_F(PanelFixture, CollapsedLeavesOnlyTheToggle)
{
    QTest::mouseClick(panel->findChild<QToolButton*>("layersToggle"), Qt::LeftButton);
    EXPECT_FALSE(panel->expanded());
    EXPECT_EQ(panel->width(), 40);
    EXPECT_FALSE(panel->list()->isVisible());
    EXPECT_FALSE(panel->findChild<QLabel*>("profileStatus")->isVisible());
    EXPECT_EQ(panel->findChild<QToolButton*>("layersToggle")->toolTip(), "lathe.lp_openPanel");
}

TEST_F(PanelFixture, DeletingEveryLayerShowsTheEmptyText)
{
    // The first id is read anew on each pass, because the next layer moves up to the front.
    while (!drawing.profile.layers.empty())
        panel->deleteLayer(id(0));
    EXPECT_TRUE(panel->findChild<QLabel*>("noLayers")->isVisible());
    EXPECT_FALSE(panel->findChild<QLabel*>("profileStatus")->isVisible());
}

// The header's title is the language's word for layers, in capitals where
// the script has them (it was the Italian word in every language).
TEST(LayersPanelTitle, TheLanguagesWordInCapitals)
{
    struct Case {
        const char* word;
        const char* title;
    };
    // Cyrillic must change case as Latin does and Arabic must come back unchanged, so ASCII-only
    // capitals would not do.
    const Case cases[]
        = {{"Livelli", "LIVELLI"}, {"Layers", "LAYERS"}, {"Слои", "СЛОИ"}, {"الطبقات", "الطبقات"}};
    for (const Case& c : cases) {
        testing::TestServices services;
        const QString word = QString::fromUtf8(c.word);
        // Replaced before the panel is built, so the title is made with this word. Other keys come
        // back as themselves.
        services.services().translator = [word](const QString& key, const core::TrArgs&) {
            return key == QLatin1String("lathe.cad_layers") ? word : key;
        };
        LatheDrawing drawing{40.0, 100.0};
        LatheLayersPanel panel(services, drawing);
        auto* title = panel.findChild<QLabel*>(QStringLiteral("layersTitle"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), QString::fromUtf8(c.title)) << c.word;
    }
}

TEST(LayersPanelInEditor, TheEditorShowsOneRowPerLayerOfTheSample)
{
    ui::setAssetRoot(dorvilex::testing::sourceRoot() + "/assets");
    testing::TestServices services;
    LatheCadEditor editor(services, {});
    editor.resize(1280, 720);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.runCommand("sample");
    QApplication::processEvents();
    auto* panel = editor.findChild<LatheLayersPanel*>("layersPanel");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible()) << "hidden until its button shows it";
    // This chain names just the first layer and is set while the panel is hidden, so the checks
    // after the click show that opening the panel does not rewrite it.
    const std::vector<std::string> chain{editor.drawing().profile.layers.at(0).id};
    editor.drawing().profile.manualChain = chain;
    auto* button = editor.findChild<QToolButton*>("profilePanel");
    ASSERT_TRUE(button);
    button->click();
    QApplication::processEvents();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(editor.profilePanelShown());
    EXPECT_EQ(editor.drawing().profile.manualChain, chain) << "showing the panel keeps a traced path";
    EXPECT_EQ(editor.drawing().profile.layers.at(0).id, chain[0]);
    ASSERT_FALSE(editor.drawing().profile.layers.empty());
    EXPECT_EQ(panel->list()->count(), static_cast<int>(editor.drawing().profile.layers.size()));
    // A change made in the panel reaches the editor's drawing.
    const bool before = editor.drawing().profile.layers[0].isVisible;
    // Compared with the former value, so the test does not depend on how the sample's first layer
    // starts.
    panel->toggleVisibility(editor.drawing().profile.layers[0].id);
    EXPECT_NE(editor.drawing().profile.layers[0].isVisible, before);
    EXPECT_TRUE(editor.drawing().hasUnsavedChanges);
}

}  // namespace
}  // namespace dorvilex::lathe_cad
