// The 3D page of a slow machine comes up while the guided demo already runs:
// its first load, its model and what it measures on the tools' models arrive
// between two blocks. The page takes its picture from the machine: the
// program runs with the tools it started with, as if the page had come up
// after its end, and what the page measured is taken once it has ended.
#include <gtest/gtest.h>

#include "app/cnc/view_sync/testsupport/RecordingViewer.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/session/LatheSession.h"
#include "app/lathe/session/tests/PlainEditors.h"
#include "app/lathe/stock/StockMaterialRemoval.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/lathe/view_sync/LathePageActions.h"
#include "tests/support/TestServices.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using namespace dorvilex;
using namespace dorvilex::lathe;

namespace {

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// What the page measures on the tools' 3D models, as it answers once its
// model is loaded: a carrier and a nose per slot far from the demo's own
// geometry, a tool outline with its flanks and edges, a cross-section.
std::optional<std::string> pageAnswer(std::string_view script)
{
    if (contains(script, "toolNominals")) {
        std::string noses;
        for (int slot = 1; slot <= 12; ++slot)
            noses += (slot > 1 ? "," : "") + std::string(R"({"slot":)") + std::to_string(slot) + R"(,"rMM":)"
                     + std::to_string(262.5 + slot) + R"(,"zMM":)" + std::to_string(1480.0 + 2.0 * slot)
                     + "}";
        return R"({"car":{"x":180.0,"z":20.0},"noses":[)" + noses + "]}";
    }
    if (contains(script, "measureToolEnvelope"))
        return R"({"epsLeftDeg":3.0,"epsRightDeg":52.0,"edgeLeftMM":7.3,"edgeRightMM":7.3,)"
               R"("prof":[[-0.8,0.4],[-0.6,0.2],[-0.4,0.05],[-0.2,0.0],[0.0,0.0],[0.5,0.3],)"
               R"([1.0,0.7],[2.0,1.4],[3.0,2.1]],"insertName":"DCMT"})";
    if (contains(script, "measureToolSilhouette"))
        return R"([[-3.0,0.0],[-1.5,2.5],[0.0,3.0],[1.5,2.5],[3.0,0.0],[0.0,-3.0]])";
    return std::nullopt;
}

// The moment the page comes up: before MEM, after that many blocks, or
// (neither) once the program has ended.
struct PageUp {
    const char* name;
    bool beforeMem = false;
    std::optional<std::int64_t> afterBlocks;
};

// The geometry a tool holds: base X, base Z, its nominal key.
using Geometry = std::vector<std::tuple<int, double, double, std::string>>;

// What a run leaves: the tool tip at the end of each block, the part's radii
// every 0.25 mm from its free face, the alarms and how the run ended; and,
// once the page has settled after the end, the tools' geometry and shapes.
struct Outcome {
    Geometry geometry;
    std::size_t measuredShapes = 0;
    std::vector<std::array<double, 2>> tips;
    std::vector<double> outer;
    std::vector<double> inner;
    std::vector<std::string> alarms;
    ExecutionState end = ExecutionState::idle;
    bool pageCameUp = false;
};

struct DemoWithLatePage {
    dorvilex::testing::TestServices services;
    lathe::ViewSettings settings{services.services().preferences};
    std::unique_ptr<LatheState> state;
    std::array<std::string, 2> editors;
    cnc::testing::RecordingViewer* page = nullptr;
    LatheActionCallbacks callbacks;
    std::unique_ptr<session::LatheSession> session;

    DemoWithLatePage()
    {
        state = std::make_unique<LatheState>(services.clock);
        stock::installStockModel(*state);
        auto recording = std::make_unique<cnc::testing::RecordingViewer>();
        page = recording.get();
        // The web view exists, its page is still loading.
        page->ready = false;
        page->answer
            = [this](std::string_view script) { return page->ready ? pageAnswer(script) : std::nullopt; };
        session::LatheSessionHooks hooks = lathe::testing::plainEditorHooks(editors, *state);
        session = std::make_unique<session::LatheSession>(services, *state, &settings, std::move(recording),
                                                          session::LatheSessionSetup{}, std::move(hooks));
        session->start(callbacks);
    }

    // The page loads, then its model, and measures what it is asked to.
    void pageComesUp()
    {
        page->ready = true;
        session->onPageLoaded();
        callbacks.onGlbReady();
    }

    Outcome run(const PageUp& when)
    {
        Outcome out;
        session->loadDemo();
        if (when.beforeMem) {
            pageComesUp();
            out.pageCameUp = true;
            // Long enough for the alignment, the nominals' debounce and the measures.
            services.clock.advance(core::Milliseconds(3000));
        }
        session->memLoad();
        session->cycleStart();
        std::int64_t blocks = session->runner().executedBlocks();
        for (int tick = 0; tick < 60'000 && session->runner().state() == ExecutionState::running; ++tick) {
            services.clock.advance(core::Milliseconds(20));
            const std::int64_t now = session->runner().executedBlocks();
            if (now != blocks) {
                blocks = now;
                const Point3 tip = state->toolTipPosition();
                out.tips.push_back({tip.x, tip.z});
            }
            if (!out.pageCameUp && when.afterBlocks && now >= *when.afterBlocks) {
                pageComesUp();
                out.pageCameUp = true;
            }
        }
        out.end = session->runner().state();
        if (!out.pageCameUp)
            pageComesUp();
        services.clock.advance(core::Milliseconds(3000));
        for (const LatheTool& t : state->toolTable.turret(1).tools())
            out.geometry.emplace_back(t.toolNumber, t.baseGeometryX, t.baseGeometryZ, t.nominalKey);
        const auto& models
            = dynamic_cast<stock::StockMaterialRemoval&>(state->materialRemoval()).toolModels();
        out.measuredShapes = models.measuredSilhouettes.size() + models.negativeSilhouettes.size();
        for (const LatheAlarm& a : state->status.alarms())
            out.alarms.push_back(a.toDisplayString());
        const WorkpieceGeometry& part = state->rig(1).workpiece();
        for (double z = 0.0; z <= part.length; z += 0.25) {
            out.outer.push_back(part.outerRadiusAt(z));
            out.inner.push_back(part.innerRadiusAt(z));
        }
        return out;
    }
};

}  // namespace

TEST(PageReadyDuringRun, TheProgramRunsWithTheToolsItStartedWithAndThePageMeasuresAfterItsEnd)
{
    core::ScopedLogSink quiet{[](std::string_view) {}};
    const Outcome first = DemoWithLatePage().run({"before MEM", true, std::nullopt});
    const Outcome after = DemoWithLatePage().run({"after the end", false, std::nullopt});
    for (const Outcome* o : {&first, &after}) {
        ASSERT_EQ(o->end, ExecutionState::completed);
        ASSERT_TRUE(o->alarms.empty()) << o->alarms.front();
    }
    ASSERT_GT(after.tips.size(), 40u);
    ASSERT_FALSE(after.outer.empty());
    // The page's measures reached the machine, the same whenever it came up.
    ASSERT_EQ(after.geometry, first.geometry);
    ASSERT_FALSE(std::get<3>(first.geometry.front()).empty()) << "the nominal geometry was taken";
    ASSERT_GT(first.measuredShapes, 0u);
    EXPECT_EQ(after.measuredShapes, first.measuredShapes);

    for (const PageUp when : {PageUp{"at the start", false, 0}, PageUp{"after 5 blocks", false, 5},
                              PageUp{"after 16 blocks", false, 16}, PageUp{"after 35 blocks", false, 35}}) {
        SCOPED_TRACE(when.name);
        const Outcome late = DemoWithLatePage().run(when);
        EXPECT_TRUE(late.pageCameUp);
        EXPECT_EQ(late.end, ExecutionState::completed);
        for (const std::string& alarm : late.alarms)
            ADD_FAILURE() << alarm;
        ASSERT_EQ(late.tips.size(), after.tips.size());
        for (std::size_t i = 0; i < after.tips.size(); ++i) {
            const bool same = std::abs(late.tips[i][0] - after.tips[i][0]) < 1e-6
                              && std::abs(late.tips[i][1] - after.tips[i][1]) < 1e-6;
            if (!same) {
                ADD_FAILURE() << "after block " << i + 1 << " the tip is at X" << late.tips[i][0] << " Z"
                              << late.tips[i][1] << ", not X" << after.tips[i][0] << " Z" << after.tips[i][1];
                break;
            }
        }
        ASSERT_EQ(late.outer.size(), after.outer.size());
        int different = 0;
        for (std::size_t i = 0; i < after.outer.size(); ++i)
            different += std::abs(late.outer[i] - after.outer[i]) > 0.01
                         || std::abs(late.inner[i] - after.inner[i]) > 0.01;
        EXPECT_EQ(different, 0) << "stations of the part that differ by more than 0.01 mm";
        EXPECT_EQ(late.geometry, first.geometry);
        EXPECT_EQ(late.measuredShapes, first.measuredShapes);
    }
}
