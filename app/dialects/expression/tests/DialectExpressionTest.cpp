#include "app/dialects/expression/DialectExpression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace dorvilex::dialects {
namespace {

class DialectExpressionTest : public ::testing::Test {
protected:
    VariableMap map;
    DialectVariables variables{map};
};

TEST_F(DialectExpressionTest, PrecedenceAssociativityAndFunctions)
{
    map[5] = 2;
    const std::pair<const char*, double> cases[] = {
        {"2+3*4", 14},
        {"(2+3)*4", 20},
        {"10-4-3", 3},
        {"8/2/2", 2},
        {"-2*3", -6},
        {"2*-3", -6},
        {"--5", 5},
        {"+4", 4},
        {"R5+1", 3},
        {"r5", 2},
        {"R05", 2},
        {"R7", 0},
        {"R99999999999999", 0},
        {"0.1+0.2==0.3", 1},
        {"0.1+0.2>0.3", 0},
        {"2>1", 1},
        {"1>=1.0000000001", 1},
        {"1<>1", 0},
        {"3<=2", 0},
        {"1<2", 1},
        {"NOT 0", 1},
        {"NOT 5", 0},
        {"NOT NOT 5", 1},
        {"1 AND 0 OR 1", 1},
        {"0 OR 0", 0},
        {"2 AND 3", 1},
        {"not 0 and 1", 1},
        {"ATAN2(1,1)", 45},
        {"ATAN2(1)", 45},
        {"ROUND(2.5)", 3},
        {"ROUND(-2.5)", -3},
        {"TRUNC(-2.7)", -2},
        {"ABS(-4)", 4},
        {"SQRT(16)", 4},
        {"COS(60)*2", 1},
        {"sqrt(abs(-9), 5)", 3},
        {" 7 ", 7},
        {"12.", 12},
        {".5", 0.5},
        {"1+2 == 3 AND R5 == 2", 1},
    };
    for (const auto& [text, expected] : cases) {
        const auto value = evaluateExpression(variables, text);
        ASSERT_TRUE(value.ok()) << text << ": " << value.error().message;
        EXPECT_NEAR(*value, expected, 1e-12) << text;
    }
    EXPECT_NEAR(*evaluateExpression(variables, "SIN(30)"), 0.5, 1e-12);
    EXPECT_TRUE(std::isnan(*evaluateExpression(variables, "SQRT(-1)")));
}

TEST_F(DialectExpressionTest, ErrorsCarryTheirMessages)
{
    const std::pair<const char*, const char*> cases[] = {
        {"-2^2", "espressione non capita da \"^2\""},
        {"1<2<3", "espressione non capita da \"<3\""},
        {"", "espressione non capita da \"\""},
        {"   ", "espressione non capita da \"\""},
        {"7 8", "espressione non capita da \"8\""},
        {"sin (30)", "espressione non capita da \"SIN (30)\""},
        {"5/0", "divisione per zero"},
        {"5/(1-1)", "divisione per zero"},
        {"(1+2", "manca la parentesi chiusa"},
        {"ROUND(2.5", "manca la parentesi di ROUND"},
        {"1 ORDER 2", "espressione non capita da \"ORDER 2\""},
        {"R", "espressione non capita da \"R\""},
        {"1\t+1", "espressione non capita da \"\t+1\""},
        {"R1=R2", "espressione non capita da \"=R2\""},
    };
    for (const auto& [text, message] : cases) {
        const auto value = evaluateExpression(variables, text);
        ASSERT_FALSE(value.ok()) << text;
        EXPECT_EQ(value.error().message, message) << text;
    }
}

TEST_F(DialectExpressionTest, DeepNestingIsAnErrorNotACrash)
{
    for (const std::string& text :
         {std::string(100000, '(') + "1" + std::string(100000, ')'), std::string(100000, '-') + "1",
          [] {
              std::string s;
              for (int index = 0; index < 50000; ++index)
                  s += "NOT ";
              return s + "0";
          }(),
          [] {
              std::string s;
              for (int index = 0; index < 50000; ++index)
                  s += "ABS(";
              return s;
          }()}) {
        const auto value = evaluateExpression(variables, text);
        ASSERT_FALSE(value.ok());
        EXPECT_EQ(value.error().message, "espressione troppo annidata");
    }
    // Realistic nesting stays well inside the limit.
    EXPECT_EQ(*evaluateExpression(variables, std::string(40, '(') + "2" + std::string(40, ')')), 2.0);
}

TEST_F(DialectExpressionTest, TruthTreatsNaNAsTrueAndLeavesTheMapAlone)
{
    EXPECT_TRUE(*isExpressionTrue(variables, "SQRT(-1)"));
    EXPECT_EQ(*evaluateExpression(variables, "NOT SQRT(-1)"), 0.0);
    EXPECT_FALSE(*isExpressionTrue(variables, "R1"));
    EXPECT_FALSE(isExpressionTrue(variables, "1/0").ok());
    EXPECT_TRUE(map.empty());
    // The map is the engine's own: a later assignment is seen at once.
    map[1] = 6;
    OspExpression osp(variables);
    EXPECT_TRUE(*osp.isTrue("[V1 GT 5] AND [V2 EQ 0]"));
    EXPECT_EQ(*osp.value("v1*2"), 12.0);
    EXPECT_EQ(osp.value("V10=V2").error().message, "espressione non capita da \"=R2\"");
}

TEST(OspNamedVariables, WhatANameIs)
{
    using Kind = OspNamedVariables::Kind;
    const std::pair<const char*, Kind> cases[] = {
        {"VC1", Kind::common},     {"VC999", Kind::common},      {"VC1000", Kind::invalid},
        {"VC0", Kind::invalid},    {"VC01", Kind::invalid},      {"VC", Kind::invalid},
        {"PA", Kind::local},       {"PX1", Kind::local},         {"DEPTH", Kind::local},
        {"ABCDEFGH", Kind::local}, {"ABCDEFGHI", Kind::invalid}, {"P", Kind::invalid},
        {"P1", Kind::invalid},     {"NA", Kind::invalid},        {"OA", Kind::invalid},
        {"VZOFX", Kind::invalid},  {"IF", Kind::invalid},        {"SIN", Kind::invalid},
        {"GT", Kind::invalid},     {"RTS", Kind::invalid},       {"pa", Kind::invalid},
        {"P_A", Kind::invalid},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(OspNamedVariables::kindOf(name), kind) << name;
}

TEST(OspNamedVariables, LocalsBelongToTheirLevelCommonsToTheRun)
{
    VariableMap map;
    OspNamedVariables names;
    const OspExpression osp(DialectVariables(map), &names);
    EXPECT_EQ(*osp.value("VC7 + 1"), 1.0) << "a common variable reads 0 until assigned";
    EXPECT_EQ(osp.value("PA + 1").error().message, "variabile PA non definita");
    EXPECT_EQ(names.assign("PA", 2.0), std::nullopt);
    EXPECT_EQ(names.assign("VC7", 5.0), std::nullopt);

    names.openLevel();
    EXPECT_EQ(osp.value("PA").error().message, "variabile PA non definita")
        << "a subprogram does not see its caller's locals";
    EXPECT_EQ(names.assign("PA", 9.0), std::nullopt);
    EXPECT_EQ(*osp.value("[PA * VC7] - 1"), 44.0);
    EXPECT_TRUE(*osp.isTrue("PA GT VC7"));
    names.closeLevel();

    EXPECT_EQ(*osp.value("PA + VC7"), 7.0) << "the caller's local is its own again";
    names.closeLevel();  // the main program's level stays
    EXPECT_EQ(*osp.value("PA"), 2.0);

    EXPECT_EQ(names.assign("NA", 1.0), "nome di variabile NA non valido");
    EXPECT_EQ(names.assign("PB", std::nan("")), "valore non valido per PB");
    EXPECT_EQ(names.assign("VC2", HUGE_VAL), "valore non valido per VC2");
    EXPECT_EQ(osp.value("VZOFX[1]").error().message, "espressione non capita da \"VZOFX(1)\"");
    EXPECT_EQ(osp.value("VZOFX").error().message, "variabile VZOFX non definita");

    names.clear();
    EXPECT_EQ(osp.value("PA").error().message, "variabile PA non definita");
    EXPECT_EQ(*osp.value("VC7"), 0.0);

    // A level holds a bounded number of locals.
    names.openLevel();
    std::optional<std::string> refused;
    for (int i = 0; i < 200 && !refused; ++i)
        refused = names.assign("PA" + std::to_string(i), i);
    EXPECT_EQ(refused, "troppe variabili locali (massimo 128)");

    // Without the names an OSP expression knows only V variables.
    EXPECT_EQ(OspExpression(DialectVariables(map)).value("PA").error().message,
              "espressione non capita da \"PA\"");
}

TEST(NormalizeOspExpression, RewritesBracketsComparisonsAndVariables)
{
    const std::pair<const char*, const char*> cases[] = {
        {"[V1 GT 5] AND [V2 EQ 0]", "(R1  >  5) AND (R2  ==  0)"},
        {"V10=V2", "R10=R2"},
        {"SIN[V1]", "SIN(R1)"},
        {"XV1", "XV1"},
        {"v3 le 4", "R3  <=  4"},
        {"GTX NE1", "GTX NE1"},
        {"1ne2", "1ne2"},
        {"[V1]ge[V2]", "(R1) >= (R2)"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(normalizeOspExpression(text), expected) << text;
}

}  // namespace
}  // namespace dorvilex::dialects

namespace dorvilex::dialects {
namespace {

// A plain number reads alike on the quick path and through the parser.
TEST(DialectExpression, PlainNumbersReadAsThroughTheParser)
{
    VariableMap map;
    const DialectVariables vars(map);
    for (const char* number :
         {"5", "-5", "12.5", "-0.25", ".5", "-.5", "7.", "0", "-0", "00012.3400",
          "123456789012345678901234567890", "0.1", " 3 ", "1e5", "5..", "-", ".", "--5"}) {
        SCOPED_TRACE(number);
        const auto plain = evaluateExpression(vars, number);
        const auto parsed = evaluateExpression(vars, std::string("(") + number + ")");
        ASSERT_EQ(plain.ok(), parsed.ok());
        if (plain.ok()) {
            EXPECT_EQ(*plain, *parsed);
            EXPECT_EQ(std::signbit(*plain), std::signbit(*parsed));
        }
        const OspExpression osp(vars);
        const auto ospPlain = osp.value(number);
        const auto ospParsed = osp.value(std::string("[") + number + "]");
        ASSERT_EQ(ospPlain.ok(), ospParsed.ok());
        if (ospPlain.ok()) {
            EXPECT_EQ(*ospPlain, *ospParsed);
        }
    }
}

}  // namespace
}  // namespace dorvilex::dialects
