// The milling pages' interface table against the pages' sources: a function
// or an action added on one side only fails here.

#include "app/milling/view_sync/testsupport/SourcePageTable.h"
#include "tests/support/SourcePaths.h"

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <set>

using namespace dorvilex::milling::testing;

namespace {

const std::string kRoot = dorvilex::testing::sourceRoot().toStdString();

// Every name but "work" reads the showcase page.
std::string page(const std::string& which)
{
    return readWhole(
        kRoot
        + (which == "work" ? "/assets/web/milling_3d_workscreen.html" : "/assets/web/milling_viewer.html"));
}
// A page defines a function as a method of its interface object, or reads a flag.
bool defines(const std::string& source, const PageRow& r)
{
    if (r.form == "flag")
        return source.find("window." + r.name) != std::string::npos;
    // Only the part behind the first dot is searched, so a row named A.b is looked up as b; a name
    // without a dot is taken whole.
    const std::string name = r.name.substr(r.name.find('.') == std::string::npos ? 0 : r.name.find('.') + 1);
    // A definition is the name at the start or after white space, a brace or a comma, then a
    // parameter list and an opening brace. A call ending in a semicolon does not match, nor does
    // the name as the tail of a longer word.
    const QRegularExpression definition(QStringLiteral("(^|[\\s{,])")
                                        + QRegularExpression::escape(QString::fromStdString(name))
                                        + QStringLiteral("\\s*\\([^)]*\\)\\s*\\{"));
    return definition.match(QString::fromStdString(source)).hasMatch();
}

}  // namespace

TEST(MillingPageTable, IsReadWithEveryKindOfRow)
{
    // The functions have a floor, the actions an exact count, so a new action also needs this
    // number changed.
    EXPECT_GT(sourcePageTable().functions.size(), 45u);
    EXPECT_EQ(sourcePageTable().actions.size(), 10u);
    std::set<std::string> forms;
    for (const auto& r : sourcePageTable().functions)
        forms.insert(r.form);
    EXPECT_EQ(forms, (std::set<std::string>{"short-circuit", "short-circuit-plain", "bare", "query", "member",
                                            "flag"}));
}

TEST(MillingPageTable, EveryExampleHasTheFormOfItsRow)
{
    for (const auto& r : sourcePageTable().functions) {
        SCOPED_TRACE(r.name + ": " + r.example);
        // Each example is looked up the way a real script is and has to come back to its own row,
        // so an example that another row catches first shows here.
        const PageRow* row = rowOf(sourcePageTable(), r.example);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->name, r.name);
        EXPECT_TRUE(r.answer == "none" || r.answer == "string" || r.answer == "boolean");
        EXPECT_TRUE(r.page == "work" || r.page == "showcase" || r.page == "both");
    }
    for (const auto& a : sourcePageTable().actions)
        EXPECT_TRUE(a.example.rfind("milling-action://" + a.name, 0) == 0) << a.name;
}

TEST(MillingPageTable, EachPageDefinesItsRowsAndTheWorkPageSendsExactlyTheActions)
{
    for (const std::string which : {"work", "showcase"}) {
        const std::string source = page(which);
        ASSERT_FALSE(source.empty()) << which;
        for (const auto& r : sourcePageTable().functions) {
            if (sourcePageTable().onPage(r, which)) {
                EXPECT_TRUE(defines(source, r)) << which << ": " << r.name;
            }
        }
        EXPECT_NE(source.find("from 'THREE_BASE_URL_PLACEHOLDER/three.module.js'"), std::string::npos);
        // The whole text is searched, comments included, so even a mention of an absolute address
        // in the page fails.
        EXPECT_EQ(source.find("http://"), std::string::npos);
        EXPECT_EQ(source.find("https://"), std::string::npos);
    }
    std::set<std::string> sent, documented;
    const std::string work = page("work");
    // The capture ends at the first character outside a-z and the hyphen, so an action written as
    // panel-key?name=ESTOP gives panel-key. The word boundary keeps out names that merely end in
    // act.
    const QRegularExpression act(QStringLiteral("\\bact\\((?:'|`)([a-z-]+)"));
    for (auto it = act.globalMatch(QString::fromStdString(work)); it.hasNext();)
        sent.insert(it.next().captured(1).toStdString());
    for (const auto& a : sourcePageTable().actions)
        documented.insert(a.name);
    EXPECT_EQ(sent, documented);
}

TEST(MillingPageTable, BothPagesBuildTheMachineFromTheSameModule)
{
    // One build for both pages: neither page keeps a copy of its own that could drift.
    const std::string module = readWhole(kRoot + "/assets/web/js/mill_model.mjs");
    // A near-empty text stops here with a clear cause rather than at the searches below.
    ASSERT_GT(module.size(), 2000u);
    for (const char* builder : {"export function millModel(THREE, mat, seg)",
                                "export function carouselModel(THREE, mat, seg, count)"})
        EXPECT_NE(module.find(builder), std::string::npos) << builder;
    for (const std::string which : {"work", "showcase"}) {
        const std::string source = page(which);
        EXPECT_NE(source.find("import { millModel, carouselModel } from '/js/mill_model.mjs';"),
                  std::string::npos)
            << which;
        // The import names the builders without the word function, so only a definition in the
        // page matches.
        EXPECT_EQ(source.find("function millModel("), std::string::npos) << which;
        EXPECT_EQ(source.find("function carouselModel("), std::string::npos) << which;
    }
}

TEST(MillingPageTable, TheMachineEventsTakeTheTablesActions)
{
    const std::string source = readWhole(kRoot + "/app/milling/machine/MillingMachineEvents.cpp");
    // The page's own switches the model ignores, and the two the viewer takes itself.
    const std::set<std::string> elsewhere{"glb-ready", "measure", "door"};
    // The source is searched for the literal comparison of name with the action, so a dispatch
    // written in another form has to change this test too.
    for (const auto& a : sourcePageTable().actions) {
        if (!elsewhere.count(a.name)) {
            EXPECT_NE(source.find("name == \"" + a.name + "\""), std::string::npos) << a.name;
        }
    }
}
