// The CAD-CAM view's generate action with a stand-in post-processor: what
// reaches the machine and the editors, the trail it leaves, and that a
// failing generation changes nothing. And the drawing file names.

#include "app/lathe/workspace/CadCamActions.h"

#include <gtest/gtest.h>

#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::workspace;
using Json = nlohmann::ordered_json;

namespace {

class CadCamActionsTest : public ::testing::Test {
protected:
    CadCamActionsTest()
    {
        lathe.mounting.setWorkpiece(60.0, 120.0);
        lathe.setProgramText(1, "O1 (old one)");
        lathe.setProgramText(2, "O2 (old two)");
        hooks.breadcrumb = [this](std::string_view c) { crumbs.emplace_back(c); };
        hooks.toast = [this](const std::string& key, const TextArgs& args, core::MessageKind kind, int ms) {
            toasts.push_back(key + (args.count("ch2") ? "|" + args.at("ch2") : "") + "|"
                             + std::to_string(static_cast<int>(kind)) + "|" + std::to_string(ms));
        };
        hooks.exportForPost = [this](auto done) { done(exported); };
        hooks.buildJob = [](const Json& e) -> std::optional<CamJob> {
            if (!e.contains("ch1"))
                return std::nullopt;
            CamJob job;
            job.channel2Trace = e.contains("ch2");
            job.exportJson = e;
            return job;
        };
        hooks.postDialog = [this](const CamJob& job, auto done) {
            dialogJobs.push_back(job);
            done(settings);
        };
        hooks.generate = [this](const PostContext& c, const CamPostSettings&, const CamJob& job) {
            contexts.push_back(c);
            if (failWith)
                throw std::runtime_error(*failWith);
            CamPrograms p{"O100 (CAM)", std::nullopt};
            if (job.channel2Trace)
                p.channel2 = "O200 (CAM)";
            return p;
        };
        hooks.loadEditors = [this](const std::string& a, const std::optional<std::string>& b) {
            editors.emplace_back(a, b);
        };
        hooks.saveState = [this] { ++saves; };
        hooks.reportError = [this](const std::string& e) { errors.push_back(e); };
    }
    void run()
    {
        CadCamActions actions(lathe, hooks);
        actions.generateCamFromExport();
    }

    core::ScopedLogSink quiet{[](std::string_view) {}};
    core::ManualScheduler clock;
    LatheState lathe{clock};
    CadCamHooks hooks;
    std::optional<Json> exported = Json::parse(R"({"ch1":[1]})");
    std::optional<CamPostSettings> settings = CamPostSettings{"O100", 80.0, 150.0};
    std::optional<std::string> failWith;
    std::vector<std::string> crumbs, toasts, errors;
    std::vector<CamJob> dialogJobs;
    std::vector<PostContext> contexts;
    std::vector<std::pair<std::string, std::optional<std::string>>> editors;
    int saves = 0;
};

TEST_F(CadCamActionsTest, ADrawingWithoutTraceOrWithoutExportWarnsAndOpensNoDialog)
{
    exported = Json::parse(R"({"ch2":[1]})");
    run();
    EXPECT_EQ(crumbs, (std::vector<std::string>{"cam.generate", "cam.empty"}));
    exported.reset();
    crumbs.clear();
    run();
    EXPECT_EQ(crumbs, (std::vector<std::string>{"cam.generate", "cam.failed"}));
    EXPECT_EQ(toasts, std::vector<std::string>(2, "lathe.cads_postNoTrace|2|4000"));
    EXPECT_TRUE(dialogJobs.empty());
    EXPECT_EQ(lathe.programText(1), "O1 (old one)");
}

TEST_F(CadCamActionsTest, ChannelOneOnlyLeavesChannelTwoAndRebuildsTheStock)
{
    run();
    EXPECT_EQ(crumbs, (std::vector<std::string>{"cam.generate", "post.run", "cam.done"}));
    EXPECT_EQ(lathe.programText(1), "O100 (CAM)");
    EXPECT_EQ(lathe.programText(2), "O2 (old two)");
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_FALSE(editors[0].second);
    EXPECT_DOUBLE_EQ(lathe.rig(1).stock.radius, 40.0);
    EXPECT_DOUBLE_EQ(lathe.rig(1).stock.length, 150.0);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(toasts, std::vector<std::string>{"lathe.cads_postLoaded||1|4000"});
}

TEST_F(CadCamActionsTest, AChannelTwoTraceLoadsBothProgramsAndSaysSo)
{
    exported = Json::parse(R"({"ch1":[1],"ch2":[1]})");
    run();
    EXPECT_EQ(lathe.programText(2), "O200 (CAM)");
    EXPECT_EQ(editors.at(0).second, std::optional<std::string>("O200 (CAM)"));
    EXPECT_EQ(toasts, std::vector<std::string>{"lathe.cads_postLoaded| + CAN2|1|4000"});
}

TEST_F(CadCamActionsTest, AFailingPostProcessorOrACancelledDialogChangesNothing)
{
    failWith = "no cycle for this contour";
    run();
    EXPECT_EQ(crumbs, (std::vector<std::string>{"cam.generate", "post.run", "post.failed"}));
    EXPECT_EQ(errors, std::vector<std::string>{"no cycle for this contour"});
    settings.reset();
    failWith.reset();
    run();
    for (int ch : {1, 2})
        EXPECT_EQ(lathe.programText(ch), ch == 1 ? "O1 (old one)" : "O2 (old two)");
    EXPECT_DOUBLE_EQ(lathe.rig(1).stock.radius, 30.0) << "the stock is rebuilt only after a generation";
    EXPECT_TRUE(editors.empty());
    EXPECT_EQ(saves, 0);
}

TEST_F(CadCamActionsTest, PostContextNamesTheDialectControlDrillsAndZReference)
{
    LatheTool drill;
    drill.toolNumber = 7;
    drill.type = ToolType::drilling;
    drill.drillDiameter = 8.5;
    lathe.toolTable.turret(1).installTool(7, drill);
    lathe.toolTable.turret(1).installTool(8, LatheTool{});
    lathe.config.setControl(std::string("SIEMENS"), std::string("840D"));
    lathe.workZero.enableWorkZeroFrame(1, 1591.0);
    hooks.runnerDialect = [] { return EngineDialect::siemens; };
    const PostContext c = CadCamActions(lathe, hooks).postContext();
    EXPECT_EQ(c.dialect, "siemens");
    EXPECT_EQ(c.controlName, "840D");
    EXPECT_EQ(c.drills1, (std::vector<PostDrillTool>{{7, 8.5}}));
    EXPECT_TRUE(c.drills2.empty());
    EXPECT_DOUBLE_EQ(c.zReference, 1591.0 + 120.0);
    // Without a clock or a language, the post's own day and English.
    EXPECT_EQ(c.date.year, 2026);
    EXPECT_EQ(c.language, dialects::PostLanguage::english);
    hooks.today = [] { return lathe_cam::PostDate{2027, 3, 5}; };
    hooks.language = [] { return dialects::PostLanguage::italian; };
    const PostContext dated = CadCamActions(lathe, hooks).postContext();
    EXPECT_EQ(std::tie(dated.date.year, dated.date.month, dated.date.day), std::tuple(2027, 3, 5));
    EXPECT_EQ(dated.language, dialects::PostLanguage::italian);
}

TEST(DrawingOutput, PdfNamesEndingsAndFolder)
{
    EXPECT_EQ(drawingPdfFileName(""), "Disegno.pdf");
    EXPECT_EQ(drawingPdfFileName(R"(Albero 1/2 "A":B*C?<x>|y\z)"), "Albero 1_2 _A__B_C__x__y_z.pdf");
    EXPECT_EQ(withPdfEnding("/tmp/albero"), "/tmp/albero.pdf");
    for (const char* kept : {"/tmp/albero.pdf", "/tmp/albero.PDF", "/tmp/albero.Pdf"})
        EXPECT_EQ(withPdfEnding(kept), kept);
}

TEST(RecordText, ADrillToolReadsItsNumberAndDiameter)
{
    EXPECT_EQ((PostDrillTool{3, 8.0}).toText(), "T3 \xC3\x98"
                                                "8.0");
    EXPECT_EQ((PostDrillTool{12, 10.2}).toText(), "T12 \xC3\x98"
                                                  "10.2");
}

}  // namespace
