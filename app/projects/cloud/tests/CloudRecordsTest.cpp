/*
 * Checks how cloud records are read and written and how uploads are named, without any network, by
 * handing values built in memory to the static functions. One helper gives the smallest readable
 * item, which the tests wrap in answers of different shapes or spoil in one place.
 */
#include "app/projects/cloud/CloudProjectService.h"

#include <gtest/gtest.h>

using namespace dorvilex::projects;
using Json = nlohmann::ordered_json;

namespace {

// Holds just the four keys that have no default; without any one of them the item is unreadable.
// The two times differ in their fraction of a second, so both spellings pass through the date
// reading.
Json item(int id)
{
    return {{"id", id},
            {"name", "P" + std::to_string(id)},
            {"created_at", "2025-01-02T03:04:05Z"},
            {"updated_at", "2025-01-02T03:04:05.123456Z"}};
}

}  // namespace

TEST(CloudProjectList, CountsComeFromWhereTheAnswerPutsThem)
{
    struct Case {
        const char* label;
        Json answer;
        std::size_t items;
        int limit;
        int used;
    };
    // Where an answer names no counts, the limit is 50 and `used` is the number of items: three
    // items without meta give 50 and 3. "projects" holding a text reads as an empty list, not as
    // an error.
    const Case cases[] = {
        {"array with meta", {{"data", {item(1), item(2)}}, {"meta", {{"limit", 10}, {"used", 3}}}}, 2, 10, 3},
        {"object with projects",
         {{"data", {{"projects", {item(1)}}, {"per_page", 20}, {"count", 4}}}},
         1,
         20,
         4},
        {"object with items and total", {{"data", {{"items", {item(1)}}, {"total", 7}}}}, 1, 50, 7},
        {"array without meta", {{"data", {item(1), item(2), item(3)}}}, 3, 50, 3},
        {"no data", Json::object(), 0, 50, 0},
        {"not an object", Json::array(), 0, 50, 0},
        {"projects not a list", {{"data", {{"projects", "x"}}}}, 0, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto list = CloudProjectList::fromJson(c.answer);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->items.size(), c.items);
        EXPECT_EQ(list->limit, c.limit);
        EXPECT_EQ(list->used, c.used);
    }
}

TEST(CloudProjectList, OneBadItemFailsTheWholeList)
{
    // Each spoiled item breaks another rule: a missing date, an id with a fraction, a number where
    // an optional text belongs, and an entry that is no object. A good item stands before it, so a
    // list that merely skipped the bad one would be noticed.
    Json noUpdate = item(2);
    noUpdate.erase("updated_at");
    Json realId = item(3);
    realId["id"] = 3.5;
    Json numberUrl = item(4);
    numberUrl["gcode_url"] = 7;
    for (const Json& bad : {noUpdate, realId, numberUrl, Json("x")}) {
        EXPECT_FALSE(CloudProjectList::fromJson({{"data", {item(1), bad}}}));
    }
    EXPECT_FALSE(CloudProjectList::fromJson({{"data", {item(1)}}, {"meta", 5}}));
    EXPECT_FALSE(CloudProjectList::fromJson({{"data", {item(1)}}, {"meta", {{"limit", "10"}}}}));
}

TEST(CloudProject, DefaultsAndKinds)
{
    Json j = item(9);
    j["kind"] = "spreadsheet";
    // A text and not a boolean: it must read as false without failing the item.
    j["is_official"] = "true";
    const auto p = CloudProject::fromJson(j);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, QStringLiteral("program"));
    EXPECT_EQ(p->machineType, QStringLiteral("lathe"));
    EXPECT_FALSE(p->isOfficial);
    EXPECT_EQ(p->gcodeSize, 0);
    EXPECT_EQ(p->createdAt.timeSpec(), Qt::UTC);
    for (const char* kind : {"program", "project", "drawing"}) {
        j["kind"] = kind;
        EXPECT_EQ(CloudProject::fromJson(j)->kind, QString::fromLatin1(kind));
    }
    j["is_official"] = true;
    const Json back = CloudProject::fromJson(j)->toJson();
    std::vector<std::string> keys;
    for (auto it = back.begin(); it != back.end(); ++it)
        keys.push_back(it.key());
    // The order is compared too; it holds because ordered_json keeps keys as they were inserted.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "description", "created_at", "updated_at",
                                              "thumbnail_url", "gcode_url", "gcode_size", "machine_type",
                                              "brand", "kind", "is_official"}));
    EXPECT_EQ(back["is_official"], true);
}

TEST(CloudProjectService, UploadFileNames)
{
    struct Case {
        const char* kind;
        const char* machine;
        const char* expected;
    };
    // The machine type changes the ending for projects and programs but not for drawings, hence
    // two machines for each kind.
    const Case cases[] = {
        {"project", "lathe", "Albero_a_gradini.cncproj"},
        {"project", "milling", "Albero_a_gradini.json"},
        {"drawing", "lathe", "Albero_a_gradini.cnccad.json"},
        {"drawing", "printer", "Albero_a_gradini.cnccad.json"},
        {"program", "printer", "Albero_a_gradini.gcode"},
        {"program", "lathe", "Albero_a_gradini.nc"},
        {"program", "milling", "Albero_a_gradini.nc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CloudProjectService::uploadFileName(QStringLiteral("Albero a gradini"),
                                                      QString::fromLatin1(c.kind),
                                                      QString::fromLatin1(c.machine)),
                  QString::fromLatin1(c.expected));
    }
}
