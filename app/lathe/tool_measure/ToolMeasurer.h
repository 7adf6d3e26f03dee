#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "app/cnc/view_sync/ViewerPort.h"
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/view_sync/HolderCatalog.h"

namespace dorvilex::lathe {
class LatheState;
namespace stock {
struct ToolModels;
}

// What the measuring asks of the workspace; an unset call-back is skipped.
struct ToolMeasurerHooks {
    // The screen has closed: every chain ends at its next step.
    std::function<bool()> closed;
    // The view settings' automatic tool geometry; unset counts as on.
    std::function<bool()> autoToolGeometry;
    // Write the library of turret 1 or 2 after nominal geometry was applied.
    std::function<void(int turret)> saveToolLibrary;
    // A program is running or held: the tools it cuts with keep their
    // geometry and shapes until it ends. Unset counts as none.
    std::function<bool()> programActive;
};

// A page answer that counts as one: none for no answer, an empty text, the
// text null and the text null in double quotes.
std::optional<std::string> usablePageAnswer(const std::optional<std::string>& answer);

// Asks the lathe page for what it measures on the tools' 3D models: the noses
// of the catalogued tools (their base geometry), the outline and flank angles
// of the current tool and its cross-section. Answers are checked for
// plausibility (finite values within range, enough points, a real size);
// one without an answer or an implausible one is asked again after 1 s, at
// most 10 times, each retry running the whole step again. Accepted shapes go
// into the lathe's tool models, where the stock cuts read them. While a
// program runs nothing is asked and a late answer is dropped: the page
// measures a turret in motion, and a program keeps the tools it started with.
// resumeAfterProgram() asks again what was left.
class ToolMeasurer {
public:
    static constexpr int kMaxRetries = 10;
    static constexpr int kRetryMs = 1000;
    // Carrier X of channel 2 as the page reports it, relative to channel 1's.
    static constexpr double kChannel2CarrierShiftMm = 230.0;
    // Larger coordinates or edges than this are not a tool's shape.
    static constexpr double kMaxShapeMm = 1000.0;

    ToolMeasurer(LatheState& state, stock::ToolModels& models, cnc::ViewerPort& viewer,
                 core::Scheduler& scheduler, const HolderCatalog& catalog, core::LogSink log = {},
                 ToolMeasurerHooks hooks = {});
    ~ToolMeasurer();
    ToolMeasurer(const ToolMeasurer&) = delete;
    ToolMeasurer& operator=(const ToolMeasurer&) = delete;

    void syncToolNominals(int channel, int attempt = 0);
    void measureToolEnvelope(int channel = 1, int attempt = 0);
    void measureToolSilhouette(const LatheTool& tool, const std::string& key, int channel = 1,
                               int attempt = 0);
    // The cross-section of that key is measured again next time.
    void forgetSilhouette(const std::string& key);
    // The program ended: the measures left during it are asked now.
    void resumeAfterProgram();
    // Measures left for the end of the program.
    bool deferred() const
    {
        return m_deferredNominals[0] || m_deferredNominals[1] || m_deferredEnvelope[0]
               || m_deferredEnvelope[1];
    }

    static std::string nominalsScript(int channel, std::string_view listJson);
    static std::string envelopeScript(int slot, int channel);
    static std::string silhouetteScript(int slot, int channel);

    // Retries waiting on the clock.
    std::size_t pendingRetries() const { return m_timers.size(); }

private:
    bool closed() const;
    bool programActive() const;
    void log(const std::string& line) const;
    void retry(std::function<void()> step);
    // Asks the page and hands `use` a usable answer. An answer that arrives
    // during a program marks `deferred` (asked again at its end); an unusable
    // one runs `again` after a pause, up to kMaxRetries attempts.
    void askPage(const std::string& script, bool& deferred, int attempt, std::function<void()> again,
                 std::function<void(const std::string&)> use);
    int slotOf(int channel);
    void onEnvelope(const std::string& key, const std::string& answer, int channel, int attempt);
    void onSilhouette(const LatheTool& tool, const std::string& key, const std::string& answer, int channel,
                      int attempt);

    LatheState& m_state;
    stock::ToolModels& m_models;
    cnc::ViewerPort& m_viewer;
    core::Scheduler& m_scheduler;
    const HolderCatalog& m_catalog;
    core::LogSink m_log;
    ToolMeasurerHooks m_hooks;
    std::set<core::Scheduler::TimerId> m_timers;
    // Per channel: asked during a program, asked again at its end.
    std::array<bool, 2> m_deferredNominals{};
    std::array<bool, 2> m_deferredEnvelope{};
    // Answers that arrive after the measurer is gone find this expired.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace dorvilex::lathe
