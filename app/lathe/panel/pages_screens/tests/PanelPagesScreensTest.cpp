// The panel's page widgets under the offscreen platform: the monitor follows
// a notification without re-reading a long program, its pages and the
// saved-programs road, and the edit page's shared text.

#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/pages_screens/MonitorTextField.h"
#include "app/lathe/panel/pages_screens/ProgramMonitor.h"
#include "app/lathe/runner/ProgramRunner.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::pages;

namespace {

// The last line carries no newline, so the text has lines + 1 lines: 100'000 gives 100'001 rows.
QString longProgram(int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("N%1 G01 X%2 Z-%3 F0.2\n").arg(i).arg(20 + i % 30).arg(i % 100);
    text += QStringLiteral("M30");
    return text;
}

// The monitor is declared after the state, runner and editors it uses, so it is destroyed before
// them. The saved-programs source answers within the call, so the tests need no event loop to see
// its result. The vectors record what the monitor asks of its host.
struct MonitorFixture : ::testing::Test {
    core::ManualScheduler clock;
    LatheState state{clock};
    ProgramRunner runner{clock};
    QPlainTextEdit editor1, editor2;
    ProgramMonitor monitor{LatheText{}};
    std::vector<int> pages;
    std::vector<std::pair<int, QString>> written;

    void SetUp() override
    {
        runner.attach(state);
        MonitorHost host;
        host.state = &state;
        host.runner = &runner;
        host.programEditors = {&editor1, &editor2};
        host.onMonitorPageChanged = [this](int p) { pages.push_back(p); };
        host.writeProgram = [this](int ch, const QString& t) { written.emplace_back(ch, t); };
        // The name carries the channel asked for, so a test can tell which channel's list is on
        // show.
        host.savedPrograms.list = [](int channel, auto done) {
            done({{"Albero CH" + std::to_string(channel), QDateTime(QDate(2024, 1, 9), QTime(14, 5))}});
        };
        // Only the name listed for channel 1 loads; others answer with no program.
        host.savedPrograms.load = [](const std::string& name, auto done) {
            if (name == "Albero CH1")
                done(cnc::SavedProgramTexts{"G0 X10\nM30", ""});
            else
                done(std::nullopt);
        };
        setHost(std::move(host));
        monitor.resize(360, 220);
    }
    void setHost(MonitorHost h) { monitor.setHost(std::move(h)); }
};

TEST_F(MonitorFixture, ANotificationNeitherRereadsNorResetsALongProgram)
{
    editor1.setPlainText(longProgram(100'000));
    monitor.setPage(1);
    monitor.show();
    ASSERT_EQ(monitor.listingModel()->rowCount(), 100'001);
    // The counts are taken after the first fill, so that the loop below is measured against a
    // model already in step.
    const int splits = monitor.lines().editorCache(1).splits();
    const int resets = monitor.listingModel()->resets();
    for (int i = 0; i < 50; ++i)
        monitor.refresh();
    EXPECT_EQ(monitor.lines().editorCache(1).splits(), splits);
    EXPECT_EQ(monitor.listingModel()->resets(), resets);

    // Loaded into the runner: the runner's lines; a step of the cursor
    // touches two rows, not the list.
    runner.load(editor1.toPlainText().toStdString(), "");
    monitor.refresh();
    EXPECT_TRUE(monitor.lines().fromRunner(1));
    // The cursor first goes to row 1 and the resets are counted again, because loading may change
    // the lines. The next move of 39 then ends at row 40.
    runner.moveLineCursor(1, 1);
    monitor.refresh();
    const int afterLoad = monitor.listingModel()->resets();
    QSignalSpy changed(monitor.listingModel(), &QAbstractItemModel::dataChanged);
    runner.moveLineCursor(1, 39);
    monitor.refresh();
    EXPECT_EQ(monitor.listingModel()->resets(), afterLoad);
    // One signal is for row 1, which loses the marker, and one for row 40, which gains it.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(monitor.listingModel()->current(), 40);

    // An edit of the text is read again once.
    runner.reset();
    editor1.appendPlainText(QStringLiteral("M30"));
    monitor.refresh();
    monitor.refresh();
    // The base is the count from before the load, so this also shows that the runner phase split
    // the editor's text no further; the second refresh finds the text unchanged.
    EXPECT_EQ(monitor.lines().editorCache(1).splits(), splits + 1);
}

// The values -1 and 6 lie just outside the range 0 to 5, and 5 is its last valid page.
TEST_F(MonitorFixture, PagesOutsideTheRangeShowTheOverview)
{
    editor1.setPlainText(QStringLiteral("G0 X1\nG0 X2"));
    for (int page : {-1, 6, 42}) {
        monitor.setPage(page);
        EXPECT_EQ(monitor.shownPage(), 0) << page;
    }
    monitor.setPage(5);
    EXPECT_EQ(monitor.shownPage(), 5);
}

TEST_F(MonitorFixture, SavedProgramsAreListedOnEntryAndATapLoadsBothChannels)
{
    editor2.setPlainText(QStringLiteral("OLD CH2"));
    monitor.setPage(4);
    ASSERT_EQ(monitor.savedList()->count(), 1);
    // Numbering starts at 1, and day and month have no leading zero while the minutes keep theirs:
    // 9 January at 14:05.
    EXPECT_EQ(monitor.savedList()->item(0)->text(), QStringLiteral("1. Albero CH1  9/1/2024 14:05"));
    // A channel change while the page is shown does not renew the list.
    monitor.setActiveChannel(2);
    // A renewed list would read CH2 here, since the fixture puts the requested channel in the
    // name.
    EXPECT_EQ(monitor.savedList()->item(0)->text().left(13), QStringLiteral("1. Albero CH1"));
    monitor.setActiveChannel(1);

    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the list itself.
    QTest::mouseClick(monitor.savedList()->viewport(), Qt::LeftButton, {},
                      monitor.savedList()->visualItemRect(monitor.savedList()->item(0)).center());
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], (std::pair<int, QString>{1, QStringLiteral("G0 X10\nM30")}));
    EXPECT_EQ(written[1], (std::pair<int, QString>{2, QString()}));  // only channel 1: channel 2 emptied
    // The tap also loads the runner: the text has two lines, G0 X10 and M30.
    EXPECT_EQ(runner.program(1).size(), 2u);
    // The host is asked once for page 1, the listing.
    EXPECT_EQ(pages, std::vector<int>{1});
}

TEST_F(MonitorFixture, EditPageTypesIntoTheWorkspacesProgramEditor)
{
    editor2.setPlainText(QStringLiteral("G0 X5"));
    monitor.setActiveChannel(2);
    monitor.setPage(2);
    QTextCursor c = monitor.editField()->textCursor();
    c.movePosition(QTextCursor::End);
    monitor.editField()->setTextCursor(c);
    monitor.editField()->insertPlainText(QStringLiteral("\nM30"));
    // Nothing is refreshed between the typing and this check; the editor must have the text at
    // once.
    EXPECT_EQ(editor2.toPlainText(), QStringLiteral("G0 X5\nM30"));
    // The caret follows the editor's: a cursor key acting on the editor moves the field's.
    QTextCursor e = editor2.textCursor();
    // Position 2 differs from the field's caret at the end of the text, so the check cannot pass
    // by chance.
    e.setPosition(2);
    editor2.setTextCursor(e);
    EXPECT_EQ(monitor.editField()->textCursor().position(), 2);
}

TEST(MonitorTextFieldWidget, DrawsAnAmberCaretTwoAndAHalfPixelsWide)
{
    MonitorTextField field;
    field.setPlainText(QStringLiteral("G0 X10\nM30"));
    field.resize(240, 120);
    field.show();
    // The caret depends on focus, which a widget gets only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
    field.setFocus();
    QTextCursor c = field.textCursor();
    c.setPosition(3);
    field.setTextCursor(c);
    ASSERT_TRUE(field.caretShown());
    const QRectF caret = field.caretRect();
    EXPECT_DOUBLE_EQ(caret.width(), 2.5);
    EXPECT_GT(caret.height(), 10.0);
    // The pixel column inside the caret is amber; Qt's own caret is not drawn.
    const QImage shot = field.viewport()->grab().toImage();
    // One pixel in from the left edge is well inside the 2.5 px width, away from a blended border.
    const QPoint inside(static_cast<int>(caret.left()) + 1, static_cast<int>(caret.center().y()));
    EXPECT_EQ(shot.pixelColor(inside).name(), QStringLiteral("#f39c12"));
    // Width 0 turns off the caret Qt would draw itself.
    EXPECT_EQ(field.cursorWidth(), 0);
    field.clearFocus();
    EXPECT_FALSE(field.caretShown());
}

}  // namespace
