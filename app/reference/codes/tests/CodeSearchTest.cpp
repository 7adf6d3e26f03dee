#include "app/reference/codes/CodeSearch.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace dorvilex::codes;
using namespace dorvilex::reference;

namespace {

Code code(const std::string& type, const std::string& text, const std::string& en,
          const std::string& usage = {})
{
    Code c;
    c.type = type;
    c.code = text;
    c.descriptionIt = en;
    c.descriptionEn = en;
    if (!usage.empty())
        c.usageEn = usage;
    return c;
}

TEST(CodeSearch, RelevanceExamples)
{
    struct Case {
        const char* text;
        const char* query;
        double score;
    } cases[] = {
        {"G01", "g0", 0.9},
        {"Linear interpolation", "interpolation", 0.8},
        {"HEIDENHAIN", "den", 0.59},
        {"FANUC", "fanuc", 1.0},
        {"FANUC Series 0i-F", "fanuc", 0.9},
        {"Arresto mandrino", "xyz", 0.1},
        {"Шпиндель по часовой", "шпиндель", 0.9},  // lower case beyond ASCII
    };
    for (const Case& k : cases)
        EXPECT_NEAR(searchRelevance(QString::fromUtf8(k.text), QString::fromUtf8(k.query)), k.score, 1e-9)
            << k.text << " / " << k.query;
}

class SearchFixture : public ::testing::Test {
protected:
    SearchFixture()
        : index({{code("G", "G01", "Linear interpolation", "Cutting feed"), "FANUC"},
                 {code("G", "G02", "Circular interpolation clockwise"), "FANUC"},
                 {code("M", "M03", "Spindle on clockwise"), "HAAS"},
                 {code("CYCLE", "CYCLE81", "Drilling", "Uses interpolation of the axes"), "SIEMENS"}})
    {
        for (const char* name : {"FANUC", "HEIDENHAIN"}) {
            Brand b;
            b.name = name;
            b.isDefault = true;
            brands.push_back(b);
        }
        controls = {{"FANUC Series 31i-B", "FANUC", 1}, {"HEIDENHAIN TNC 640", "HEIDENHAIN", 2}};
    }
    std::vector<SearchResult> run(const char* query)
    {
        return globalSearch(QString::fromUtf8(query), "en",
                            {brands, controls, index, [](const std::string& b) { return "Brand: " + b; }});
    }

    std::vector<Brand> brands;
    std::vector<SearchableControl> controls;
    CodeSearchIndex index;
};

TEST_F(SearchFixture, BrandFirstThenControlsThenCodesRanked)
{
    const auto hits = run("fanuc");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].type, SearchResultType::brand);
    EXPECT_DOUBLE_EQ(hits[0].score, 1.0);
    EXPECT_FALSE(hits[0].brandName);
    EXPECT_EQ(hits[1].type, SearchResultType::control);
    EXPECT_DOUBLE_EQ(hits[1].score, 0.9);
    const auto& control = std::get<Control>(hits[1].data);
    EXPECT_EQ(control.id, -1);
    EXPECT_EQ(control.name, "FANUC Series 31i-B");
    EXPECT_EQ(hits[1].subtitle, "Brand: FANUC");

    // The code text wins over a description, a description over a usage.
    const auto inter = run("interpolation");
    ASSERT_EQ(inter.size(), 3u);
    EXPECT_NEAR(inter[0].score, 0.8 * 0.8, 1e-9);
    EXPECT_EQ(std::get<Code>(inter[2].data).code, "CYCLE81");
    EXPECT_NEAR(inter[2].score, 0.6 * 0.8, 1e-9);
    for (const auto& hit : inter)
        EXPECT_LE(hit.score, 0.8);

    EXPECT_TRUE(run("").empty());
    EXPECT_TRUE(run("G01 ").empty()) << "the query is not trimmed for matching";
    EXPECT_EQ(run("g0").size(), 2u);
}

TEST_F(SearchFixture, AnalyticsOfASearch)
{
    EXPECT_FALSE(searchEvent("g", run("g"), "FANUC")) << "one character sends nothing";
    EXPECT_EQ(searchEvent("g0", run("g0"), "FANUC")->dump(),
              R"({"action":"code_searched","query":"G0","results_count":2,"found":true})");
    EXPECT_EQ(searchEvent("G01 ", run("G01"), std::nullopt)->at("query"), "G01");
    EXPECT_EQ(searchEvent("fanuc", run("fanuc"), "FANUC")->dump(),
              R"({"action":"code_not_found","query":"FANUC","brand":"FANUC"})");
    EXPECT_EQ(searchEvent("zz", {}, std::nullopt)->dump(), R"({"action":"code_not_found","query":"ZZ"})");
}

TEST(CodeSearchState, OvertakenSearchesAreDroppedWhateverOrderTheyEndIn)
{
    std::map<QString, std::function<void(std::vector<SearchResult>)>> pending;
    CodeSearchState state([&](const QString& q, auto done) { pending[q] = std::move(done); });
    for (const char* q : {"f", "fa", "fan"})
        state.setText(q);
    EXPECT_TRUE(state.searching());
    EXPECT_EQ(state.generation(), 3);
    auto answer = [](const char* text) {
        SearchResult r;
        r.subtitle = text;
        return std::vector<SearchResult>{r};
    };
    pending["fan"](answer("fan"));
    pending["f"](answer("f"));
    pending["fa"](answer("fa"));
    ASSERT_EQ(state.results().size(), 1u);
    EXPECT_EQ(state.results()[0].subtitle, "fan");
    EXPECT_FALSE(state.searching());

    // Emptying the field overtakes the search under way: its late answer cannot
    // bring results back into the empty list. The clear button does the same.
    state.setText("g");
    state.setText("");
    EXPECT_TRUE(state.results().empty());
    EXPECT_FALSE(state.searching());
    pending["g"](answer("g"));
    EXPECT_TRUE(state.results().empty());
    state.setText("gi");
    state.clear();
    pending["gi"](answer("gi"));
    EXPECT_TRUE(state.results().empty());
    EXPECT_FALSE(state.searching());

    // A closed screen drops a late answer.
    state.setText("x");
    state.close();
    pending["x"](answer("x"));
    EXPECT_TRUE(state.results().empty());
}

}  // namespace
