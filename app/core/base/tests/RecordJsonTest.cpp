#include "app/core/base/RecordJson.h"

#include <gtest/gtest.h>

#include <string>

using namespace dorvilex::core::record_json;

namespace {

// What a read of `key` in `record` gave: its value as text, "absent", or the error's words.
template <typename Read>
std::string readOf(Read read, const Json& record, const char* key)
{
    try {
        const auto v = read(record, key);
        if (!v)
            return "absent";
        return Json(*v).dump();
    } catch (const ReadError& e) {
        return e.what();
    }
}

}  // namespace

TEST(RecordJson, EachReaderTakesItsKindTreatsNullAsAbsentAndNamesTheKeyOfAnotherKind)
{
    const Json record = Json::parse(R"({"n": 2.5, "i": 3, "b": true, "t": "x", "z": null})");
    struct Case {
        const char* key;
        std::string number, integer, flag, text;
    };
    const Case cases[] = {
        {"n", "2.5", "\"n\" is not an integer", "\"n\" is not true or false", "\"n\" is not a text"},
        {"i", "3.0", "3", "\"i\" is not true or false", "\"i\" is not a text"},
        {"b", "\"b\" is not a number", "\"b\" is not an integer", "true", "\"b\" is not a text"},
        {"t", "\"t\" is not a number", "\"t\" is not an integer", "\"t\" is not true or false", "\"x\""},
        {"z", "absent", "absent", "absent", "absent"},
        {"missing", "absent", "absent", "absent", "absent"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readOf(optionalNumber, record, c.key), c.number) << c.key;
        EXPECT_EQ(readOf(optionalInteger, record, c.key), c.integer) << c.key;
        EXPECT_EQ(readOf(optionalBool, record, c.key), c.flag) << c.key;
        EXPECT_EQ(readOf(optionalText, record, c.key), c.text) << c.key;
    }
}
