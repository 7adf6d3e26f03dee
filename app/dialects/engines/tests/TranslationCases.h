#pragma once

#include "app/dialects/engines/OspTranslation.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace dorvilex::dialects::testing {

// The ISO lines of one translated line joined by " | ", as the case tables write them.
inline std::string joined(const IsoLines& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += (out.empty() ? "" : " | ") + line;
    return out;
}

// A dialect line and what it becomes: its ISO lines joined, or the message
// of the format error that refuses it.
struct TranslationCase {
    const char* line;
    const char* expected;
};

// Each case through a fresh `Translator`, a callable that takes the line and
// answers core::Result<IsoLines, FormatError>.
template <typename Translator, std::size_t N>
void expectIsoLines(const TranslationCase (&cases)[N])
{
    for (const TranslationCase& c : cases) {
        Translator translate;
        const auto lines = translate(c.line);
        ASSERT_TRUE(lines.ok()) << c.line << ": " << lines.error().message;
        EXPECT_EQ(joined(*lines), c.expected) << c.line;
    }
}

template <typename Translator, std::size_t N>
void expectFormatErrors(const TranslationCase (&cases)[N])
{
    for (const TranslationCase& c : cases) {
        Translator translate;
        const auto lines = translate(c.line);
        ASSERT_FALSE(lines.ok()) << c.line << " gave " << joined(lines.value());
        EXPECT_EQ(lines.error().message, c.expected) << c.line;
    }
}

}  // namespace dorvilex::dialects::testing
