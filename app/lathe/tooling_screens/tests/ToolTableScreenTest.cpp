// The tool table as a user works it: rows, channel chips, the editor, the
// confirmation and the touch-off panel, through the screen's own widgets.

#include "app/lathe/tooling_screens/ToolTableScreen.h"
#include "app/lathe/tooling_screens/LatheToolEditor.h"
#include "app/lathe/tooling_screens/tests/ToolingSteps.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/tests/LatheOnClock.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "tests/support/InkContrast.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempPreferences.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::tooling_screens;

namespace {

// The state, the clock and the list of saves come from the LatheOnClock base. The screen is built
// by open() and not by SetUp, so a test can put tools in the table or change the configuration
// before the first rows are made.
struct ScreenFixture : ::testing::Test, lathe::testing::LatheOnClock {
    // Null until open() has run. The helpers that search for rows and editor buttons go through
    // this pointer, so open() has to come first.
    std::unique_ptr<ToolTableScreen> screen;

    void SetUp() override
    {
        // Installing a tool from a test is recorded as well, which is why tests that check the
        // saves clear the list after their own preparation.
        state.toolTable.setLibraryWriter(saveRecorder());
        // The two turrets differ in size so that the number of rows tells which channel is shown:
        // 8 for the first, 6 for the second.
        state.rig(1).turretSize = 8;
        state.rig(2).turretSize = 6;
    }
    void open()
    {
        // A failed ASSERT below leaves open() but not the test that called it, so the test's next
        // lines still run.
        screen = std::make_unique<ToolTableScreen>(state);
        screen->resize(520, 800);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        settle();
    }
    // The table open with the editor of the tool at `position`.
    LatheToolEditor* openEditorOn(int position)
    {
        open();
        // The position must be an empty station within the turret size. A click on a row that
        // holds a tool toggles its selection instead, and a position without a row gives a null
        // widget to click.
        QTest::mouseClick(row(position), Qt::LeftButton);
        settle();
        return screen->editor();
    }
    static void settle() { test_support::settle(); }
    // Finds the row by its object name, for example toolRow3, and gives null when there is none.
    // The list may replace its rows when the state changes, so look the row up again instead of
    // keeping the pointer.
    QWidget* row(int position) const
    {
        return screen->findChild<QWidget*>(QStringLiteral("toolRow%1").arg(position));
    }
    // Null can mean that the row is missing or that the row has no such child; a test that needs
    // to know which must check row() itself.
    template <typename T>
    T* inRow(int position, const char* name) const
    {
        QWidget* r = row(position);
        return r ? r->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    // Goes through positions 1 to 99 without stopping at a gap, and leaves out rows that exist but
    // are hidden.
    int rowCount() const
    {
        int n = 0;
        for (int p = 1; p <= 99; ++p)
            if (row(p) && row(p)->isVisible())
                ++n;
        return n;
    }
    void click(QAbstractButton* b)
    {
        ASSERT_NE(b, nullptr);
        // QAbstractButton::click() does nothing on a disabled button, so without this check a test
        // would go on as if the click had worked.
        ASSERT_TRUE(b->isEnabled()) << b->text().toStdString();
        b->click();
        settle();
    }
    // Gives null when no editor is open, which click() then reports as a failure.
    QPushButton* editorButton(const char* name) const
    {
        return screen->editor() ? screen->editor()->findChild<QPushButton*>(QLatin1String(name)) : nullptr;
    }
};

TEST_F(ScreenFixture, ChannelChipsOnlyWithASecondTurretAndEmptyRowsAreListed)
{
    open();
    auto* chip2 = screen->findChild<QPushButton*>(QStringLiteral("channelChip2"));
    ASSERT_NE(chip2, nullptr);
    // With one turret the chip exists but is hidden, so its presence alone says nothing.
    EXPECT_FALSE(chip2->isVisible());
    EXPECT_EQ(rowCount(), 8);

    state.mounting.setTailstockType(TailstockType::subSpindle);
    settle();
    // Searched for again because the tailstock change can replace the chips, which would leave the
    // first pointer dangling.
    chip2 = screen->findChild<QPushButton*>(QStringLiteral("channelChip2"));
    ASSERT_TRUE(chip2 && chip2->isVisible());
    click(chip2);
    EXPECT_EQ(screen->state().shownChannel, 2);
    EXPECT_EQ(rowCount(), 6);
    // Each empty station carries the dash, never a programmer's "NULL".
    bool allMarked = true;
    // The mark is gathered per row and then combined, so a single row without the dash makes the
    // result false even if the other five have it.
    for (int p = 1; p <= 6; ++p) {
        bool marked = false;
        for (QLabel* l : row(p)->findChildren<QLabel*>()) {
            EXPECT_NE(l->text(), QStringLiteral("NULL"));
            marked = marked || l->text() == QString::fromUtf8("—");
        }
        allMarked = allMarked && marked;
    }
    EXPECT_TRUE(allMarked);
}

TEST_F(ScreenFixture, AnEmptyRowOpensTheEditorWhichInstallsTheChosenTool)
{
    LatheTool far;
    // Station 12 lies beyond the turret size of 8: the tool stays in the table but gets no row.
    far.toolNumber = 12;
    state.toolTable.installTool1(12, far);
    // Drops what the installation above recorded, so the list checked at the end holds the
    // editor's save alone.
    saves.clear();
    open();
    EXPECT_EQ(row(12), nullptr) << "a number above the turret size is not listed";

    QTest::mouseClick(row(3), Qt::LeftButton);
    settle();
    ASSERT_NE(screen->editor(), nullptr);
    EXPECT_FALSE(screen->state().selectedPosition.has_value());
    EXPECT_FALSE(editorButton("editorApply")->isEnabled()) << "nothing chosen yet";
    // No arrow is pressed before this, so the tool chosen is the one the editor shows when it
    // opens; the id checked below depends on that.
    click(editorButton("chooseTool"));
    click(editorButton("editorApply"));
    settle();
    EXPECT_EQ(screen->editor(), nullptr);
    const LatheTool* installed = state.toolTable.turret(1).toolByNumber(3);
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->glbToolId, "DCLNR2525M12_DX");
    // One entry with the value 1: applying saved once, for the first turret.
    EXPECT_EQ(saves, std::vector<int>{1});
    ASSERT_NE(inRow<QToolButton>(3, "editTool"), nullptr) << "the row now holds the tool";
}

TEST_F(ScreenFixture, ToolNamesReadInBothThemesAndFollowEverySwitch)
{
    LatheTool t;
    t.toolNumber = 3;
    t.name = "Sgrossatore esterno";
    state.toolTable.installTool1(3, t);
    t.toolNumber = 5;
    t.name = "Troncatore";
    state.toolTable.installTool1(5, t);
    // A root as the application's: the theme provider and the palette it puts on.
    dorvilex::testing::TempPreferences prefs(clock);
    ui::ThemeProvider theme(prefs.store());
    theme.setThemeMode(ui::ThemeMode::light);
    QWidget root;
    ui::ProviderScope::provide(&root, &theme);
    const auto applyToRoot = [&] { ui::applyTheme(&root, theme.isDark(false)); };
    // Declared after the theme and the root, so it is destroyed before them and cannot call
    // applyToRoot on a widget that is gone.
    const core::Subscription follow(theme, applyToRoot);
    // The theme was set to light before the subscription existed, so the first palette is put on
    // by hand.
    applyToRoot();
    // The root owns this screen and deletes it. The fixture's own screen pointer stays null in
    // this test, so row(), inRow() and click helpers based on it cannot be used here.
    auto* list = new ToolTableScreen(state, &root);
    list->resize(520, 800);
    root.resize(520, 800);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    settle();
    // Light comes twice so that the way back from dark is tested too, not just the first change.
    for (const ui::ThemeMode mode : {ui::ThemeMode::light, ui::ThemeMode::dark, ui::ThemeMode::light}) {
        theme.setThemeMode(mode);
        settle();
        const bool dark = mode == ui::ThemeMode::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        // The current tool's name and another one's.
        const QList<QLabel*> names = list->findChildren<QLabel*>(QStringLiteral("toolName"));
        ASSERT_EQ(names.size(), 2);
        for (QLabel* name : names) {
            // The picture is taken from the root and cut to the label's place, so it includes the
            // background that the parents paint behind the name.
            const QImage shot = root.grab(QRect(name->mapTo(&root, QPoint(0, 0)), name->size())).toImage();
            const auto ink = dorvilex::testing::inkContrast(shot);
            // qGray runs from 0 to 255; a background below 128 counts as dark and has to agree
            // with the mode.
            EXPECT_EQ(qGray(ink.background) < 128, dark) << std::hex << ink.background;
            EXPECT_GE(ink.contrast, 4.5) << name->text().toStdString();
        }
    }
}

TEST_F(ScreenFixture, DeletingAsksFirstAndSelectionToggles)
{
    LatheTool t;
    t.toolNumber = 2;
    t.name = "Sgrossatore";
    state.toolTable.installTool1(2, t);
    saves.clear();
    open();
    QTest::mouseClick(row(2), Qt::LeftButton);
    settle();
    EXPECT_EQ(screen->state().selectedPosition, 2);
    QTest::mouseClick(row(2), Qt::LeftButton);
    settle();
    EXPECT_FALSE(screen->state().selectedPosition.has_value());

    click(inRow<QToolButton>(2, "deleteTool"));
    ASSERT_NE(screen->dialog(), nullptr);
    screen->dialog()->reject();
    settle();
    EXPECT_NE(state.toolTable.turret(1).toolByNumber(2), nullptr) << "cancel changes nothing";
    // Looked up afresh, since the row's widgets may have been replaced while the dialog was open.
    click(inRow<QToolButton>(2, "deleteTool"));
    click(screen->dialog()->findChild<QPushButton*>(QStringLiteral("confirmDelete")));
    EXPECT_EQ(state.toolTable.turret(1).toolByNumber(2), nullptr);
    EXPECT_EQ(saves, std::vector<int>{1});
    EXPECT_EQ(inRow<QToolButton>(2, "editTool"), nullptr);
}

TEST_F(ScreenFixture, TouchOffOnTheDisplaySetsTheWearOffsets)
{
    LatheTool t;
    t.toolNumber = 1;
    t.baseGeometryX = 45;
    t.baseGeometryZ = 85;
    state.toolTable.installTool1(1, t);
    // X is typed as a diameter from here on, so the measured value is halved before the tool's
    // base length is taken off.
    state.config.setXIsDiametral(true);
    open();
    click(inRow<QToolButton>(1, "touchOff"));
    EXPECT_EQ(screen->state().presetPosition, 1);
    auto* x = screen->findChild<QLineEdit*>(QStringLiteral("inputX"));
    ASSERT_NE(x, nullptr);
    QTest::keyClicks(x, QStringLiteral("0"));
    settle();
    click(screen->findChild<QPushButton*>(QStringLiteral("measureX")));
    EXPECT_EQ(state.toolTable.turret(1).toolByNumber(1)->offsetX, 0.0) << "0 is refused on the display";

    x = screen->findChild<QLineEdit*>(QStringLiteral("inputX"));
    // keyClicks adds to what the field holds, so anything left from the refused entry has to go
    // first.
    x->clear();
    QTest::keyClicks(x, QStringLiteral("40"));
    settle();
    click(screen->findChild<QPushButton*>(QStringLiteral("measureX")));
    // 40 on the diameter is 20 on the radius; less the base length of 45 this leaves a wear offset
    // of -25.
    EXPECT_DOUBLE_EQ(state.toolTable.turret(1).toolByNumber(1)->offsetX, 20.0 - 45.0);
    ASSERT_NE(screen->dialog(), nullptr);
    auto* result = screen->dialog()->findChild<QLabel*>(QStringLiteral("resultText"));
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->text().contains(QStringLiteral("LX = 20.000 mm  (Ø 40.000)")))
        << result->text().toStdString();
    screen->dialog()->accept();
    settle();
    EXPECT_TRUE(screen->state().xMeasured);

    auto* z = screen->findChild<QLineEdit*>(QStringLiteral("inputZ"));
    QTest::keyClicks(z, QStringLiteral("-2.5"));
    settle();
    click(screen->findChild<QPushButton*>(QStringLiteral("measureZ")));
    // Z is not halved: -2.5 less the base length of 85 gives -87.5.
    EXPECT_DOUBLE_EQ(state.toolTable.turret(1).toolByNumber(1)->offsetZ, -2.5 - 85.0);
    EXPECT_DOUBLE_EQ(state.toolTable.turret(1).toolByNumber(1)->offsetX, 20.0 - 45.0) << "X stays";
}

}  // namespace

TEST_F(ScreenFixture, TheDrillsDrawingFollowsTheDiameterAsItIsTyped)
{
    LatheToolEditor* editor = openEditorOn(3);
    ASSERT_NE(editor, nullptr);
    auto& model = editor->model();
    // The catalogue depends on the mounted holder, so the holders at pages 0 to 4 are mounted in
    // turn until one offers a drill whose id starts with PUNTA. The break leaves the inner loop;
    // the chosen entry then ends the outer one.
    for (int page = 0; page <= 4 && !model.chosenEntry(); ++page) {
        model.showHolderPage(page);
        model.mountShownHolder();
        const auto rows = model.catalogue();
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
            if (rows[static_cast<std::size_t>(i)]->type == ToolType::drilling
                && rows[static_cast<std::size_t>(i)]->id.rfind("PUNTA", 0) == 0) {
                // The row's index in the catalogue is also its page in the picker, and the entry
                // has to be shown before it can be chosen.
                model.showCataloguePage(i);
                model.chooseShownEntry();
                break;
            }
    }
    ASSERT_EQ(model.section(), tooling::GeometrySection::twistDrill);
    // The model was changed directly and not through the editor's buttons, so the widgets have to
    // be brought up to date by hand.
    editor->refresh();
    settle();
    auto* drawing = editor->findChild<QWidget*>(QStringLiteral("toolDrawing"));
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->height(), 230);
    const QImage before = drawing->grab().toImage();

    auto* field = editor->findChild<QLineEdit*>(QStringLiteral("field_diameter"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    // With the old value selected, typing 25 replaces it instead of adding to it.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("25"));
    settle();
    EXPECT_EQ(editor->findChild<QWidget*>(QStringLiteral("toolDrawing")), drawing)
        << "no rebuild per keystroke";
    EXPECT_DOUBLE_EQ(model.diameter(), 25.0);
    EXPECT_NE(drawing->grab().toImage(), before);
}

TEST_F(ScreenFixture, ANewNoseRadiusMovesTheInsertDrawingToItOverAQuarterSecond)
{
    openEditorOn(3);
    click(editorButton("chooseTool"));
    LatheToolEditor* editor = screen->editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->model().section(), tooling::GeometrySection::insert);
    // A lambda and not a stored pointer, because choosing a radius may rebuild the panel and
    // replace the preview.
    auto preview = [&] { return editor->findChild<QWidget*>(QStringLiteral("insertPreview")); };
    ASSERT_NE(preview(), nullptr);
    EXPECT_EQ(preview()->height(), 150);
    const QImage before = preview()->grab().toImage();

    QPushButton* chip = nullptr;
    // The chip is found by its label, which has a decimal comma. If no label matches, chip stays
    // null and click() reports it.
    for (auto* b : editor->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("r2,4"))
            chip = b;
    click(chip);
    settle();
    EXPECT_DOUBLE_EQ(editor->model().noseRadius(), 2.4);
    ASSERT_NE(preview(), nullptr);
    // The clock moves when the test advances it. At 64 ms the movement is under way; 340 ms more
    // make 404, well past a quarter second, and another 100 ms must change nothing.
    clock.advance(core::Milliseconds(64));
    const QImage midway = preview()->grab().toImage();
    clock.advance(core::Milliseconds(340));
    const QImage end = preview()->grab().toImage();
    clock.advance(core::Milliseconds(100));
    EXPECT_NE(midway, before) << "the radius is on its way";
    EXPECT_NE(midway, end);
    EXPECT_NE(end, before);
    EXPECT_EQ(preview()->grab().toImage(), end) << "and rests at the new one";
}

TEST_F(ScreenFixture, ARunningProgramsStepsLeaveTheRowsAlone)
{
    open();
    QWidget* first = row(1);
    ASSERT_NE(first, nullptr);
    // The state reports five changes that concern no row. The same widget pointer afterwards shows
    // that the list was not rebuilt.
    for (int step = 0; step < 5; ++step) {
        state.notifyOrDefer();
        settle();
    }
    EXPECT_EQ(row(1), first) << "a move shows nowhere in the rows";
    state.mounting.setTailstockType(TailstockType::subSpindle);
    settle();
    EXPECT_NE(row(1), first) << "the channel chips come in";
}

TEST_F(ScreenFixture, ALongNameAndTheTouchOffPanelFitTheNarrowSidePage)
{
    LatheTool t;
    t.toolNumber = 1;
    t.name = "Utensile di sgrossatura esterna";
    state.toolTable.installTool1(1, t);
    open();
    screen->toggleTouchOff(1);
    settle();
    // The lathe's side page is about 290 px wide, less a vertical scroll bar.
    for (const char* name : {"toolRow1", "touchOffPanel", "stepX", "stepZ", "stepY"}) {
        auto* w = screen->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(w, nullptr) << name;
        // minimumSizeHint is the width the layout asks for at least, so it shows whether a widget
        // fits 290 px without resizing the screen; 275 leaves 15 px for the scroll bar.
        EXPECT_LE(w->minimumSizeHint().width(), 275) << name;
    }
}

TEST_F(ScreenFixture, RowsInTheNarrowSidePageShowTheWholeToolName)
{
    LatheTool t;
    t.toolNumber = 2;
    t.name = "Utensile esterno WNMG 80° sinistro";
    state.toolTable.installTool1(2, t);
    state.tooling.selectTool(1, 2);
    open();
    screen->resize(290, 700);
    settle();
    auto* name = inRow<QLabel>(2, "toolName");
    ASSERT_NE(name, nullptr);
    // Measures the name wrapped at the label's present width. The height of 10000 is just ample
    // room, so the result is what the text needs and not what it was given.
    const QRect needed = QFontMetrics(name->font())
                             .boundingRect(QRect(0, 0, name->width(), 10000), Qt::TextWordWrap, name->text());
    EXPECT_LE(needed.height(), name->height()) << "no line of the name is cut off";
    EXPECT_LE(needed.height(), 2 * QFontMetrics(name->font()).lineSpacing() + 2) << "two lines at most";
    for (const char* button : {"touchOff", "deleteTool", "editTool"}) {
        auto* b = inRow<QWidget>(2, button);
        ASSERT_NE(b, nullptr) << button;
        EXPECT_TRUE(b->isVisible()) << button;
        EXPECT_LE(b->geometry().right(), row(2)->width()) << button;
    }
}

TEST_F(ScreenFixture, AHolderDescriptionTooLongForFourLinesEndsInAnEllipsis)
{
    // Has to be loaded before the editor opens and stay alive through the test, because both the
    // label and the expected text come from the translations.
    core::LocalizationProvider l10n{dorvilex::testing::sourceAssets()};
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    openEditorOn(3);
    ASSERT_NE(screen->editor(), nullptr);
    // Counts the lines a text takes when wrapped at the label's present width: the wrapped height
    // divided by the line spacing.
    auto lines = [](const QLabel* l, const QString& text) {
        const QFontMetrics fm(l->font());
        return fm.boundingRect(QRect(0, 0, l->width(), 10000), Qt::TextWordWrap, text).height()
               / fm.lineSpacing();
    };
    const QString full = core::tr(QStringLiteral("lathe.ts_holderFrontExtDesc"));
    // One width on either side of the 400 px used below: at 520 the full text must show, at 240
    // the cut one.
    for (int width : {520, 240}) {
        SCOPED_TRACE(width);
        screen->resize(width, 800);
        settle();
        auto* description = screen->editor()->findChild<QLabel*>(QStringLiteral("holderDescription"));
        ASSERT_NE(description, nullptr);
        EXPECT_LE(lines(description, description->text()), 4);
        if (width > 400) {
            EXPECT_EQ(description->text(), full);
        } else {
            // Makes sure the case is a real one: if the full text fitted four lines here, the
            // ellipsis check would prove nothing.
            ASSERT_GT(lines(description, full), 4) << "the narrow page needs more than four";
            EXPECT_TRUE(description->text().endsWith(QChar(0x2026))) << description->text().toStdString();
        }
    }
    // At 240 px the label's own text was the shortened one, so widening must fetch the full text
    // from elsewhere and not from the label.
    screen->resize(520, 800);
    settle();
    EXPECT_EQ(screen->editor()->findChild<QLabel*>(QStringLiteral("holderDescription"))->text(), full)
        << "the whole text comes back with the room";
}

TEST_F(ScreenFixture, TheEditorStacksItsPanelsAndFitsTheNarrowSidePage)
{
    openEditorOn(3);
    click(editorButton("chooseTool"));
    LatheToolEditor* editor = screen->editor();
    ASSERT_NE(editor, nullptr);
    auto* holder = editor->findChild<QWidget*>(QStringLiteral("holderPicker"));
    auto* tool = editor->findChild<QWidget*>(QStringLiteral("toolPicker"));
    ASSERT_TRUE(holder && tool);
    // geometry() is relative to the parent widget, so these comparisons hold as long as both
    // pickers lie in the same parent.
    EXPECT_LT(holder->geometry().right(), tool->geometry().left()) << "side by side at 520 px";

    screen->resize(290, 700);
    settle();
    EXPECT_LT(holder->geometry().bottom(), tool->geometry().top()) << "one above the other at 290 px";
    auto* content = holder->parentWidget();
    ASSERT_NE(content, nullptr);
    EXPECT_LE(content->minimumSizeHint().width(), 275) << "no sideways scrolling in the side page";
}
