/*
 * Drives CalcPad through its key labels and checks the expression text, the result line and the
 * history. The fixture finds each key as it is currently labelled and presses it, so the tests
 * cover the key table as well as the pad. A manual clock triggers autosaves without waiting, and a
 * fixed random source makes the Rand key predictable.
 */
#include "app/calculators/pad/CalcPad.h"
#include "app/calculators/history/CalcHistory.h"
#include "app/calculators/pad/CalcKeys.h"

#include "app/core/base/PreferencesStore.h"
#include "tests/support/ClockedPreferences.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace dorvilex;
using namespace dorvilex::calculators;

namespace {

// Member order matters: the pad is declared last and so destroyed first, while the history its
// destructor saves to still exists.
struct Fixture : dorvilex::testing::ClockedPreferences {
    CalcHistory history{prefs, clock};
    std::unique_ptr<CalcPad> pad = std::make_unique<CalcPad>(history, clock, [] { return 0.25; });

    // Presses the keys of a text such as "2 + 3 =" (labels split by spaces).
    void press(const char* labels)
    {
        for (const QString& label : QString::fromUtf8(labels).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Looked up one key at a time, because an earlier press in the same text can change
            // the labels: after "2nd" the log key must be written "log₂".
            const CalcKeyDef* key = findCalcKey(label, *pad);
            ASSERT_NE(key, nullptr) << label.toStdString();
            pressCalcKey(*key, *pad);
        }
    }
    std::string expr() const { return pad->expression().toStdString(); }
    std::string shown() const { return pad->resultText().toStdString(); }
};

}  // namespace

TEST(CalcPad, AfterEqualsDigitsStartAfreshAndOperatorsContinueFromAns)
{
    const struct {
        const char* then;
        const char* expression;
    } cases[] = {{"4", "4"},   {"+", "Ans+"},   {"(", "("}, {"sin", "sin("},
                 {"EE", "1e"}, {"+/−", "-Ans"}, {"⌫", "2+"}};
    // A new fixture for each case keeps ans and the history of one from reaching the next.
    for (const auto& c : cases) {
        Fixture f;
        f.press("2 + 3 =");
        EXPECT_EQ(f.shown(), "5");
        f.press(c.then);
        EXPECT_EQ(f.expr(), c.expression) << c.then;
    }
    Fixture f;
    f.press("2 + 3 =");
    EXPECT_TRUE(f.pad->typeCharacter(QStringLiteral("(")));
    EXPECT_EQ(f.expr(), "Ans(");  // a typed "(" continues, unlike the key
}

TEST(CalcPad, PreviewKeepsTheLastGoodValue)
{
    Fixture f;
    f.press("2");
    EXPECT_EQ(f.shown(), "≈ 2");
    f.press("+");
    EXPECT_EQ(f.shown(), "≈ 2");
    EXPECT_EQ(f.pad->resultStyle(), CalcPad::ResultStyle::preview);
    f.press("AC (");
    // AC emptied the result and "(" alone does not evaluate, so there is no earlier value to keep.
    // The placeholder "0" is shown without "≈", though the style is still preview.
    EXPECT_EQ(f.shown(), "0");
    EXPECT_EQ(f.pad->resultStyle(), CalcPad::ResultStyle::preview);
}

TEST(CalcPad, SignBackspaceAndExponentEditTheEnd)
{
    // The pairs with one and two sign presses check that the key undoes itself. "2nd log₂ ⌫"
    // checks that a function name containing a digit is removed whole.
    const struct {
        const char* keys;
        const char* expression;
    } cases[] = {
        {"+/−", "-"},
        {"5 +/−", "-5"},
        {"5 +/− +/−", "5"},
        {"3 − 5 +/−", "3--5"},
        {"3 − 5 +/− +/−", "3-5"},
        {"2 × 5 +/−", "2*-5"},
        {"2 + sin ⌫", "2+"},
        {"ln ⌫", ""},
        {"5 EE", "5e"},
        {"2nd log₂ ⌫", ""},
        {"π +/−", "-π"},
        {"5 x! % +/−", "-5!%"},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.press(c.keys);
        EXPECT_EQ(f.expr(), c.expression) << c.keys;
    }
}

TEST(CalcPad, SecondFunctionsStayOnUntilPressedAgain)
{
    Fixture f;
    f.press("2nd");
    EXPECT_EQ(calcKeyLabel(*findCalcKey(QStringLiteral("sin⁻¹"), *f.pad), *f.pad), "sin⁻¹");
    f.press("sin⁻¹ 1 ) + 2ˣ 3 ) + log₂ 8 )");
    EXPECT_EQ(f.expr(), "asin(1)+2^(3)+log2(8)");
    EXPECT_TRUE(f.pad->second());
    f.press("=");
    // In degrees asin(1) is 90, 2^3 is 8 and log2(8) is 3, which add up to 101.
    EXPECT_EQ(f.shown(), "101");
    f.press("2nd");
    EXPECT_NE(findCalcKey(QStringLiteral("sin"), *f.pad), nullptr);
}

TEST(CalcPad, MemoryKeysUseTheExpressionOrTheLastAnswer)
{
    Fixture f;
    f.press("2 + 3 = m+");  // the evaluated expression is still there
    EXPECT_EQ(f.pad->memory(), 5);
    // AC keeps ans at 5, so memory goes from 5 to 10.
    f.press("AC m+");  // empty expression: the last answer
    EXPECT_EQ(f.pad->memory(), 10);
    f.press("1 ÷ 0 m+");  // fails: nothing
    EXPECT_EQ(f.pad->memory(), 10);
    // The key subtracts the preview value, 4, from 10 without needing equals.
    f.press("AC 4 m-");
    EXPECT_EQ(f.pad->memory(), 6);
    f.press("AC mr");
    EXPECT_EQ(f.expr(), "6");
    f.press("mc");
    EXPECT_EQ(f.pad->memory(), 0);
    f.press("AC Rand");
    EXPECT_EQ(f.expr(), "0.25");
}

TEST(CalcPad, FailedEqualsKeepsTheExpressionAndTypingContinuesIt)
{
    Fixture f;
    // Equals on an empty expression returns before anything is evaluated or recorded.
    f.press("=");
    EXPECT_TRUE(f.history.entries().empty());
    f.press("1 ÷ 0 =");
    EXPECT_EQ(f.shown(), "Divisione per zero");
    EXPECT_EQ(f.pad->resultStyle(), CalcPad::ResultStyle::error);
    EXPECT_EQ(f.expr(), "1/0");
    // A failed equals does not mark the expression as evaluated, so "+" is appended to it instead
    // of starting from Ans, and the error is cleared.
    f.press("+ 1");
    EXPECT_EQ(f.expr(), "1/0+1");
    EXPECT_FALSE(f.pad->error());
}

TEST(CalcPad, AngleModeAfterEqualsMakesTheShownValueTheAnswer)
{
    Fixture f;
    f.press("sin 3 0 ) =");
    EXPECT_EQ(f.shown(), "0.5");
    // The pad starts in degrees, so the key reads "Rad"; pressing it computes sin(30) again, now
    // in radians.
    f.press("Rad");
    EXPECT_EQ(f.shown(), "-0.988031624093");
    EXPECT_EQ(f.pad->resultStyle(), CalcPad::ResultStyle::final);
    // "+" continues from what the display shows, not from the degree value.
    EXPECT_DOUBLE_EQ(f.pad->ans(), std::sin(30.0));
    f.press("+ 1 =");
    EXPECT_EQ(f.shown(), "0.0119683759071");
    // An expression that reads Ans computes from the answer before it.
    Fixture g;
    // The second equals evaluates "Ans*3" with ans at 2. Each mode change must start from that 2
    // again; starting from the shown 6 would give 18.
    g.press("2 = × 3 =");
    EXPECT_EQ(g.shown(), "6");
    g.press("Rad Deg");
    EXPECT_EQ(g.shown(), "6");
    EXPECT_EQ(g.pad->ans(), 6);
}

TEST(CalcPad, ProvisionalSavesAfterAPauseAndOnLeaving)
{
    Fixture f;
    f.press("2 + 3");
    // Advancing by exactly the delay is enough to fire the timer.
    f.clock.advance(CalcPad::kAutoSaveDelay);
    ASSERT_EQ(f.history.entries().size(), 1u);
    EXPECT_TRUE(f.history.entries()[0].provisional);
    EXPECT_EQ(f.history.entries()[0].result, "5");
    f.press("× 4");
    f.clock.advance(CalcPad::kAutoSaveDelay);
    // Still one entry: the second provisional save replaced the first, and equals then turns it
    // into a final one.
    ASSERT_EQ(f.history.entries().size(), 1u);
    EXPECT_EQ(f.history.entries()[0].expression, "2+3*4");
    f.press("=");
    ASSERT_EQ(f.history.entries().size(), 1u);
    EXPECT_FALSE(f.history.entries()[0].provisional);
    EXPECT_EQ(f.history.entries()[0].result, "14");
    // Lone operands are never saved; an unfinished expression is saved when the pad goes.
    f.press("AC 5");
    f.clock.advance(CalcPad::kAutoSaveDelay);
    // Each AC tries to save what it clears, but "5" and "π" are lone operands, so the count stays
    // at one.
    f.press("AC π");
    f.press("AC 7 × 6");
    EXPECT_EQ(f.history.entries().size(), 1u);
    // Destroying the pad saves "7*6" without the clock moving; the newest entry comes first in the
    // list.
    f.pad.reset();
    ASSERT_EQ(f.history.entries().size(), 2u);
    EXPECT_EQ(f.history.entries()[0].expression, "7*6");
    EXPECT_TRUE(f.history.entries()[0].provisional);
}

TEST(CalcPad, HistoryPanelInsertsAResultOrLoadsAnExpression)
{
    Fixture f;
    f.press("6 × 7 =");
    f.press("1 +");
    f.pad->toggleHistoryPanel();
    EXPECT_TRUE(f.pad->showHistory());
    // Opening the panel saves provisionally only what evaluates: 1+ does not.
    EXPECT_EQ(f.history.entries().size(), 1u);
    // The fresh flag matters only right after equals. Here "1+" is still being typed, so the
    // result is appended.
    f.pad->appendToExpression(f.history.entries()[0].result, true);
    EXPECT_EQ(f.expr(), "1+42");
    EXPECT_FALSE(f.pad->showHistory());
    f.pad->loadExpression(f.history.entries()[0].expression);
    EXPECT_EQ(f.expr(), "6*7");
    EXPECT_EQ(f.shown(), "≈ 42");
}

TEST(CalcPad, KeyboardCharacters)
{
    Fixture f;
    // Covers the two conversions: "," becomes "." and "X" becomes "x".
    for (const char* c : {"2", ",", "5", "*", "X"})
        EXPECT_TRUE(f.pad->typeCharacter(QString::fromUtf8(c)));
    EXPECT_EQ(f.expr(), "2.5*x");
    EXPECT_FALSE(f.pad->typeCharacter(QStringLiteral("$")));
    EXPECT_FALSE(f.pad->typeCharacter(QString()));
    // True means that the character was handled, not that the evaluation succeeded; the unknown
    // name x shows up as an error in the result line.
    EXPECT_TRUE(f.pad->typeCharacter(QStringLiteral("=")));
    EXPECT_EQ(f.shown(), "Nome sconosciuto: x");
}
