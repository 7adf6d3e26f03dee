// The turning generator's screen: results and program only when asked for,
// the pass list and rows as the user reads them, the messages for bad
// values, and what the load and copy buttons hand over.
#include "app/lathe_cam/turning_screens/TurningCycleScreen.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe_cam/testsupport/LoadedScreen.h"
#include "app/lathe_cam/testsupport/SourceTexts.h"
#include "app/lathe_cam/testsupport/ThemedRoot.h"
#include "app/ui/framework/Providers.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace dorvilex::lathe_cam {
namespace {

using TurningCycleScreenLanguage = test_support::SourceTextsTest;

// The base fixture supplies the screen, type() for filling a field, and the lines and description
// that the load button handed over.
struct TurningCycleScreenTest : test_support::LoadedScreenTest<TurningCycleScreen> {
    // Compares whole lines, so a number format or a comment that differs in one character counts
    // as absent. Without a program the answer is false.
    bool programHas(const char* line) const
    {
        return screen.programText() && screen.programText()->split('\n').contains(QString::fromLatin1(line));
    }
};

TEST_F(TurningCycleScreenTest, TheFirstValuesGiveThreeEqualPassesAndTheirProgram)
{
    // The pass lines are compared as translated sentences, so the texts must be loaded before the
    // screen is built. The fixture's own screen was made earlier, which is why this test makes
    // another.
    dorvilex::testing::TempHome home;
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    // The inner braces are an empty load callback; nothing is handed over in this test.
    TurningCycleScreen fresh{{}};
    EXPECT_TRUE(fresh.showsHint());
    EXPECT_FALSE(fresh.result());
    fresh.field(QStringLiteral("ui.cl_passDepth"))->setText(QStringLiteral("0.8"));  // an edit writes nothing
    EXPECT_FALSE(fresh.programText());
    fresh.field(QStringLiteral("ui.cl_passDepth"))->setText(QStringLiteral("1.0"));
    fresh.generateButton()->click();
    ASSERT_TRUE(fresh.result());
    EXPECT_FALSE(fresh.showsHint());
    // Ø20 to Ø14 leaving 0.5 a side: 2.5 mm in three passes of 0.833.
    EXPECT_EQ(fresh.resultValue(QStringLiteral("ui.cl_passCount")), QStringLiteral("3"));
    // This row is the whole stock a side, (20 − 14) / 2 = 3, with the finishing allowance still in
    // it. The passes take 2.5 of it.
    EXPECT_EQ(fresh.resultValue(QStringLiteral("ui.cl_stockRemoved")), QStringLiteral("3.00 mm"));
    // The allowance counts on both sides of the diameter: 14 + 2 × 0.5 = 15.
    EXPECT_EQ(fresh.resultValue(QStringLiteral("ui.cl_diameterAfterRough")), QStringLiteral("15.00 mm"));
    // 125 mm at 0.2 mm/rev and 1500 rpm: 25 s a pass, three passes, × 1.2.
    EXPECT_EQ(fresh.resultValue(QStringLiteral("ui.cl_estimatedTime")), QStringLiteral("90.0 s"));
    // A pass lowers the diameter by twice its depth: 20 − 2 × 0.8333 = 18.33, then 16.67, then
    // 15.00.
    EXPECT_EQ(fresh.passLines(), (QStringList{QStringLiteral("Passata 1: D18.33 (prof. 0.83 mm)"),
                                              QStringLiteral("Passata 2: D16.67 (prof. 0.83 mm)"),
                                              QStringLiteral("Passata 3: D15.00 (prof. 0.83 mm)")}));
    const QStringList lines = fresh.programText()->split('\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("O0025 (SGROSSATURA ESTERNA)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("(PASSATA 1 - da D20.0 a D18.3)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("G00 X18.33 M08 (rapido a diametro 18.3)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("G01 Z-125.0 F0.20 (avanza dentro il pezzo)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("M04 S1500 (mandrino antiorario 1500 RPM)")));
}

TEST_F(TurningCycleScreenTest, TheStrategiesAndABoreChangeThePasses)
{
    screen.strategy()->setCurrentIndex(static_cast<int>(StrategiaDiTaglio::profonditaDecrescente));
    EXPECT_FALSE(screen.result());  // a choice alone computes nothing
    screen.generateButton()->click();
    ASSERT_TRUE(screen.result());
    EXPECT_EQ(screen.result()->profonditaPassate.size(), 3u);
    EXPECT_NEAR(screen.result()->diametriPassate[0], 18.0, 1e-9);
    // The second pass is 0.8333 deep, so the diameter goes from 18 to 18 − 1.6667 = 16.3333, which
    // is 49 / 3.
    EXPECT_NEAR(screen.result()->diametriPassate[1], 49.0 / 3, 1e-9);

    // Boring Ø20 to Ø30, 0.5 left: 4.5 mm in five passes of 0.9, to Ø29.
    screen.turningType()->setCurrentIndex(static_cast<int>(TipoTornitura::interna));
    // Back to equal passes, because the decreasing strategy chosen above would still apply and
    // give other depths.
    screen.strategy()->setCurrentIndex(static_cast<int>(StrategiaDiTaglio::passateConstanti));
    type("ui.cl_endDiameter", "30");
    type("ui.cl_machiningLength", "40");
    screen.generateButton()->click();
    // The roughing result from above had three passes and would still be there if the bore were
    // refused, so the count of five also shows that the new values were accepted.
    ASSERT_EQ(screen.result()->numeroPassate, 5);
    // The bore grows by twice the depth: 20 + 5 × 2 × 0.9 = 29, which leaves 0.5 a side to Ø30.
    EXPECT_NEAR(screen.result()->diametriPassate.back(), 29.0, 1e-9);
    EXPECT_TRUE(programHas("O0025 (BARENATURA INTERNA)"));
    EXPECT_TRUE(programHas("T0101 (barra di alesaggio)"));
}

TEST_F(TurningCycleScreenTest, BadValuesAreNamedAndKeepTheLastResult)
{
    // No texts are loaded in this test, so a message reads as its bare key. That is enough to tell
    // a text that is no number from a cut that does not hold.
    struct Case {
        const char* key;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"ui.cl_startDiameter", "20,5", "ui.err_with"},  // a point is the decimal mark
        {"ui.cl_endDiameter", "", "ui.err_with"},
        {"ui.cl_passDepth", "uno", "ui.err_with"},
        {"ui.cl_endDiameter", "22", "threading.invalidParameters"},  // above the bar outside
        {"ui.cl_startDiameter", "0", "threading.invalidParameters"},
        {"ui.cl_machiningLength", "-10", "threading.invalidParameters"},
        {"ui.cl_passDepth", "0", "threading.invalidParameters"},
        {"ui.cl_passDepth", "3.5", "threading.invalidParameters"},  // more than the 3 mm of stock
        {"ui.cl_finishAllowance", "-0.1", "threading.invalidParameters"},
        {"lathe.cyc_feed", "0", "threading.invalidParameters"},
        {"lathe.cyc_feed", "-0.2", "threading.invalidParameters"},
        {"ui.cl_spindleRpm", "0", "threading.invalidParameters"},
        {"ui.cl_spindleRpm", "-500", "threading.invalidParameters"},
        {"ui.cl_spindleRpm", "1500.5", "ui.err_with"},  // not a whole number
        {"ui.cl_spindleRpm", "giri", "ui.err_with"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = '" + c.text + "'");
        // A new screen for each row keeps the bad value of one row out of the next. The other
        // fields hold their valid starting texts, so the message can come only from the field
        // under test.
        TurningCycleScreen fresh{{}};
        // The first click, with valid values, puts a program in place that the refused one must
        // leave untouched.
        fresh.generateButton()->click();
        ASSERT_TRUE(fresh.programText());
        const QString before = *fresh.programText();
        fresh.field(QString::fromLatin1(c.key))->setText(QString::fromUtf8(c.text));
        fresh.generateButton()->click();
        EXPECT_EQ(fresh.message(), QString::fromLatin1(c.message));
        // Holds because generate() returns on a failed check before it stores anything.
        EXPECT_EQ(fresh.programText(), before);
    }
    // A bad cut is named before a bad speed.
    type("ui.cl_endDiameter", "22");
    type("ui.cl_spindleRpm", "giri");
    screen.generateButton()->click();
    EXPECT_EQ(screen.message(), QStringLiteral("threading.invalidParameters"));
    // The fixture's screen has not had a successful calculation in this test, so a refused one
    // leaves it without a result.
    EXPECT_FALSE(screen.result());
    // The depth equal to the whole stock is one pass.
    type("ui.cl_endDiameter", "14");
    type("ui.cl_spindleRpm", "1500");
    // This is the edge of the depth check: 3 equals the stock of (20 − 14) / 2 and is accepted,
    // where 3.5 in the table above was refused.
    type("ui.cl_passDepth", "3");
    // Without an allowance the full 3 mm is left to rough, and 3 / 3 gives exactly one pass.
    type("ui.cl_finishAllowance", "0");
    screen.generateButton()->click();
    ASSERT_TRUE(screen.result());
    EXPECT_EQ(screen.result()->numeroPassate, 1);
}

TEST_F(TurningCycleScreenTest, LoadAndCopyHandOverTheProgram)
{
    screen.generateButton()->click();
    ASSERT_TRUE(screen.programText());
    screen.copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), *screen.programText());
    EXPECT_EQ(screen.message(), QStringLiteral("ui.cl_gcodeCopied"));
    // The description takes the texts as they stand at the click.
    type("ui.cl_startDiameter", "25");
    screen.loadButton()->click();
    // The edit of the start diameter did not calculate again, so the lines are still those of the
    // Ø20 bar although the description below names 25.
    EXPECT_EQ(loaded, screen.programText()->split('\n'));
    EXPECT_EQ(loaded.first(), QStringLiteral("%"));
    // The type appears as its key because no texts are loaded. "14.0" and "125.0" keep their
    // decimals because the description takes the field texts as typed, not numbers formatted
    // again.
    EXPECT_EQ(description, QStringLiteral("ui.cl_turnExternal Ø25→14.0mm × 125.0mm"));
}

TEST_F(TurningCycleScreenTest, TheBackArrowPointsBackInArabicToo)
{
    auto* back = screen.findChild<QToolButton*>(QStringLiteral("backButton"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text(), QStringLiteral("←"));
    // Qt delivers the direction change within this call, so the arrow can be checked at once
    // without running the event loop. The way back to left-to-right is tested too, so an arrow
    // that turns only once would fail.
    screen.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(back->text(), QStringLiteral("→"));
    screen.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(back->text(), QStringLiteral("←"));
}

TEST_F(TurningCycleScreenLanguage, AnOpenScreenTakesTheNewLanguagesTextsResultsAndProgram)
{
    // The language is set before the screen is built, so the first texts and the first program are
    // Italian and the later switch has something to replace.
    ASSERT_TRUE(switchTo("it"));
    TurningCycleScreen screen{{}};
    screen.generateButton()->click();
    ASSERT_TRUE(screen.programText());
    // The pointer is kept across the switch. The checks after it therefore show that the same
    // label was given new text, not that a new page was built.
    auto* title = screen.findChild<QLabel*>(QStringLiteral("turningCycleTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Configurazione sgrossatura"));
    EXPECT_EQ(screen.turningType()->currentText(), QStringLiteral("Esterna (sgrossatura)"));
    EXPECT_TRUE(screen.programText()->contains(QStringLiteral("(TIPO: esterna)")));

    ASSERT_TRUE(switchTo("en"));
    EXPECT_EQ(title->text(), QStringLiteral("Roughing set-up"));
    EXPECT_EQ(screen.turningType()->currentText(), QStringLiteral("External (roughing)"));
    // The label has no object name of its own, so it is found through the buddy that numberField()
    // gave it. If none matches, the empty string makes the comparison fail.
    const auto depthLabel = [&screen] {
        for (const QLabel* label : screen.findChildren<QLabel*>())
            if (label->buddy() == screen.field(QStringLiteral("ui.cl_passDepth")))
                return label->text();
        return QString();
    };
    EXPECT_EQ(depthLabel(), QStringLiteral("Depth of cut (mm)"));
    // The results on show are written again: the passes and the program's comments.
    ASSERT_FALSE(screen.passLines().isEmpty());
    // No button is clicked after the switch: the change of language itself runs generate() again,
    // because a result is on show.
    EXPECT_EQ(screen.passLines().front(), QStringLiteral("Pass 1: D18.33 (depth 0.83 mm)"));
    ASSERT_TRUE(screen.programText());
    EXPECT_TRUE(screen.programText()->contains(QStringLiteral("(TYPE: external)")));
    // The old comment must be gone as well, which shows that the program was replaced and not
    // added to.
    EXPECT_FALSE(screen.programText()->contains(QStringLiteral("(TIPO: esterna)")));
}

TEST(TurningCycleScreenTheme, TheGroundFollowsTheThemeAboveThePage)
{
    auto* screen = new TurningCycleScreen({});
    test_support::ThemedRoot themed(screen);
    // Lets pending layout and style events run before the first measurement, so that the ground is
    // measured on a page that has settled.
    QApplication::processEvents();
    // A point of the form's ground below its last field.
    const auto ground = [&] { return test_support::ThemedRoot::groundLightness(screen); };
    // The limits of 200 and 60 lie far apart, so the theme's exact colours can change without
    // breaking the test as long as light stays light and dark stays dark.
    EXPECT_GT(ground(), 200);
    themed.switchTo(ui::ThemeMode::dark);
    EXPECT_LT(ground(), 60);
    // Going back to light shows that the page takes up every change of theme, not just the first.
    themed.switchTo(ui::ThemeMode::light);
    EXPECT_GT(ground(), 200);
}

}  // namespace
}  // namespace dorvilex::lathe_cam
