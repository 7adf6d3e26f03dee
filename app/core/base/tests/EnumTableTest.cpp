#include "app/core/base/EnumTable.h"

#include <QString>

#include <gtest/gtest.h>

#include <string_view>

using namespace dorvilex::core;

namespace {

enum class Finish { rough, semi, fine };

constexpr EnumName<Finish> kFinishNames[] = {
    {Finish::rough, "rough"},
    {Finish::semi, "semi"},
    {Finish::fine, "fine"},
};
static_assert(rowsInEnumOrder(kFinishNames, &EnumName<Finish>::value));

constexpr EnumName<Finish> kSwapped[] = {{Finish::semi, "semi"}, {Finish::rough, "rough"}};
static_assert(!rowsInEnumOrder(kSwapped, &EnumName<Finish>::value), "out of order is told");

}  // namespace

TEST(EnumTable, NamesAValueByItsRowAndAStrayValueByTheFallback)
{
    EXPECT_STREQ(nameIn(kFinishNames, Finish::rough, Finish::semi), "rough");
    EXPECT_STREQ(nameIn(kFinishNames, Finish::fine, Finish::semi), "fine");
    EXPECT_STREQ(nameIn(kFinishNames, static_cast<Finish>(7), Finish::semi), "semi");
    // The checked form names alike.
    EXPECT_STREQ(orderedName<kFinishNames>(Finish::fine, Finish::semi), "fine");
    EXPECT_STREQ(orderedName<kFinishNames>(static_cast<Finish>(7), Finish::semi), "semi");
}

TEST(EnumTable, FindsAValueOnlyByItsExactName)
{
    struct Case {
        const char* text;
        std::optional<Finish> value;
    };
    const Case cases[] = {
        {"rough", Finish::rough}, {"fine", Finish::fine}, {"Fine", std::nullopt},
        {"fine ", std::nullopt},  {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valueNamed(kFinishNames, std::string_view(c.text)), c.value) << c.text;
        EXPECT_EQ(valueNamed(kFinishNames, QString::fromLatin1(c.text)), c.value) << c.text;
    }
}
