/*
 * Checks the printer texts in the translation files against the messages built into the
 * interpreter. The Italian file must match them word for word, while other languages need the same
 * keys and placeholders. Further tests cover the direction marks around Arabic degrees and the
 * path from a translation file through the translator callback to the interpreter's results.
 */
#include "app/printer/machine/MarlinInterpreter.h"
#include "app/printer/machine/PrinterMachine.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace dorvilex::printer {
namespace {

// Parsing without exceptions turns a missing or malformed file into a discarded value, which is
// not an object; the first two tests check for that before reading keys.
nlohmann::json stampante(const std::string& language)
{
    std::ifstream in(testing::sourceAssets().toStdString() + "/translations/stampante_" + language + ".arb");
    return nlohmann::json::parse(in, nullptr, false);
}

constexpr const char* kKeys[]
    = {"marlin_tool_missing", "marlin_code_ignored", "marlin_unhomed_move",  "marlin_g29_ignored",
       "marlin_m600_pause",   "marlin_mdi_busy",     "marlin_mdi_power_off", "marlin_mdi_estop"};

TEST(PrinterMessages, EveryLanguageHasThemWithTheirPlaceholders)
{
    for (const char* language : {"it", "en", "es", "de", "fr", "ru", "zh", "hi", "ar", "pt"}) {
        const auto arb = stampante(language);
        ASSERT_TRUE(arb.is_object()) << language;
        for (const char* key : kKeys) {
            // Has to stop the test on failure: reading an absent key from a const JSON object
            // below is undefined.
            ASSERT_TRUE(arb.contains(key)) << language << " " << key;
            const std::string text = arb[key];
            // With no arguments the placeholders stay in the text, so they can be compared with
            // the translation's.
            const std::string italian = marlinMessageText(key, {});
            for (const char* placeholder : {"{tool}", "{code}"}) {
                EXPECT_EQ(text.find(placeholder) != std::string::npos,
                          italian.find(placeholder) != std::string::npos)
                    << language << " " << key;
            }
            if (std::string(language) == "it") {
                EXPECT_EQ(text, italian) << key;
            }
        }
    }
}

// In a right-to-left line a Latin unit after a neutral sign is reordered
// ("(°C)" read "(C°)"): every °C of the Arabic printer texts stands in a
// left-to-right isolate (U+2066 ... U+2069) with its figure.
TEST(PrinterMessages, ArabicDegreesReadLeftToRightInsideTheirIsolate)
{
    const auto arb = stampante("ar");
    ASSERT_TRUE(arb.is_object());
    const std::string open = "\u2066", close = "\u2069";
    int seen = 0;
    for (const auto& [key, value] : arb.items()) {
        // Keys that start with @ hold ARB metadata, not displayed text.
        if (!value.is_string() || key.front() == '@')
            continue;
        const std::string text = value;
        for (auto at = text.find("°C"); at != std::string::npos; at = text.find("°C", at + 1)) {
            ++seen;
            // The nearest opening mark before the unit must come after any closing mark before it,
            // and a closing mark must follow; otherwise the unit stands outside an isolate.
            const auto opened = text.rfind(open, at);
            const auto closed = text.rfind(close, at);
            EXPECT_TRUE(opened != std::string::npos && (closed == std::string::npos || closed < opened)
                        && text.find(close, at) != std::string::npos)
                << key;
        }
    }
    // Guards against passing without having checked anything, should the texts lose their degree
    // signs.
    EXPECT_GE(seen, 4);
}

TEST(PrinterMessages, TheInterpreterSpeaksTheTranslatorsLanguage)
{
    const auto english = stampante("en");
    core::ManualScheduler s;
    PrinterMachine machine(s);
    MarlinModalState modal;
    MarlinInterpreter interpreter(machine, modal);
    interpreter.setTranslator([&](std::string_view key, const std::map<std::string, std::string>& args) {
        // An absent key yields its own name, which makes the comparison below fail visibly.
        std::string text = english.value(std::string(key), std::string(key));
        for (const auto& [name, value] : args)
            if (const auto at = text.find("{" + name + "}"); at != std::string::npos)
                text.replace(at, name.size() + 2, value);
        return text;
    });
    EXPECT_EQ(interpreter.execute(parseMarlinLine("T2")).error, "T2: no such extruder (T0/T1)");
    const auto unknown = interpreter.execute(parseMarlinLine("M42 P3"));
    EXPECT_TRUE(unknown.unknownCode);
    // The message names the code alone, without its P3 parameter.
    EXPECT_EQ(unknown.message, "M42 not supported: ignored");
}

}  // namespace
}  // namespace dorvilex::printer
