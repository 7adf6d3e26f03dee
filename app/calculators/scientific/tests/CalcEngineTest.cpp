#include "app/calculators/scientific/CalcEngine.h"
#include "app/calculators/scientific/CalcNumberFormat.h"

#include <gtest/gtest.h>

using namespace dorvilex::calculators;

namespace {

struct Case {
    const char* input;
    const char* shown;  // formatCalcNumber of the value, or the error message
    AngleMode mode = AngleMode::deg;
};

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
        CalcEngine engine;
        engine.angleMode = c.mode;
        EXPECT_EQ(shown(engine, QString::fromUtf8(c.input)).toStdString(), c.shown) << "input: " << c.input;
    }
}

}  // namespace

TEST(CalcEngine, PrecedenceAssociativityAndImplicitMultiplication)
{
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
    EXPECT_EQ(engine.evaluate(u"Ans*2+mr+M"), 18);
    EXPECT_THROW(engine.evaluate(u"1/0"), CalcError);
    EXPECT_EQ(engine.ans, 18);
    EXPECT_EQ(engine.peek(u"ans+1"), 19);
    EXPECT_EQ(engine.ans, 18);
}

TEST(CalcEngine, BoundsTheLengthAndTheNestingOfUserText)
{
    CalcEngine engine;
    const QString deep = QString(200, u'(') + u'1' + QString(200, u')');
    EXPECT_EQ(shown(engine, deep), "Espressione troppo annidata");
    EXPECT_EQ(shown(engine, QString(300, u'-') + u'1'), "Espressione troppo annidata");
    EXPECT_EQ(shown(engine, QStringLiteral("sqrt ").repeated(80) + u'4'), "Espressione troppo annidata");
    EXPECT_EQ(shown(engine, QStringLiteral("2^").repeated(80) + u'1'), "Espressione troppo annidata");
    EXPECT_EQ(shown(engine, QString(30, u'(') + u'1' + QString(30, u')')), "1");
    EXPECT_EQ(shown(engine, QStringLiteral("1+").repeated(400) + u'1'), "Espressione troppo lunga");
    // The tokenizer on its own refuses a number longer than the bound rather than cut it.
    std::vector<CalcToken> tokens;
    EXPECT_THROW(tokenizeExpression(QString(600, u'1'), tokens), CalcError);
    // Long but flat sums stay fine up to the bound.
    EXPECT_EQ(shown(engine, QStringLiteral("1+").repeated(200) + u'1'), "201");
}
