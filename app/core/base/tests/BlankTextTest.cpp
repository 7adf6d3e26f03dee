#include "app/core/base/BlankText.h"

#include <gtest/gtest.h>

#include <utility>

using dorvilex::core::trimmedBlanks;

TEST(BlankText, TrimDropsOnlyTheWhiteSpaceAtTheEnds)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"  VF-2 \t", "VF-2"},
        {"\n\v\f Tool 12 mm \r", "Tool 12 mm"},
        {"", ""},
        {" \t ", ""},
        {"a", "a"},
        // Bytes of UTF-8 text are never white space.
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
    };
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(trimmedBlanks(text), trimmed) << text;
}
