#pragma once

#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheAlarm.h"

#include <functional>
#include <memory>

namespace dorvilex::cnc {
class ViewerPort;
}
namespace dorvilex::lathe {
struct LatheActionCallbacks;
class LatheState;
class LatheMeasureTool;
class MeasureToolState;
class ToolMeasurer;
struct LatheViewSyncHooks;
namespace stock {
struct ToolModels;
}
}  // namespace dorvilex::lathe

namespace dorvilex::lathe::session {

// The lathe session's measuring on its 3D page: the tools measured on their
// models (nominals, outline, cross-section) and the page's measuring tool.
// Made by the session once its machine model is known.
class LatheMeasuring {
public:
    struct Hooks {
        std::function<bool()> closed;
        std::function<int()> activeChannel;
        std::function<bool()> autoToolGeometry;
        std::function<void(int turret)> saveToolLibrary;
        // A program is running or held: the tools keep what they started with.
        std::function<bool()> programActive;
    };

    LatheMeasuring(LatheState& state, cnc::ViewerPort& viewer, core::Scheduler& clock, LatheText text,
                   core::LogSink log, Hooks hooks);
    ~LatheMeasuring();

    // The synchronisation's measuring hooks and the holder catalogue.
    void fillSyncHooks(LatheViewSyncHooks& hooks);
    // The page's measure events.
    void installPageActions(LatheActionCallbacks& callbacks);

    ToolMeasurer& tools() { return *m_tools; }
    LatheMeasureTool& measureTool() { return *m_tool; }
    MeasureToolState& state() { return *m_state; }
    const LatheText& text() const { return m_text; }

private:
    std::unique_ptr<stock::ToolModels> m_ownModels;
    std::unique_ptr<MeasureToolState> m_state;
    std::unique_ptr<ToolMeasurer> m_tools;
    std::unique_ptr<LatheMeasureTool> m_tool;
    LatheText m_text;
};

}  // namespace dorvilex::lathe::session
