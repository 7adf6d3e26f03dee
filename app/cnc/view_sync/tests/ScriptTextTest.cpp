// The number, text and call forms of the page scripts.

#include "app/cnc/view_sync/ScriptText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <random>

#include "app/core/base/NumberText.h"

using namespace dorvilex::cnc::script;

namespace {

std::string fixed(double v, int n)
{
    std::string out = "x";  // something before it: the sign handling must not touch it
    appendFixed(out, v, n);
    return out.substr(1);
}

std::string plain(double v)
{
    std::string out;
    appendPlain(out, v);
    return out;
}

std::string quotedText(std::string_view text)
{
    std::string out;
    appendQuoted(out, text);
    return out;
}

}  // namespace

TEST(ScriptNumbers, FixedRoundsHalvesAwayFromZeroAndSpellsSpecials)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.0625, 3, "0.063"},  // an exact binary tie: to_chars alone gives 0.062
        {-0.0625, 3, "-0.063"},   {2.5, 0, "3"},
        {-2.5, 0, "-3"},          {9.9995, 3, "9.999"},  // just below the half in binary
        {0.125, 2, "0.13"},       {999.5, 0, "1000"},
        {-0.0001, 3, "0.000"},    {-0.0, 1, "0.0"},
        {12.5, 4, "12.5000"},     {1200.0, 0, "1200"},
        {nan, 3, "NaN"},          {inf, 1, "Infinity"},
        {-inf, 1, "-Infinity"},   {1e21, 2, "1e+21"},
        {-2.5e22, 1, "-2.5e+22"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixed(c.value, c.decimals), c.text) << c.value << " at " << c.decimals;
}

TEST(ScriptNumbers, FixedAndPlainAgreeWithTheCoreFormattingEverywhere)
{
    // The core formatting prints 40 extra digits and rounds by hand: slow, but
    // an independent reference for the fast path.
    std::mt19937_64 rng(27);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-9, 12);
    std::uniform_int_distribution<int> decimals(0, 6);
    for (int i = 0; i < 200000; ++i) {
        double v = mantissa(rng) * std::pow(10.0, exponent(rng));
        if (i % 4 == 0)
            v = std::round(v * 16.0) / 16.0;  // many exact binary ties
        const int n = decimals(rng);
        ASSERT_EQ(fixed(v, n), dorvilex::core::formatFixed(v, n)) << v << " at " << n;
        ASSERT_EQ(plain(v), dorvilex::core::formatDouble(v)) << v;
    }
}

TEST(ScriptNumbers, PlainIsTheShortestRoundTripWithAPoint)
{
    EXPECT_EQ(plain(10.0), "10.0");
    EXPECT_EQ(plain(0.4), "0.4");
    EXPECT_EQ(plain(-25.0), "-25.0");
    EXPECT_EQ(plain(1e-7), "1e-7");
    EXPECT_EQ(plain(1e21), "1e+21");
    EXPECT_EQ(plain(0.000001), "0.000001");
    EXPECT_EQ(plain(-1.0), "-1.0");
}

TEST(ScriptTexts, OnlyPlainNamesAreSingleQuotedEverythingElseIsAJsonString)
{
    EXPECT_EQ(quotedText("TCP_SDJCR2525M11_DX"), "'TCP_SDJCR2525M11_DX'");
    EXPECT_EQ(quotedText("subSpindle"), "'subSpindle'");
    EXPECT_EQ(quotedText(""), "''");
    // Texts from files and operators: a quote, a backslash, a line break or a
    // script end tag must not leave the argument.
    for (const std::string text :
         {"T'1", "x');alert(1);//", "a\\'b", "line\nbreak", "</script><b>", "Ø 10 μm",
          "a\xE2\x80\xA8"
          "b"}) {
        const std::string q = quotedText(text);
        ASSERT_EQ(q.front(), '"') << text;
        EXPECT_EQ(q.find('\''), std::string::npos) << q;
        EXPECT_EQ(q.find('<'), std::string::npos) << q;
        EXPECT_EQ(q.find('\n'), std::string::npos) << q;
        EXPECT_EQ(q.find("\xE2\x80\xA8"), std::string::npos) << q;
        EXPECT_EQ(nlohmann::json::parse(q).get<std::string>(), text);
    }
}

TEST(ScriptCalls, TheThreeFormsAndTheirEnds)
{
    std::string buf = "old text";
    EXPECT_EQ(Call(buf, Form::guarded, "setWAxis").fixed(120.0, 1).end(),
              "if(window.setWAxis) window.setWAxis(120.0)");
    EXPECT_EQ(Call(buf, Form::shortCircuit, "setCuttingSound").boolean(true).fixed(200, 0).integer(1).end(),
              "window.setCuttingSound && window.setCuttingSound(true, 200, 1)");
    EXPECT_EQ(Call(buf, Form::bare, "openDoors").end(), "window.openDoors()");
    EXPECT_EQ(Call(buf, Form::guarded, "assignToolToSlot").integer(1).quoted("").quoted("Vuoto").end(true),
              "if(window.assignToolToSlot) window.assignToolToSlot(1, '', 'Vuoto');");
    EXPECT_EQ(Call(buf, Form::shortCircuit, "setMachineControls")
                  .separator(",")
                  .boolean(true)
                  .boolean(false)
                  .boolean(true)
                  .end(),
              "window.setMachineControls && window.setMachineControls(true,false,true)");
}
