/*
 * Works the carousel page, its tool editor and the type picker with mouse and key events, then
 * checks the state, the widgets and the calls the viewer recorded. Most tests open the page, bring
 * up the sheet of one row, type into it and click save or remove. Animations are stepped by
 * advancing the fixture's clock, so positions half way can be checked without waiting. Tests that
 * look at viewer calls run viewer.take() just before the action, to leave out what came earlier.
 */
#include "app/milling/setup_screens/AtcCarouselPanel.h"
#include "app/milling/setup_screens/MillingToolEditor.h"
#include "app/milling/setup_screens/MillingToolTypePicker.h"
#include "app/milling/setup_screens/SetupWidgets.h"
#include "app/milling/setup_screens/tests/SetupScreensFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace dorvilex::milling::setup_screens {
namespace {

// Starts each test from the three default tools in their own pockets, and holds the steps the
// tests share.
class AtcCarouselPanelTest : public testing::SetupScreensFixture {
protected:
    AtcCarouselPanelTest()
    {
        state.placement().resetSetup("");  // T1, T2, T3 in pockets 1, 2, 3
        settle();
        // Takes away the calls made by the reset, so that a test does not find them among its own.
        viewer.take();
    }

    std::unique_ptr<AtcCarouselPanel> open()
    {
        // The page refers to the fixture's state and clock; as a local of the test it is gone
        // before they are. The fixed size also gives the picker's strip a definite width for the
        // swipe test.
        auto page = std::make_unique<AtcCarouselPanel>(state, clock);
        page->resize(380, 900);
        page->show();
        settle(0);
        return page;
    }
    void swapPockets(int a, int b)
    {
        // Works on a copy of the whole table and puts it back, then changed() announces it. This
        // goes past the page, as a change made elsewhere would.
        auto p = state.toolManager().pockets();
        std::swap(p[static_cast<std::size_t>(a)], p[static_cast<std::size_t>(b)]);
        state.toolManager().restorePockets(p);
        state.toolManager().changed();
    }
    // Opens row n through its button and lets the sheet arrive.
    MillingToolEditor* edit(AtcCarouselPanel& page, int n)
    {
        // Object names carry the plain number, toolRow7, although the editor's tag shows T07.
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("toolRow%1").arg(n)), Qt::LeftButton);
        // Slightly longer than the slide, so that a last tick falling just after its end is
        // included. The editor may be null if no sheet opened, so tests assert on it.
        clock.advance(core::Milliseconds(AtcCarouselPanel::kSlideMs + 16));
        return page.editor();
    }
    // Clicks nothing itself: a save or remove must already have started the sheet leaving. It lets
    // the slide run out and checks that the selection was cleared.
    void close(AtcCarouselPanel& page)
    {
        clock.advance(core::Milliseconds(AtcCarouselPanel::kSlideMs + 16));
        settle(0);
        EXPECT_FALSE(page.selection());
    }
    // Returns void because ASSERT_TRUE needs that; a missing field ends this helper but not the
    // test that called it. Selecting everything first makes the keys replace the stored value, and
    // real key events pass through the field's filter.
    static void type(QWidget& w, const char* name, const QString& text)
    {
        auto* field = w.findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_TRUE(field) << name;
        field->selectAll();
        QTest::keyClicks(field, text);
    }
};

TEST_F(AtcCarouselPanelTest, MisplacedToolsAreCountedAndSortingPutsThemBackInThe3DView)
{
    auto page = open();
    EXPECT_EQ(page->rowCount(), 50);
    EXPECT_EQ(page->statusLabel()->text(), tr("fresa.tt_carouselOk"));
    EXPECT_FALSE(page->sortButton()->isEnabled());

    // One swap puts two tools in the wrong pocket, hence a count of 2, and row 2 names pocket 3.
    swapPockets(2, 3);
    settle();
    EXPECT_EQ(page->statusLabel()->text(),
              core::tr(QStringLiteral("fresa.tt_misplaced"), {{QStringLiteral("count"), 2}}));
    EXPECT_TRUE(page->sortButton()->isEnabled());
    auto* status = page->findChild<QPushButton*>(QStringLiteral("toolRow2"))
                       ->findChild<QLabel*>(QStringLiteral("rowStatus"));
    EXPECT_EQ(status->text(), core::tr(QStringLiteral("fresa.tt_inPocket"), {{QStringLiteral("pocket"), 3}}));
    // From here the calls belong to the sorting, which must send the carousel exactly once.
    viewer.take();

    QTest::mouseClick(page->sortButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(state.toolManager().pockets()[2], 2);
    EXPECT_EQ(state.toolManager().pockets()[3], 3);
    EXPECT_FALSE(page->sortButton()->isEnabled());
    EXPECT_EQ(page->snackBar()->message(), tr("fresa.tt_carouselSorted"));
    const auto carousel = viewer.callsOf("setCarouselTools");
    ASSERT_EQ(carousel.size(), 1u);
    // The raw string keeps its backslashes because the quotes of the JSON stand escaped in the
    // recorded call.
    EXPECT_NE(carousel[0].find(R"(\"number\":2,\"tool\":2)"), std::string::npos) << carousel[0];
}

TEST_F(AtcCarouselPanelTest, ARowOpensTheEditorSlidingInAndANewToolLandsInItsPocket)
{
    auto page = open();
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("toolRow7")), Qt::LeftButton);
    EXPECT_EQ(page->selection(), 7);
    // The row is selected at once, while the sheet has yet to move.
    EXPECT_DOUBLE_EQ(page->slide(), 0.0);
    clock.advance(core::Milliseconds(140));
    // The curve of easeOut gives about 0.685 at half time, even motion 0.5, so a limit of 0.6
    // tells them apart.
    EXPECT_GT(page->slide(), 0.6) << "ease-out: most of the way at half time";
    EXPECT_LT(page->slide(), 1.0);
    clock.advance(core::Milliseconds(160));
    EXPECT_DOUBLE_EQ(page->slide(), 1.0);
    MillingToolEditor* editor = page->editor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(child<QLabel>(*editor, "toolTag")->text(), QStringLiteral("T07"));
    EXPECT_FALSE(editor->findChild<QToolButton*>(QStringLiteral("removeTool"))) << "a new tool";
    type(*editor, "description", QStringLiteral("Candela D8"));
    type(*editor, "diameter", QStringLiteral("8"));
    viewer.take();
    QTest::mouseClick(child<QPushButton>(*editor, "toolSave"), Qt::LeftButton);
    settle(0);
    // The tool must be stored before the sheet has left, so this is checked ahead of close().
    const MillingTool* t7 = state.toolManager().find(7);
    ASSERT_TRUE(t7);
    EXPECT_EQ(t7->description, "Candela D8");
    EXPECT_EQ(t7->diameter, 8.0);
    clock.advance(core::Milliseconds(140));
    EXPECT_TRUE(page->selection()) << "the sheet is still leaving";
    close(*page);
    EXPECT_NE(child<QPushButton>(*page, "toolRow7")->findChild<QLabel*>(QStringLiteral("rowTitle")), nullptr);
    const auto carousel = viewer.callsOf("setCarouselTools");
    ASSERT_FALSE(carousel.empty());
    // Looks at the last call, which holds the final carousel if several were sent.
    EXPECT_NE(carousel.back().find(R"(\"number\":7,\"tool\":7)"), std::string::npos) << carousel.back();
}

TEST_F(AtcCarouselPanelTest, ZeroDiameterOrNegativeLengthIsRefusedAndTheSheetStays)
{
    auto page = open();
    MillingToolEditor* editor = edit(*page, 2);
    ASSERT_TRUE(editor);
    // A copy and not the pointer, which would show any change on both sides of the comparison.
    const MillingTool before = *state.toolManager().find(2);
    const struct {
        const char* diameter;
        const char* length;
        const char* key;
    } cases[] = {{"0", "80", "fresa.tt_diameterRange"}, {"12", "0.0", "fresa.tt_lengthRange"}};
    // The second round types a valid diameter of 12 again, so that its refusal can come from the
    // length alone.
    for (const auto& c : cases) {
        type(*editor, "diameter", QString::fromLatin1(c.diameter));
        type(*editor, "length", QString::fromLatin1(c.length));
        QTest::mouseClick(child<QPushButton>(*editor, "toolSave"), Qt::LeftButton);
        // The key is translated here without its arguments, so only the first eight characters are
        // compared, ahead of the filled-in limits.
        EXPECT_TRUE(editor->refusal().startsWith(core::tr(QString::fromLatin1(c.key)).left(8)))
            << editor->refusal().toStdString();
        EXPECT_EQ(*state.toolManager().find(2), before);
        EXPECT_EQ(page->selection(), 2);
    }
    // The minus is filtered out while typing, so the draft holds 20 and a negative length does not
    // get as far as the save.
    type(*editor, "length", QStringLiteral("-20"));
    EXPECT_EQ(editor->draft().length, "20") << "a length takes no sign";
}

TEST_F(AtcCarouselPanelTest, RemoveDeletesTheToolButThePocketKeepsItsNumber)
{
    auto page = open();
    MillingToolEditor* editor = edit(*page, 3);
    ASSERT_TRUE(editor);
    auto* remove = child<QToolButton>(*editor, "removeTool");
    ASSERT_TRUE(remove);
    QTest::mouseClick(remove, Qt::LeftButton);
    close(*page);
    EXPECT_EQ(state.toolManager().find(3), nullptr);
    // Removing the tool leaves the pocket table alone: entry 3 still reads 3, and the row stays
    // with the status for no tool.
    EXPECT_EQ(state.toolManager().pockets()[3], 3);
    auto* status = child<QPushButton>(*page, "toolRow3")->findChild<QLabel*>(QStringLiteral("rowStatus"));
    EXPECT_EQ(status->text(), tr("fresa.tt_noTool"));
}

// The three default tools are named in the user's language; what the user
// names a tool stays as typed, and a default saved unchanged stays a default.
TEST_F(AtcCarouselPanelTest, DefaultToolsReadInTheUsersLanguage)
{
    l10n.load(QStringLiteral("en"), false);
    ASSERT_TRUE(l10n.waitUntilSettled(10000));
    auto page = open();
    // Joins every label of the row, so the checks do not depend on which one shows the name. The
    // row is looked up anew on each call, since a save may have replaced it.
    const auto rowText = [&](int n) {
        QStringList texts;
        for (QLabel* l :
             page->findChild<QPushButton*>(QStringLiteral("toolRow%1").arg(n))->findChildren<QLabel*>())
            texts << l->text();
        return texts.join(QLatin1Char('|'));
    };
    EXPECT_TRUE(rowText(1).contains(QStringLiteral("Face mill D50"))) << rowText(1).toStdString();
    EXPECT_TRUE(rowText(3).contains(QStringLiteral("Ball end mill D10"))) << rowText(3).toStdString();
    MillingToolEditor* editor = edit(*page, 2);
    ASSERT_TRUE(editor);
    EXPECT_EQ(child<QLineEdit>(*editor, "description")->text(), QStringLiteral("End mill D12"));
    QTest::mouseClick(child<QPushButton>(*editor, "toolSave"), Qt::LeftButton);
    close(*page);
    // The field showed the English name, yet the stored text must stay the default one; storing
    // the English text would stop the name from following the language.
    EXPECT_EQ(state.toolManager().find(2)->description, "Candela D12") << "still the default";
    EXPECT_TRUE(rowText(2).contains(QStringLiteral("End mill D12"))) << rowText(2).toStdString();
    editor = edit(*page, 2);
    ASSERT_TRUE(editor);
    // A name the user typed is not one of the defaults, so it is shown untranslated although the
    // language is English.
    type(*editor, "description", QStringLiteral("Candela D8"));
    QTest::mouseClick(child<QPushButton>(*editor, "toolSave"), Qt::LeftButton);
    close(*page);
    EXPECT_TRUE(rowText(2).contains(QStringLiteral("Candela D8"))) << rowText(2).toStdString();
    l10n.load(QStringLiteral("it"), false);
    ASSERT_TRUE(l10n.waitUntilSettled(10000));
}

TEST_F(AtcCarouselPanelTest, ThePickerAnimatesBetweenTypesAndTheFormFollows)
{
    auto page = open();
    MillingToolEditor* editor = edit(*page, 2);  // Candela D12, an end mill
    ASSERT_TRUE(editor);
    MillingToolTypePicker* picker = editor->picker();
    EXPECT_FALSE(editor->findChild<QLineEdit*>(QStringLiteral("angle")));
    EXPECT_TRUE(picker->backButton()->isEnabled() == false) << "the first type";
    picker->moveTo(4);  // drillBit
    // Half of kMoveMs. By easeOut, four pages at 0.685 make about 2.7, while even motion would
    // stand at exactly 2.0 and fail the next check.
    clock.advance(core::Milliseconds(130));
    EXPECT_GT(picker->position(), 2.0);
    EXPECT_LT(picker->position(), 4.0);
    clock.advance(core::Milliseconds(MillingToolTypePicker::kMoveMs));
    // Lets queued work run before the angle field, which the new type brings, is looked up.
    settle(0);
    EXPECT_DOUBLE_EQ(picker->position(), 4.0);
    EXPECT_EQ(editor->draft().type, MillingToolType::drillBit);
    ASSERT_TRUE(editor->findChild<QLineEdit*>(QStringLiteral("angle")));
    type(*editor, "angle", QStringLiteral("118"));
    picker->moveTo(12);
    EXPECT_FALSE(picker->moving()) << "outside the ten types";
    QTest::mouseClick(child<QPushButton>(*editor, "toolSave"), Qt::LeftButton);
    EXPECT_EQ(state.toolManager().find(2)->type, MillingToolType::drillBit);
    EXPECT_EQ(state.toolManager().find(2)->tipAngle, 118.0);
    EXPECT_EQ(state.toolManager().find(2)->fluteLength, 30.0) << "kept from the stored end mill";

    // From type 4 the first five presses move the target to 9; the other four ask for 10, which
    // moveTo ignores. The presses add up without waiting, because forward() counts from the target
    // and not from the position.
    for (int k = 0; k < 9; ++k)
        picker->forward();
    clock.advance(core::Milliseconds(2000));
    EXPECT_FALSE(picker->forwardButton()->isEnabled());
}

TEST_F(AtcCarouselPanelTest, SwipingOrTappingTheStripChangesTheType)
{
    auto page = open();
    MillingToolEditor* editor = edit(*page, 3);  // Sferica D10, a ball end mill (index 2)
    ASSERT_TRUE(editor);
    QWidget* strip = editor->picker()->pageView();
    // Must agree with the page width the strip itself uses, as the drag and the tap below are
    // measured in it.
    const double pageWidth = strip->width() * 0.62;
    auto send = [strip](QEvent::Type type, double x, Qt::MouseButtons buttons) {
        const QPointF at(x, 60);
        QMouseEvent e(type, at, strip->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(strip, &e);
    };
    // A drag of most of a page to the left shows the next type.
    const double start = strip->width() * 0.8;
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    // Eight steps of 0.08 make 0.64 of a page, taking the position from 2 to about 2.64. That is
    // nearer to 3, so the type changes before the button is released, and the release then snaps
    // to 3.
    for (int k = 1; k <= 8; ++k)
        send(QEvent::MouseMove, start - pageWidth * 0.08 * k, Qt::LeftButton);
    EXPECT_EQ(editor->draft().type, MillingToolType::chamferMill) << "past half a page while dragging";
    send(QEvent::MouseButtonRelease, start - pageWidth * 0.64, Qt::NoButton);
    clock.advance(core::Milliseconds(MillingToolTypePicker::kMoveMs + 16));
    EXPECT_DOUBLE_EQ(editor->picker()->position(), 3.0);

    // A tap on the neighbour at the left goes back one.
    QTest::mouseClick(strip, Qt::LeftButton, {},
                      QPoint(static_cast<int>(strip->width() / 2.0 - pageWidth * 0.8), 60));
    // The tap lay 0.8 of a page left of the centre, outside the middle picture, which reaches 0.5.
    // That is 0.5 - 0.8 * 0.62 = 0.004 of the strip's width, just inside its left edge.
    clock.advance(core::Milliseconds(MillingToolTypePicker::kMoveMs + 16));
    settle(0);
    EXPECT_EQ(editor->draft().type, MillingToolType::ballEndMill);
    EXPECT_TRUE(editor->findChild<QLineEdit*>(QStringLiteral("corner"))) << "the ball radius is back";
}

TEST_F(AtcCarouselPanelTest, AHugeSlotCountFromAnOlderFileListsABoundedCarousel)
{
    MillingMachineConfig c = state.machineConfig();
    c.maxTools = 250000;
    // Applied before the page opens, so that its very first build has to limit the rows, here to
    // 100.
    state.placement().applyMachineConfig(c);
    auto page = open();
    EXPECT_EQ(page->rowCount(), 100);
}

}  // namespace
}  // namespace dorvilex::milling::setup_screens
