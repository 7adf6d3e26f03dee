/*
 * Checks the engine from the typed text to the digits or the message on display. Tables of cases
 * go through expectAll, which gives each input a new engine and compares strings. Where twelve
 * shown digits would hide an error, or where one call depends on an earlier one, the tests hold an
 * engine of their own and compare its doubles directly.
 */
#include "app/calculators/scientific/CalcEngine.h"
#include "app/calculators/scientific/CalcNumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dorvilex::calculators;

namespace {

struct Case {
    const char* input;
    const char* shown;  // formatCalcNumber of the value, or the error message
    // Rows that leave it out run in degrees.
    AngleMode mode = AngleMode::deg;
};

// Goes through evaluate, so a successful input also changes the ans of the engine passed in.
// Exceptions other than CalcError are not caught and fail the test.
QString shown(CalcEngine& engine, const QString& input)
{
    try {
        return formatCalcNumber(engine.evaluate(input));
    } catch (const CalcError& e) {
        return e.message();
    }
}

void expectAll(std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        // A new engine for each row keeps ans and memory at 0, so the order of the rows does not
        // matter.
        CalcEngine engine;
        engine.angleMode = c.mode;
        // Both sides are UTF-8, which the messages with "≥" and "∞" need. A mismatch does not stop
        // the loop, and the printed input tells which row failed.
        EXPECT_EQ(shown(engine, QString::fromUtf8(c.input)).toStdString(), c.shown) << "input: " << c.input;
    }
}

}  // namespace

TEST(CalcEngine, PrecedenceAssociativityAndImplicitMultiplication)
{
    // Several rows tell two readings apart: 2^3^2 would be 64 from the left, -2^2 would be 4 if
    // the sign bound tighter, and 10-4-3 would be 9 from the right.
    expectAll({
        {"2+3*4", "14"},         {"2^3^2", "512"},        {"-2^2", "-4"},          {"(-2)^2", "4"},
        {"2^-1", "0.5"},         {"2^3!", "64"},          {"-3!", "-6"},           {"2*-3", "-6"},
        {"2--3", "5"},           {"2π", "6.28318530718"}, {"2(3+4)", "14"},        {"2 3", "6"},
        {"(1)(2)", "2"},         {"3sin(30)", "1.5"},     {"10-4-3", "3"},         {"12/3/2", "2"},
        {"1,5*2", "3"},          {"2e3", "2000"},         {"2e", "5.43656365692"},  // 2 times e
        {"1.5E-2*100", "1.5"},   {"5.+.5", "5.5"},        {"6÷3×2−1", "3"},        {"2·3", "6"},
        {"PI", "3.14159265359"},
    });
}

TEST(CalcEngine, FlooredModPercentAndFactorial)
{
    // The two negative mod rows fix the sign rule: the result follows the divisor, not the
    // dividend. 170! and 171! lie on either side of the largest factorial that a double can hold.
    expectAll({
        {"7 mod 3", "1"},
        {"-7 mod 3", "2"},
        {"7 mod -3", "-2"},
        {"7.5 mod 2", "1.5"},
        {"5 mod 0", "Divisione per zero"},
        {"1/0", "Divisione per zero"},
        {"1/-0", "Divisione per zero"},
        {"50%", "0.5"},
        {"200+10%", "200.1"},
        {"5%%", "0.0005"},
        {"5!", "120"},
        {"0!", "1"},
        {"3!!", "720"},
        {"170!", "7.25741561531e306"},
        {"171!", "Fattoriale troppo grande"},
        {"1e9!", "Fattoriale troppo grande"},
        {"3.5!", "Fattoriale solo di interi ≥ 0"},
        {"(-1)!", "Fattoriale solo di interi ≥ 0"},
    });
}

TEST(CalcEngine, FunctionsInDegreesAndRadians)
{
    // sin(pi) in radians is not 0, because pi is rounded to a double and its sine is about the
    // size of that rounding. The row shows that such a remainder is displayed and not snapped to
    // zero.
    expectAll({
        {"SIN(30)", "0.5"},
        {"sin(180)", "0"},
        {"cos(90)", "0"},
        {"cos(270)", "0"},
        {"tan(45)", "1"},
        {"tan(90)", "tan non definita"},
        {"tan(270)", "tan non definita"},
        {"asin(1)", "90"},
        {"acos(0.5)", "60"},
        {"atan(1)", "45"},
        {"asin(2)", "asin: dominio [-1, 1]"},
        {"acos(-1.5)", "acos: dominio [-1, 1]"},
        {"sin(pi)", "1.22464679915e-16", AngleMode::rad},
        {"cos(0)", "1", AngleMode::rad},
        {"atan(1)*4", "3.14159265359", AngleMode::rad},
        {"sin 30", "0.5"},
        {"sin 30+1", "1.5"},
        {"sqrt 2^2", "2"},
        {"sqrt(16)", "4"},
        {"sqrt(-1)", "Radice di numero negativo"},
        {"cbrt(-8)", "-2"},
        {"cbrt(27)", "3"},
        {"log(1000)", "3"},
        {"log2(8)", "3"},
        {"ln(e)", "1"},
        {"ln(0)", "ln: argomento deve essere > 0"},
        {"log(-1)", "log: argomento deve essere > 0"},
        {"log2(0)", "log2: argomento deve essere > 0"},
        {"abs(-2.5)", "2.5"},
        {"exp(0)", "1"},
        {"sinh(0)", "0"},
        {"cosh(0)", "1"},
        {"tanh(0)", "0"},
        {"asinh(0)", "0"},
        {"acosh(1)", "0"},
        {"acosh(0.5)", "acosh: dominio [1, ∞)"},
        {"atanh(0)", "0"},
        {"atanh(1)", "atanh: dominio (-1, 1)"},
    });
}

TEST(CalcEngine, ErrorsNameTheirCause)
{
    // Characters and numbers are judged while tokenizing, before any syntax. "1,2,3" is reported
    // with points because the message quotes the converted digits, and "FOO" comes back in lower
    // case.
    expectAll({
        {"", "Espressione vuota"},
        {"   ", "Espressione vuota"},
        {"0^-1", "Risultato non definito"},
        {"10^400", "Risultato non definito"},
        {"1e400", "Risultato non definito"},
        {"(-8)^(1/3)", "Potenza non definita"},
        {"(-2)^0.5", "Potenza non definita"},
        {"2+", "Espressione incompleta"},
        {"(", "Espressione incompleta"},
        {"sin(", "Espressione incompleta"},
        {"(2", "Manca la parentesi \")\""},
        {"sqrt(4", "Manca la parentesi \")\""},
        {"2)", "Parentesi \")\" di troppo"},
        {"*2", "Inatteso: *"},
        {"()", "Inatteso: )"},
        {"2+*3", "Inatteso: *"},
        {"2$", "Carattere non valido: $"},
        {"2\t3", "Carattere non valido: \t"},
        {".", "Carattere non valido: ."},
        {"1.2.3", "Numero non valido: 1.2.3"},
        {"1,2,3", "Numero non valido: 1.2.3"},
        {"sin30", "Nome sconosciuto: sin30"},
        {"π2", "Nome sconosciuto: π2"},
        {"FOO", "Nome sconosciuto: foo"},
        {"mod 3", "Nome sconosciuto: mod"},
    });
}

TEST(CalcEngine, AnsAndMemoryAreReadAndOnlySuccessWritesAns)
{
    CalcEngine engine;
    engine.memory = 4;
    EXPECT_EQ(engine.evaluate(u"2+3"), 5);
    EXPECT_EQ(engine.ans, 5);
    // 5 * 2 + 4 + 4 = 18: both spellings of the memory read the same value, in either case.
    EXPECT_EQ(engine.evaluate(u"Ans*2+mr+M"), 18);
    EXPECT_THROW(engine.evaluate(u"1/0"), CalcError);
    // The failed division before this left the earlier result in place.
    EXPECT_EQ(engine.ans, 18);
    EXPECT_EQ(engine.peek(u"ans+1"), 19);
    EXPECT_EQ(engine.ans, 18);
}

TEST(CalcEngine, BoundsTheLengthAndTheNestingOfUserText)
{
    CalcEngine engine;
    // 256 parentheses deep is allowed; one more is refused with its reason.
    EXPECT_EQ(shown(engine, QString(256, u'(') + u'7' + QString(256, u')')), "7");
    // 515 units, within the length limit, so it is the nesting that gets refused.
    EXPECT_EQ(shown(engine, QString(257, u'(') + u'7' + QString(257, u')')), "Espressione troppo annidata");
    // The 257th parenthesis raises the error before the parser can notice that none of them is
    // closed.
    EXPECT_EQ(shown(engine, QString(400, u'(') + u'1'), "Espressione troppo annidata");
    // Each "(" restarts the depth count, so 80 levels pass although kMaxDepth is 64. The text has
    // 400 + 1 + 80 = 481 units.
    EXPECT_EQ(shown(engine, QStringLiteral("sqrt(").repeated(80) + u'1' + QString(80, u')')), "1");
    // Signs, bare function words and powers share one counter, and these three inputs each exceed
    // it without a single parenthesis.
    EXPECT_EQ(shown(engine, QString(300, u'-') + u'1'), "Espressione troppo annidata");
    EXPECT_EQ(shown(engine, QStringLiteral("sqrt ").repeated(80) + u'4'), "Espressione troppo annidata");
    EXPECT_EQ(shown(engine, QStringLiteral("2^").repeated(80) + u'1'), "Espressione troppo annidata");
    EXPECT_EQ(shown(engine, QString(30, u'(') + u'1' + QString(30, u')')), "1");
    // 801 units: refused for its length before tokenizing, although a flat sum does not nest.
    EXPECT_EQ(shown(engine, QStringLiteral("1+").repeated(400) + u'1'), "Espressione troppo lunga");
    // The tokenizer on its own refuses a number longer than the bound rather than cut it.
    std::vector<CalcToken> tokens;
    EXPECT_THROW(tokenizeExpression(QString(600, u'1'), tokens), CalcError);
    // Long but flat sums stay fine up to the bound.
    EXPECT_EQ(shown(engine, QStringLiteral("1+").repeated(200) + u'1'), "201");
}

// Values of exact mathematics: the hyperbolic functions stay finite and keep
// their digits where the textbook formulas overflow or cancel.
TEST(CalcEngine, HyperbolicFunctionsKeepTheirRangeAndDigits)
{
    CalcEngine engine;
    // e^1000 overflows a double, so a quotient of exponentials would give NaN here.
    EXPECT_EQ(engine.evaluate(u"tanh(1000)"), 1.0);
    EXPECT_EQ(engine.evaluate(u"tanh(-1000)"), -1.0);
    // asinh(-1e9) = -ln(2e9) to within 1e-19 relative.
    EXPECT_DOUBLE_EQ(engine.evaluate(u"asinh(-1e9)"), -(std::log(2.0) + 9.0 * std::log(10.0)));
    // acosh(1e200) = ln(2e200).
    EXPECT_DOUBLE_EQ(engine.evaluate(u"acosh(1e200)"), std::log(2.0) + 200.0 * std::log(10.0));
    // cosh(710) = e^710 / 2 (1.117e308, below the largest double).
    EXPECT_NEAR(engine.evaluate(u"cosh(710)") / 1.1169973830808555e308, 1.0, 1e-14);
    // asinh(-1e4) = -ln(1e4 + sqrt(1e8 + 1)) = -9.903487555036128...
    EXPECT_NEAR(engine.evaluate(u"asinh(-1e4)"), -9.9034875550361281, 1e-15);
    // sinh(x) = x + x^3/6 + ...: at 1e-10 the cubic term is far below one ulp.
    EXPECT_EQ(engine.evaluate(u"sinh(1e-10)"), 1e-10);
    // The same value through the formatter, which uses the exponent form below 1e-9.
    EXPECT_EQ(formatCalcNumber(engine.evaluate(u"sinh(1e-10)")), "1e-10");
    EXPECT_DOUBLE_EQ(engine.evaluate(u"atanh(0.5)"), 0.5 * std::log(3.0));
}

TEST(CalcEngine, DegreeSineAndCosineReduceWholeTurnsAndRoundOnlyOnDisplay)
{
    // 36000000030 is a hundred million whole turns plus 30 degrees, so its sine must equal that of
    // 30. For -135 sine and cosine are both negative and equal in size, which makes the tangent 1.
    expectAll({
        // sin(0.001 deg) = sin(pi/180000) = 1.74532925190577e-5
        {"sin(0.001)", "0.0000174532925191"},
        {"sin(36000000030)", "0.5"},
        {"cos(36000000060)", "0.5"},
        {"sin(-36000000090)", "-1"},
        {"cos(-720)", "1"},
        {"sin(540)", "0"},
        {"cos(450)", "0"},
        {"tan(36000000045)", "1"},
        {"tan(-135)", "1"},
        {"tan(36000000090)", "tan non definita"},
    });
    CalcEngine engine;
    // Not rounded to 12 decimals: the full double of sin(pi/180000).
    EXPECT_NEAR(engine.evaluate(u"sin(0.001)"), 1.745329251905720e-5, 1e-19);
    // Compares the double itself; on display a remainder near 1e-16 would show, but the sign of a
    // zero would not.
    EXPECT_EQ(engine.evaluate(u"sin(180)"), 0.0);
    // -0 equals 0 in a comparison, so only the sign bit reveals it.
    EXPECT_FALSE(std::signbit(engine.evaluate(u"cos(90)")));
    EXPECT_EQ(engine.evaluate(u"tan(45)"), 1.0);
}

TEST(CalcEngine, CubeRootsLogarithmsAndTinyNumbersAreExact)
{
    CalcEngine engine;
    // The subtraction exposes an error in the last bit: the difference is 0 only if the root is
    // exactly 4. The rows with cbrt(-27), log and log2 work the same way.
    EXPECT_EQ(engine.evaluate(u"cbrt(64)-4"), 0.0);
    EXPECT_EQ(engine.evaluate(u"cbrt(-27)+3"), 0.0);
    EXPECT_EQ(engine.evaluate(u"cbrt(1e300)"), 1e100);
    // At 0 the correction step is 0 / 0, so this covers the fallback to the library's root.
    EXPECT_EQ(engine.evaluate(u"cbrt(0)"), 0.0);
    EXPECT_NEAR(engine.evaluate(u"cbrt(1.7e308)") / 5.539658256754464e102, 1.0, 1e-15);
    EXPECT_EQ(engine.evaluate(u"log(1000)-3"), 0.0);
    EXPECT_EQ(engine.evaluate(u"log(1e-5)+5"), 0.0);
    EXPECT_EQ(engine.evaluate(u"log2(1024)-10"), 0.0);
    // A tiny number written out in full underflows to 0, it is not infinite.
    EXPECT_EQ(engine.evaluate(QStringLiteral("0.") + QString(400, u'0') + u'1'), 0.0);
    // The underflowed term must act as a plain 0 inside a sum, not only on its own.
    EXPECT_EQ(engine.evaluate(QStringLiteral("1+0.") + QString(400, u'0') + u'1'), 1.0);
    EXPECT_EQ(engine.evaluate(u"1e-400"), 0.0);
    // Mantissa and exponent count together: -3 and -398 make -401, below the smallest double.
    EXPECT_EQ(engine.evaluate(u"0.001e-398"), 0.0);
    // The opposite case: 401 integer digits give a power of ten of 400, so the number reads as
    // infinite and peek refuses it.
    EXPECT_EQ(shown(engine, QStringLiteral("1") + QString(400, u'0')), "Risultato non definito");
}
