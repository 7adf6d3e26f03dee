#include "app/dialects/expression/DialectExpression.h"

#include <gtest/gtest.h>

#include <cmath>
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
