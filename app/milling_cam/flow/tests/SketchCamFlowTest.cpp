/*
 * Runs the whole flow from sketch to machine against fake ports and checks what it asks, in which
 * order, and what it changes. The flow fetches a first toolpath, then the plate, sections and
 * tools, opens the dialog, fetches a second toolpath with the confirmed numbers, posts it, and
 * only then updates the page and the machine. FlowRig holds the canned answers and the record of
 * the calls. A test adjusts the rig, calls run once and reads the record. The last test checks
 * separately how brand and control choose the dialect.
 */
#include "app/milling_cam/flow/SketchCamFlow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvilex::milling_cam {
namespace {

using Json = nlohmann::ordered_json;
using Outcome = SketchCamFlow::Outcome;

// The text has feed moves and thus passes as a toolpath, and it has no G84, so the dialog is asked
// without tapping.
constexpr const char* kToolpath
    = "%\nO0001 (P)\nT1 M6\nS4000 M3\nG0 X0 Y0\nG1 Z-5 F150\nG1 X50 F600\nM30\n%\n";

// A page, a machine, a dialog and a post that answer at once and write down
// what they were asked, in order.
struct FlowRig {
    // One shared list for the page, machine, dialog and post, so that the order across different
    // ports can be checked.
    std::vector<std::string> calls;
    std::vector<std::string> breadcrumbs;
    std::vector<std::string> toasts;
    // Answers only the request without options. A request with options gets kToolpath with an
    // "(again)" line, which lets a test tell the two texts apart.
    std::optional<std::string> firstToolpath = kToolpath;
    std::vector<std::optional<Json>> toolpathOptions;
    // The 6 in this name becomes the wanted tool number, T6, which is free in the rig's table.
    std::vector<CamSketchTool> pageTools{{"Fresa D6", 6.0}};
    std::optional<CamMachineNow> machine;
    // Stays empty unless the flow changes the machine, so an empty value proves that nothing was
    // applied.
    std::optional<CamMachineSetup> applied;
    std::function<std::optional<CamGenerateResult>(const CamDialogRequest&)> answer;
    std::optional<CamDialogRequest> asked;
    // Read afresh on every stillShown call, so a test can make the page disappear in the middle of
    // a run.
    bool shown = true;
    bool postFails = false;
    std::string postedDialect;
    std::optional<Outcome> outcome;

    FlowRig()
    {
        CamMachineNow now;
        // Numbers 1 and 2 are taken, which makes 3 the first free pocket in the conflict test.
        now.tools = {{"Fresa D10", 10.0, 1, CamToolKind::endMill}, {"Maschio M6", 6.0, 2, CamToolKind::tap}};
        now.stock = {100, 60, 20, 10};
        now.target = camPostTargetFor("FANUC", "0i-MF", cnc::EngineDialect::fanuc);
        now.sketchThickness = 20;
        now.documentName = "Pezzo-0042";
        now.operationCount = 2;
        machine = now;
        // By default the user presses Generate without editing anything. Tests replace this to
        // type a value, cancel or leave the page.
        answer = [](const CamDialogRequest& r) {
            return confirmCamDialog(camDialogFirstFields(r.model), r.model);
        };
    }

    // Each port calls its done callback before it returns, so the outcome is already set when run
    // comes back and no event loop is needed. The lambdas capture this, so the rig must outlive
    // the flow. The lists are not cleared, hence a new rig for each case.
    void run()
    {
        SketchCamPage page;
        page.toolpath = [this](std::optional<Json> options, auto done) {
            calls.push_back("toolpath");
            toolpathOptions.push_back(options);
            done(options ? std::optional<std::string>(std::string(kToolpath) + "(again)\n") : firstToolpath);
        };
        page.plate = [this](auto done) {
            calls.push_back("plate");
            // Differs from the machine's 100 by 60 stock on purpose: the applied 80 by 50 can only
            // come from the plate.
            done(PlateExtents{0, 80, 0, 50});
        };
        page.sections = [this](auto done) {
            calls.push_back("sections");
            done(std::vector<CamSection>{{5, false}});
        };
        page.tools = [this](auto done) {
            calls.push_back("tools");
            done(pageTools);
        };
        page.setMillTool = [this](const std::string& t, double d) {
            calls.push_back("setMillTool " + t + " " + std::to_string(static_cast<int>(d)));
        };
        page.setTapping = [this](const std::string& t, int rpm) {
            calls.push_back("setTapping " + t + " " + std::to_string(rpm));
        };
        SketchCamMachine m;
        m.stillShown = [this] { return shown; };
        m.now = [this] { return machine; };
        m.apply = [this](const CamMachineSetup& s) {
            calls.push_back("apply");
            applied = s;
        };
        CamDialogPort dialog = [this](const CamDialogRequest& r, auto done) {
            calls.push_back("dialog");
            asked = r;
            done(answer(r));
        };
        // The failure text is handed back as a result, and the flow is expected to pass it on in
        // the toast.
        CamPostPort post = [this](std::string_view iso, PostDialectId dialect) -> core::Result<std::string> {
            calls.push_back("post");
            postedDialect = std::string(postDialectName(dialect));
            if (postFails)
                return core::Result<std::string>::failure("no writer for this control");
            // The added first line marks the text as posted, so a test can see that the machine
            // got this and not the raw toolpath.
            return std::string("(posted)\n") + std::string(iso);
        };
        SketchCamServices services;
        services.breadcrumb = [this](std::string_view a) { breadcrumbs.emplace_back(a); };
        // Flattens a toast into "key duration name=value" for a simple comparison. The message
        // kind is left out, so no test here checks it.
        services.toast = [this](const std::string& key, const CamTextArgs& args, core::MessageKind, int ms) {
            std::string t = key + " " + std::to_string(ms);
            for (const auto& [k, v] : args)
                t += " " + k + "=" + v;
            toasts.push_back(t);
        };
        SketchCamFlow::start(std::move(page), std::move(m), std::move(dialog), std::move(post),
                             std::move(services), [this](Outcome o) { outcome = o; });
    }
};

TEST(SketchCamFlow, TheProgramIsWrittenFirstThenThePageAndTheMachineFollow)
{
    FlowRig rig;
    rig.run();
    EXPECT_EQ(rig.outcome, Outcome::done);
    // The sketch's 6 mm cutter is not in the table and its number 6 is free.
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"toolpath", "plate", "sections", "tools", "dialog",
                                                   "toolpath", "post", "setMillTool T6 6", "apply"}));
    EXPECT_EQ(rig.breadcrumbs, (std::vector<std::string>{"cam.generate", "post.run", "cam.done"}));
    ASSERT_EQ(rig.toolpathOptions.size(), 2u);
    EXPECT_EQ(rig.toolpathOptions[0], std::nullopt);
    // The proposed "0042" is sent as the integer 42. The tool entry pairs the sketch's own tool
    // name with the number it gets on the machine, so the toolpath calls the pocket in which the
    // cutter is mounted.
    EXPECT_EQ(*rig.toolpathOptions[1],
              (Json{{"number", 42}, {"millTool", {{"from", "Fresa D6"}, {"number", 6}}}}));
    EXPECT_EQ(rig.postedDialect, "fanuc");
    ASSERT_TRUE(rig.applied);
    ASSERT_TRUE(rig.applied->mount);
    EXPECT_EQ(rig.applied->mount->number, 6);
    EXPECT_EQ(rig.applied->mount->description, "Candela D6");
    EXPECT_DOUBLE_EQ(rig.applied->stockX, 80);
    EXPECT_DOUBLE_EQ(rig.applied->stockY, 50);
    EXPECT_DOUBLE_EQ(rig.applied->stockZ, 20);
    // 20 - 5 - 1 = 14 free: the 10 mm grip stays.
    EXPECT_DOUBLE_EQ(rig.applied->grip, 10);
    // rfind with position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(rig.applied->program.rfind("(posted)\n%\nO0001", 0), 0u);
    EXPECT_NE(rig.applied->program.find("(again)"), std::string::npos)
        << "the second toolpath is the one posted";
    // The 12 counts pieces of the posted text: the "(posted)" line, nine lines of toolpath, the
    // "(again)" line and the empty piece after the last line feed.
    EXPECT_EQ(rig.toasts, (std::vector<std::string>{"fresa.cam_loaded 4000 n=12"}));
    ASSERT_TRUE(rig.asked);
    EXPECT_EQ(rig.asked->operationCount, 2);
    EXPECT_FALSE(rig.asked->taps);
}

TEST(SketchCamFlow, ARefusedRewriteChangesNothingAndSaysWhy)
{
    FlowRig rig;
    rig.postFails = true;
    rig.run();
    EXPECT_EQ(rig.outcome, Outcome::postFailed);
    // The list ends at the post. Both setMillTool and apply come after it in a good run, which is
    // why a refusal leaves page and machine as they were.
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"toolpath", "plate", "sections", "tools", "dialog",
                                                   "toolpath", "post"}));
    EXPECT_FALSE(rig.applied);
    EXPECT_EQ(rig.breadcrumbs, (std::vector<std::string>{"cam.generate", "post.run", "post.failed"}));
    EXPECT_EQ(rig.toasts,
              (std::vector<std::string>{"fresa.cam_postFailed 6000 error=no writer for this control"}));
}

TEST(SketchCamFlow, ATypedNumberHeldByATapMountsTheCutterInAFreePocketUnlessReplaceIsChosen)
{
    // T2 holds the tap. Without the replace flag the cutter goes to the free pocket 3, with it to
    // 2. The mounted number and the one sent for the toolpath must agree, or the program would
    // call another tool than the one mounted.
    for (const bool replace : {false, true}) {
        FlowRig rig;
        rig.answer = [replace](const CamDialogRequest& r) {
            CamDialogFields f = camDialogFirstFields(r.model);
            f.millTool = "t2";
            CamGenerateResult a = confirmCamDialog(f, r.model);
            a.replaceHeldTool = replace;
            return std::optional<CamGenerateResult>(a);
        };
        rig.run();
        ASSERT_TRUE(rig.applied) << replace;
        ASSERT_TRUE(rig.applied->mount);
        const int n = replace ? 2 : 3;
        EXPECT_EQ(rig.applied->mount->number, n) << replace;
        EXPECT_EQ((*rig.toolpathOptions[1])["millTool"]["number"], n) << replace;
    }
}

TEST(SketchCamFlow, AFoundCutterIsNotMountedAgain)
{
    FlowRig rig;
    // 10.02 lies within the tolerance of the table's 10 mm mill, so the cutter is already there.
    // Its number 1 is still sent with the second toolpath.
    rig.pageTools = {{"T1", 10.02}};
    rig.run();
    ASSERT_TRUE(rig.applied);
    EXPECT_FALSE(rig.applied->mount);
    EXPECT_EQ((*rig.toolpathOptions[1])["millTool"]["number"], 1);
    EXPECT_EQ(rig.asked->model.millToolStatus, CamMillToolStatus::found);
}

TEST(SketchCamFlow, EmptyMissingCancelledAndGoneRunsStopWithoutChanges)
{
    {
        FlowRig rig;
        // This program has only rapid moves. The flow stops right after the first toolpath, before
        // it asks for the plate or opens the dialog.
        rig.firstToolpath = "%\nG0 X10\nM30\n%";
        rig.run();
        EXPECT_EQ(rig.outcome, Outcome::empty);
        EXPECT_EQ(rig.breadcrumbs, (std::vector<std::string>{"cam.generate", "cam.empty"}));
        EXPECT_EQ(rig.toasts, (std::vector<std::string>{"fresa.cam_noOps 5000"}));
        EXPECT_EQ(rig.calls, (std::vector<std::string>{"toolpath"}));
    }
    {
        FlowRig rig;
        // Without a machine the flow fails before it requests a toolpath, so no port is called,
        // but the first breadcrumb is already written.
        rig.machine.reset();
        rig.run();
        EXPECT_EQ(rig.outcome, Outcome::failed);
        EXPECT_EQ(rig.breadcrumbs, (std::vector<std::string>{"cam.generate", "cam.failed"}));
        EXPECT_TRUE(rig.calls.empty());
    }
    {
        FlowRig rig;
        // Cancelling is a normal choice of the user, so no toast appears.
        rig.answer = [](const CamDialogRequest&) { return std::optional<CamGenerateResult>(); };
        rig.run();
        EXPECT_EQ(rig.outcome, Outcome::cancelled);
        EXPECT_FALSE(rig.applied);
        EXPECT_TRUE(rig.toasts.empty());
    }
    {
        FlowRig rig;
        // The dialog returns a full result, but the page has gone by then. The flow must check
        // stillShown after the answer, or it would go on to the second toolpath.
        rig.answer = [&rig](const CamDialogRequest& r) {
            rig.shown = false;
            return std::optional<CamGenerateResult>(confirmCamDialog(camDialogFirstFields(r.model), r.model));
        };
        rig.run();
        EXPECT_EQ(rig.outcome, Outcome::gone);
        EXPECT_FALSE(rig.applied);
        EXPECT_EQ(rig.calls.back(), "dialog");
    }
}

TEST(SketchCamFlow, TheControlPicksTheWriter)
{
    struct Case {
        const char* brand;
        const char* control;
        cnc::EngineDialect engine;
        const char* dialect;
        const char* label;
    };
    // Five of these rows share the fanuc engine, so the engine alone cannot pick the writer and
    // the brand has to decide. The last row has an empty control, and its label must not end in a
    // space.
    const Case cases[] = {
        {"FANUC", "0i-MF", cnc::EngineDialect::fanuc, "fanuc", "FANUC 0i-MF"},
        {"HAAS", "NGC", cnc::EngineDialect::fanuc, "haas", "HAAS NGC"},
        {"Mitsubishi", "M80", cnc::EngineDialect::fanuc, "mitsubishi", "Mitsubishi M80"},
        {"DMG MORI", "CELOS", cnc::EngineDialect::fanuc, "dmgMori", "DMG MORI CELOS"},
        {"Mazak", "Smooth", cnc::EngineDialect::fanuc, "mazak", "Mazak Smooth"},
        {"Siemens", "840D", cnc::EngineDialect::siemens, "siemens", "Siemens 840D"},
        {"HEIDENHAIN", "TNC 640", cnc::EngineDialect::heidenhain, "heidenhain", "HEIDENHAIN TNC 640"},
        {"Okuma", "OSP-P300", cnc::EngineDialect::okuma, "okuma", "Okuma OSP-P300"},
        {"PAL", "", cnc::EngineDialect::pal, "pal", "PAL"},
    };
    for (const Case& c : cases) {
        const CamPostTarget t = camPostTargetFor(c.brand, c.control, c.engine);
        EXPECT_EQ(postDialectName(t.profile.dialect), c.dialect) << c.brand;
        EXPECT_EQ(t.label, c.label) << c.brand;
        EXPECT_EQ(t.isMazak(), std::string(c.dialect) == "mazak");
    }
}

}  // namespace
}  // namespace dorvilex::milling_cam
