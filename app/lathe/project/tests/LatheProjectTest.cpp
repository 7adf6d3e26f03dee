#include "app/lathe/project/LatheProject.h"

#include "app/lathe/project/tests/ProjectsFixture.h"

using namespace dorvilex;
using namespace dorvilex::lathe::project;
using Json = nlohmann::ordered_json;

namespace {

class LatheProjectTest : public test::ProjectsFixture {
protected:
    LatheProjectReading readingNow() const { return {ts.clock.now(), {}}; }
    Json fullForm() const { return Json::parse(R"({"name": "P", "workpiece": {}, "machine": {}})"); }
};

}  // namespace

TEST_F(LatheProjectTest, CaptureWritesTheWholeSetUpInFileOrder)
{
    state.setProgramText(1, "O0001\nG0 X10\n");
    state.setProgramText(2, "");
    state.setWorkpiece(60.0, 120.0, tube(20.0));
    state.setStockGrip(1, true, 40.0);
    state.setMaterialType(2, lathe::WorkpieceMaterialType::bronze);
    const LatheProject p = LatheProject::fromLatheState(state, "Albero", "descr");
    const std::string text = p.encode();

    EXPECT_EQ(text.rfind("{\n  \"name\": \"Albero\",", 0), 0u) << text.substr(0, 40);
    EXPECT_NE(text.find("\n  \"activeWorkOffset2\": 54\n}"), std::string::npos);
    const Json j = Json::parse(text);
    EXPECT_EQ(j["workpiece"]["diameter"], 60.0);
    EXPECT_NE(text.find("\"diameter\": 60.0"), std::string::npos);
    EXPECT_EQ(j["workpiece"]["isInternalGrip"], true);
    EXPECT_EQ(j["workOffsets"].size(), 6u);
    EXPECT_EQ(j["workOffsets2"].size(), 6u);
    EXPECT_TRUE(j.contains("jawConfiguration"));
    // No part on the sub-spindle: its size is 0, the rest as the model holds it.
    EXPECT_EQ(j["workpiece2"]["diameter"], 0.0);
    EXPECT_EQ(j["workpiece2"]["jawKitIndex"], 2);
    EXPECT_EQ(j["workpiece2"]["materialType"], static_cast<int>(lathe::WorkpieceMaterialType::bronze));

    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    const std::vector<std::string> order{"name",          "description",  "created",          "modified",
                                         "version",       "channel1Code", "channel2Code",     "workpiece",
                                         "machine",       "workOffsets",  "activeWorkOffset", "tools",
                                         "toolsChannel2", "isInch",       "jawConfiguration", "chuck",
                                         "workpiece2",    "workOffsets2", "activeWorkOffset2"};
    EXPECT_EQ(keys, order);

    const auto back = LatheProject::fromJson(j, readingNow());
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->toJson(), j);
    EXPECT_EQ(back->channel1Code, "O0001\nG0 X10\n");
}

TEST_F(LatheProjectTest, MalformedValuesAreRefused)
{
    struct Case {
        const char* label;
        const char* pointer;
        Json value;
    };
    const Case cases[] = {
        {"material past its table", "/workpiece/materialType", 14},
        {"machine type past its table", "/machine/type", 3},
        {"real for an index", "/machine/tailstockType", 1.0},
        {"text for a number", "/workpiece/diameter", "50"},
        {"number for a flag", "/chuck/clamped", 1},
        {"real for an integer", "/activeWorkOffset", 54.5},
        {"workpiece not an object", "/workpiece", Json::array()},
        {"machine missing", "/machine", nullptr},
        {"tool not an object", "/tools", Json::array({1})},
        {"offset holding text", "/workOffsets", Json::parse(R"([[0, "x", 0]])")},
        {"tools not a list", "/toolsChannel2", Json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Json j = fullForm();
        if (c.value.is_null())
            j.erase("machine");
        else
            j[Json::json_pointer(c.pointer)] = c.value;
        EXPECT_FALSE(LatheProject::fromJson(j, readingNow()));
    }
    EXPECT_FALSE(LatheProject::fromJson(Json::array(), readingNow()));
}

TEST_F(LatheProjectTest, MissingValuesTakeTheirDefaults)
{
    Json j = fullForm();
    j["created"] = "not a date";
    j["modified"] = "2025-03-14T09:26:53.589793";
    j["chuck"] = nullptr;
    ts.clock.setWallTime(QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6)));
    const auto p = LatheProject::fromJson(j, readingNow());
    ASSERT_TRUE(p) << p.error();
    EXPECT_EQ(p->activeWorkOffset, 54);
    EXPECT_EQ(p->activeWorkOffset2, 54);
    EXPECT_EQ(p->workpiece.diameter, 50.0);
    EXPECT_EQ(p->machine.workingDistance, 400.0);
    EXPECT_TRUE(p->chuck.clamped);
    EXPECT_EQ(p->workpiece2.jawKitIndex, 2);
    EXPECT_FALSE(p->jawConfiguration);
    EXPECT_EQ(p->created, ts.clock.now());
    EXPECT_EQ(p->modified, QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 590)));
    EXPECT_EQ(p->version, "2.0.0");
}

TEST_F(LatheProjectTest, AProgramFileReadsAsAnEmptySetUp)
{
    const Json file
        = Json::parse(R"({"name": "O0007", "created": "2025-01-02T03:04:05.000", "version": "1.0.0",
        "data": {"channel1Code": "G0 X1", "channel2Code": "", "geometry": {}}})");
    const auto p = LatheProject::fromJson(file, readingNow());
    ASSERT_TRUE(p) << p.error();
    EXPECT_EQ(p->name, "O0007");
    EXPECT_EQ(p->version, "1.0.0");
    EXPECT_EQ(p->channel1Code, "G0 X1");
    EXPECT_EQ(p->modified, p->created);
    EXPECT_EQ(p->workpiece.diameter, 50.0);
    EXPECT_EQ(p->workOffsets, std::vector<StoredOffset>(6, StoredOffset{0.0, 0.0, 0.0}));
    EXPECT_TRUE(p->tools.empty());
    EXPECT_FALSE(p->jawConfiguration);

    const auto untitled = LatheProject::fromJson(
        Json::object(), {ts.clock.now(), lathe::LatheText([](std::string_view key, const lathe::TextArgs&) {
                             return "<" + std::string(key) + ">";
                         })});
    ASSERT_TRUE(untitled);
    EXPECT_EQ(untitled->name, "<lathe.pc_untitled>");
}

TEST(DemoProjectDescription, NamesTheAxesAndTheGeneration)
{
    EXPECT_EQ(demoProjectDescription(true), "Dorvilex demo 5AX v22");
    EXPECT_EQ(demoProjectDescription(false), "Dorvilex demo 2AX v22");
}
