#pragma once

#include "app/cnc/view_sync/ViewerPort.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::printer {

class PrinterMachine;
class PrinterProgram;

// Keeps the printer's 3D page in step with the machine and the program.
// Every notification of either runs sync(): twelve items in a fixed order,
// each sent only when it differs from what was sent last. The position goes
// at most once per 33 ms and carries the extrusion segments recorded since
// the previous one; the HMI screen at most once per 200 ms; the last state
// always arrives. What changes while the viewer is absent is remembered as
// sent, so it reaches the page with the next change or with resync().
// Timers run on the injected scheduler and end with this object.
class PrinterViewSync {
public:
    static constexpr int kPositionIntervalMs = 33;
    static constexpr int kHmiIntervalMs = 200;

    // isShown: the workspace is still on screen (unset: always).
    PrinterViewSync(PrinterProgram& program, cnc::ViewerPort& viewer, core::Scheduler& clock,
                    std::function<bool()> isShown = {});
    ~PrinterViewSync();
    PrinterViewSync(const PrinterViewSync&) = delete;
    PrinterViewSync& operator=(const PrinterViewSync&) = delete;

    // Binds a machine: the same one again does nothing; else the previous
    // binding goes, the program is attached to the machine, and both are
    // followed. True when the machine was new.
    bool bindMachine(PrinterMachine& machine);
    // Stops following and cancels both throttles.
    void unbind();
    PrinterMachine* machine() const { return m_machine; }

    void sync();
    // Forgets what was sent and sends everything (a page that just loaded).
    void resync();

private:
    bool shown() const { return !m_isShown || m_isShown(); }
    void send(std::string_view script);
    void syncPosition();
    void sendPosition();
    void flushExtrusions();
    void syncHmi();
    // Holds the next `resync` back for `ms`: a change meanwhile marks
    // `pending`, and the sync runs once when the time is up.
    void holdBack(core::ScopedTimer& timer, bool& pending, int ms, void (PrinterViewSync::*resync)());
    void forget();

    PrinterProgram& m_program;
    cnc::ViewerPort& m_viewer;
    core::Scheduler& m_clock;
    std::function<bool()> m_isShown;
    PrinterMachine* m_machine = nullptr;
    core::Subscription m_machineSub, m_programSub;
    std::string m_script;

    std::optional<double> m_x, m_y, m_z;
    core::ScopedTimer m_positionTimer;
    bool m_positionPending = false;
    std::optional<int> m_tool;
    std::optional<bool> m_doors, m_dryboxLeft, m_dryboxRight, m_rearPanel, m_power, m_estop, m_light;
    std::optional<std::string> m_lampKey, m_fansKey, m_spoolKey;
    core::ScopedTimer m_hmiTimer;
    bool m_hmiPending = false;
    std::optional<nlohmann::ordered_json> m_hmi;
};

}  // namespace dorvilex::printer
