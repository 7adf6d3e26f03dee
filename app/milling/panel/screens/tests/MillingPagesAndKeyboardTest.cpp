// The control's screen pages, the mill's CNC keyboard over real editors and
// the panel's texts in every language.

#include "app/cnc/panel_screens/CncKeyboard.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/panel/controller/MillingPanelController.h"
#include "app/milling/panel/screens/MillingCncKeyboard.h"
#include "app/milling/panel/screens/MillingPanelPages.h"
#include "app/milling/runner/MillingProgramRunner.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

using namespace dorvilex;
using namespace dorvilex::milling;
using namespace dorvilex::milling::panel_screens;

namespace {

std::string numberedProgram(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "G1 X" + std::to_string(i) + " F100\n";
    return text + "M30";
}

class PagesTest : public ::testing::Test {
protected:
    PagesTest()
    {
        runner.attach(state);
        pages = std::make_unique<MillingPanelPages>(state, runner);
        pages->resize(400, 260);
        pages->show();
        QApplication::processEvents();
    }
    core::ManualScheduler clock;
    MillingState state{clock};
    MillingProgramRunner runner{clock};
    std::unique_ptr<MillingPanelPages> pages;
};

TEST_F(PagesTest, TheGraphicPageShowsTenLinesFromOneAboveTheCurrentLine)
{
    pages->programEditor()->setPlainText(QString::fromStdString(numberedProgram(29)));
    EXPECT_EQ(pages->shownLines().size(), 10u);
    EXPECT_EQ(pages->shownLines().front(), "G1 X0 F100");
    EXPECT_FALSE(pages->highlightedRow()) << "an idle runner highlights nothing";

    ASSERT_TRUE(runner.load(numberedProgram(29)));
    runner.moveCursor(7);
    EXPECT_EQ(pages->shownLines().front(), "G1 X6 F100");
    EXPECT_EQ(pages->highlightedRow(), 1);
    runner.moveCursor(40);
    EXPECT_EQ(pages->shownLines().size(), 2u) << "near the end fewer than ten lines";

    pages->setPage(panel::programPage);
    runner.stop();
    runner.moveCursor(3);
    EXPECT_EQ(pages->programScroll(), 0.0);
    EXPECT_EQ(pages->shownLines()[3], "▶ G1 X3 F100");
    runner.moveCursor(7);
    EXPECT_EQ(pages->programScroll(), 144.0);

    pages->programEditor()->clear();
    runner.reset();
    pages->setPage(panel::graphicPage);
    EXPECT_EQ(pages->shownLines(), std::vector<std::string>{""}) << "an empty editor is one blank row";
}

// In Arabic the graphic and program pages still lay each program line out
// left to right from the left edge ("%O0001" read "O0001%" at the right).
TEST(PagesInArabic, ProgramLinesReadLeftToRightFromTheLeft)
{
    QApplication::setLayoutDirection(Qt::RightToLeft);
    struct Restore {
        ~Restore() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    } restore;
    core::ManualScheduler clock;
    MillingState state{clock};
    MillingProgramRunner runner{clock};
    runner.attach(state);
    MillingPanelPages pages(state, runner);
    pages.resize(400, 260);
    pages.show();
    pages.programEditor()->setPlainText(QStringLiteral("%O0001\nG0 X900."));
    for (const auto& [page, name] : {std::pair{panel::graphicPage, "millingGraphicLines"},
                                     std::pair{panel::programPage, "millingProgramLines"}}) {
        SCOPED_TRACE(name);
        pages.setPage(page);
        QApplication::processEvents();
        auto* lines = pages.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(lines, nullptr);
        ASSERT_TRUE(lines->isVisible());
        const QImage image = lines->grab().toImage();
        const QColor ground = image.pixelColor(image.width() / 2, image.height() - 2);
        // The first row: where its ink starts and ends.
        int first = image.width(), last = -1;
        for (int y = 0; y < 20 && y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                        + std::abs(c.blue() - ground.blue())
                    > 120) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        ASSERT_GE(last, first) << "no ink in the first row";
        EXPECT_LT(first, 30) << "starts at the left";
        EXPECT_LT(last, image.width() / 2) << "a short line stays on the left half";
    }
}

TEST_F(PagesTest, TitlesNameTheMachineAndThePage)
{
    const std::pair<int, const char*> cases[] = {{panel::graphicPage, "KWM 3AX — GRAPHIC"},
                                                 {panel::positionPage, "KWM 3AX — POSITION"},
                                                 {panel::mdiPage, "KWM 3AX — MDI"},
                                                 {7, "KWM 3AX — GRAPHIC"}};
    for (const auto& [page, title] : cases) {
        pages->setPage(page);
        EXPECT_EQ(pages->title(), QString::fromUtf8(title));
    }
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    l10n.load(QStringLiteral("en"), false);
    ASSERT_TRUE(l10n.waitUntilSettled(10000));
    pages->setPage(panel::savedPage);
    EXPECT_EQ(pages->title(), QStringLiteral("KWM 3AX — SAVED PROGRAMS"));
}

TEST_F(PagesTest, TheWorkspacesEditorsAreShownAndHandedBackWhole)
{
    auto* program = new QPlainTextEdit;
    program->setPlainText(QStringLiteral("G0 X1"));
    pages->setProgramEditor(program);
    pages->setPage(panel::editPage);
    QApplication::processEvents();
    EXPECT_TRUE(program->isVisible());
    pages.reset();
    EXPECT_EQ(program->parent(), nullptr);
    EXPECT_EQ(program->toPlainText(), QStringLiteral("G0 X1"));
    delete program;
}

class KeyboardTest : public ::testing::Test {
protected:
    KeyboardTest()
    {
        program.setPlainText(QStringLiteral("G0 X10\nM30"));
        keyboard = std::make_unique<MillingCncKeyboard>(state, clock, &program, &mdi);
        keyboard->resize(520, 320);
        keyboard->show();
        QApplication::processEvents();
    }
    void tap(int row, int column)
    {
        cnc::CncKeyboard* k = keyboard->keyboard();
        QTest::mouseClick(k, Qt::LeftButton, {}, k->keyRect(row, column).center().toPoint());
    }
    core::ManualScheduler clock;
    MillingState state{clock};
    QPlainTextEdit program, mdi;
    std::unique_ptr<MillingCncKeyboard> keyboard;
};

TEST_F(KeyboardTest, PageKeysScrollTheFieldShownAndLeaveItsCaret)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("N%1 G1 X%1").arg(i);
    program.setPlainText(lines.join(QLatin1Char('\n')));
    program.resize(300, 150);
    program.show();
    QApplication::processEvents();
    QTextCursor c = program.textCursor();
    c.setPosition(3);
    program.setTextCursor(c);
    QScrollBar* bar = program.verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    tap(6, 3);  // PgDn
    const int step = bar->value();
    const int line = program.fontMetrics().lineSpacing();
    EXPECT_LE(std::abs(step * line - MillingCncKeyboard::kScrollPx), line) << step << " lines of " << line;
    EXPECT_EQ(program.textCursor().position(), 3);
    tap(6, 3);
    EXPECT_EQ(bar->value(), 2 * step);
    for (int i = 0; i < 3; ++i)
        tap(5, 3);  // PgUp
    EXPECT_EQ(bar->value(), 0) << "held at the top";
    EXPECT_EQ(program.textCursor().position(), 3);
    // A field that is not on screen stays as it is.
    program.hide();
    tap(6, 3);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(KeyboardTest, SelectAllThenDeleteOrCanClearsTheWholeProgram)
{
    // DELETE (the code BACKSPACE) and CAN (the code DELETE)
    for (const auto& [row, column] : {std::pair{2, 8}, std::pair{4, 7}}) {
        program.setPlainText(QStringLiteral("G0 X10\nM30"));
        tap(5, 4);  // SEL ALL
        tap(row, column);
        EXPECT_EQ(program.toPlainText(), QString()) << row << "," << column;
    }
}

TEST_F(KeyboardTest, TheMillsLettersTypeWithShiftAndEdtReplacesTheWordAtTheCaret)
{
    QTextCursor c = program.textCursor();
    c.setPosition(0);
    program.setTextCursor(c);
    tap(4, 0);  // SHIFT
    tap(1, 1);  // X -> A
    tap(4, 0);
    tap(4, 4);  // Q -> space
    tap(1, 2);  // Y
    EXPECT_EQ(program.toPlainText(), QStringLiteral("A YG0 X10\nM30"));

    program.setPlainText(QStringLiteral("G0 X10\nM30"));
    c = program.textCursor();
    c.setPosition(4);
    program.setTextCursor(c);
    tap(1, 0);  // EDT: X10
    EXPECT_TRUE(keyboard->editorKeys().wordSelected());
    tap(1, 1);  // X
    tap(0, 6);  // 8
    tap(0, 8);  // ALTER
    EXPECT_EQ(program.toPlainText(), QStringLiteral("G0 X8\nM30"));

    keyboard->setPage(panel::mdiPage);
    tap(0, 3);  // G
    EXPECT_EQ(mdi.toPlainText(), QStringLiteral("G"));
}

TEST(PanelTexts, EveryNoticeAndLabelIsTranslatedWithItsArgumentsInEveryLanguage)
{
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    const std::vector<std::pair<QString, core::TrArgs>> keys{
        {"fresa.al_mainPowerOff", {}},
        {"fresa.mcr_estopBefore", {{"toast", "G28"}}},
        {"fresa.mcr_estopActive", {}},
        {"fresa.mcr_dryRunOn", {}},
        {"fresa.mcr_dryRunOff", {}},
        {"fresa.mcr_saveBtn", {}},
        {"fresa.mcr_btnKeyboard", {}},
        {"fresa.mcr_view3d", {}},
        {"fresa.mcr_viewProg", {}},
        {"fresa.mcr_nothingToSave", {}},
        {"fresa.mcr_nothingToExport", {}},
        {"fresa.pj_saveProgram", {}},
        {"fresa.mcr_programName", {}},
        {"fresa.mcr_programSaved", {{"name", "PROG"}}},
        {"fresa.pj_saveError", {}},
        {"fresa.mcr_g28Running", {}},
        {"fresa.mcr_g28Refused", {}},
        {"fresa.mcr_toolInPart", {}},
        {"fresa.mcr_g28All", {}},
        {"fresa.mcr_offsetXSet", {{"offset", "G54.1 P3"}}},
        {"fresa.mcr_offsetYSet", {{"offset", "G55"}}},
        {"fresa.mcr_offsetZSet", {{"offset", "G55"}}},
        {"fresa.kb_typeNewText", {}},
        {"fresa.pm_savedPrograms", {{"machine", "KWM 3AX"}}},
        {"fresa.pv_partCount", {}},
        {"fresa.pm_pieces", {{"pieceCount", 3}}},
        {"fresa.pm_cycleTime", {}},
        {"fresa.pm_mdiHint", {}},
        {"common.cancel", {}},
        {"common.save", {}},
    };
    for (const char* lang : {"it", "en", "es", "de", "fr", "ru", "zh", "hi", "ar", "pt"}) {
        l10n.load(QString::fromLatin1(lang), false);
        ASSERT_TRUE(l10n.waitUntilSettled(10000));
        for (const auto& [key, args] : keys) {
            const QString text = l10n.translate(key, args);
            EXPECT_NE(text, key) << lang << " " << key.toStdString();
            EXPECT_FALSE(text.contains(QLatin1Char('{'))) << lang << " " << text.toStdString();
        }
        EXPECT_TRUE(l10n.translate("fresa.mcr_offsetXSet", {{"offset", "G54.1 P3"}}).contains("G54.1 P3"))
            << lang;
    }
}

}  // namespace
