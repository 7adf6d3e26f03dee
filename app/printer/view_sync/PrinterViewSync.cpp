#include "app/printer/view_sync/PrinterViewSync.h"

#include "app/cnc/view_sync/ScriptText.h"
#include "app/printer/machine/PrinterMachine.h"
#include "app/printer/runner/PrinterProgram.h"
#include "app/printer/view_sync/PrinterHmiSnapshot.h"

#include <cmath>
#include <utility>

namespace dorvilex::printer {

namespace sc = cnc::script;

namespace {

std::string fixedText(double value, int decimals)
{
    std::string out;
    sc::appendFixed(out, value, decimals);
    return out;
}

}  // namespace

PrinterViewSync::PrinterViewSync(PrinterProgram& program, cnc::ViewerPort& viewer, core::Scheduler& clock,
                                 std::function<bool()> isShown)
    : m_program(program), m_viewer(viewer), m_clock(clock), m_isShown(std::move(isShown))
{
}

PrinterViewSync::~PrinterViewSync() { unbind(); }

bool PrinterViewSync::bindMachine(PrinterMachine& machine)
{
    if (m_machine == &machine)
        return false;
    unbind();
    m_machine = &machine;
    m_machineSub = core::Subscription(machine, [this] { sync(); });
    m_program.attachMachine(machine);
    m_programSub = core::Subscription(m_program, [this] { sync(); });
    return true;
}

void PrinterViewSync::unbind()
{
    m_machineSub.reset();
    m_programSub.reset();
    m_positionTimer.cancel();
    m_hmiTimer.cancel();
    m_positionPending = false;
    m_hmiPending = false;
    m_machine = nullptr;
}

void PrinterViewSync::send(std::string_view script)
{
    if (m_viewer.available())
        m_viewer.runJs(script);
}

void PrinterViewSync::sync()
{
    if (!shown() || !m_machine)
        return;
    const PrinterMachine& m = *m_machine;
    syncPosition();

    const auto item = [this](auto& last, auto value, std::string_view function) {
        if (last == value)
            return;
        last = value;
        m_script.clear();
        sc::Call c(m_script, sc::Form::shortCircuit, function);
        if constexpr (std::is_same_v<decltype(value), bool>)
            c.boolean(value);
        else
            c.integer(value);
        send(c.end());
    };
    item(m_tool, m.activeTool(), "setActiveTool");
    item(m_doors, m.doorOpen(), "setDoors");
    if (m_dryboxLeft != m.dryboxLeftOpen() || m_dryboxRight != m.dryboxRightOpen()) {
        m_dryboxLeft = m.dryboxLeftOpen();
        m_dryboxRight = m.dryboxRightOpen();
        m_script.clear();
        send(sc::Call(m_script, sc::Form::shortCircuit, "setDryboxDoors")
                 .boolean(m.dryboxLeftOpen())
                 .boolean(m.dryboxRightOpen())
                 .end());
    }
    item(m_rearPanel, m.rearPanelOpen(), "setRearPanel");
    item(m_power, m.powerOn(), "setPower");
    item(m_estop, m.estopPressed(), "setEstop");
    item(m_light, m.lightOn(), "setLight");

    const bool running = m.runState() == PrinterRunState::running;
    const bool red = m.powerOn() && m.estopPressed();
    const bool amber = m.powerOn() && !m.estopPressed() && !running;
    const bool green = m.powerOn() && !m.estopPressed() && running;
    std::string lampKey;
    sc::appendBool(lampKey, red);
    sc::appendBool(lampKey, amber);
    sc::appendBool(lampKey, green);
    if (m_lampKey != lampKey) {
        m_lampKey = std::move(lampKey);
        m_script.clear();
        send(sc::Call(m_script, sc::Form::shortCircuit, "setLampStack")
                 .boolean(red)
                 .boolean(amber)
                 .boolean(green)
                 .end());
    }

    syncHmi();

    const double fan = m.powerOn() ? m.fanPercent() : 0.0;
    std::string fansKey = fixedText(m.fanPercent(), 0);
    fansKey += '|';
    sc::appendBool(fansKey, running);
    fansKey += '|';
    sc::appendBool(fansKey, m.powerOn());
    if (m_fansKey != fansKey) {
        m_fansKey = std::move(fansKey);
        m_script.clear();
        send(sc::Call(m_script, sc::Form::shortCircuit, "setFans").fixed(fan, 0).boolean(running).end());
    }

    std::string spoolKey = std::to_string(m.activeTool());
    spoolKey += '|';
    sc::appendFixed(spoolKey, m.filamentUsed(), 1);
    if (m_spoolKey != spoolKey) {
        m_spoolKey = std::move(spoolKey);
        m_script.clear();
        send(sc::Call(m_script, sc::Form::shortCircuit, "setSpool")
                 .integer(m.activeTool())
                 .fixed(m.filamentUsed(), 1)
                 .end());
    }
}

void PrinterViewSync::syncPosition()
{
    const PrinterMachine& m = *m_machine;
    if (m_x == m.x() && m_y == m.y() && m_z == m.z())
        return;
    if (m_positionTimer.isActive()) {
        m_positionPending = true;
        return;
    }
    sendPosition();
    holdBack(m_positionTimer, m_positionPending, kPositionIntervalMs, &PrinterViewSync::syncPosition);
}

void PrinterViewSync::sendPosition()
{
    const PrinterMachine& m = *m_machine;
    m_x = m.x();
    m_y = m.y();
    m_z = m.z();
    m_script.clear();
    send(sc::Call(m_script, sc::Form::shortCircuit, "setAxisPosition")
             .fixed(m.x(), 3)
             .fixed(m.y(), 3)
             .fixed(m.z(), 3)
             .end());
    flushExtrusions();
}

void PrinterViewSync::flushExtrusions()
{
    if (!m_viewer.available())
        return;
    if (m_program.takeClearSegments())
        send("window.clearExtrusions && window.clearExtrusions()");
    auto& pending = m_program.pendingSegments();
    if (pending.empty())
        return;
    m_script.clear();
    m_script.reserve(pending.size() * 64 + 64);
    m_script += "window.addExtrusions && window.addExtrusions([";
    bool first = true;
    for (const ExtrusionSegment& s : pending) {
        if (!first)
            m_script += ',';
        first = false;
        m_script += '[';
        const double values[9]
            = {s.x0, s.y0, s.z0, s.x1, s.y1, s.z1, static_cast<double>(s.tool), s.width, s.height};
        for (int i = 0; i < 9; ++i) {
            if (i)
                m_script += ',';
            sc::appendPlain(m_script, values[i]);
        }
        m_script += ']';
    }
    m_script += "])";
    pending.clear();
    send(m_script);
}

void PrinterViewSync::syncHmi()
{
    if (m_hmiTimer.isActive()) {
        m_hmiPending = true;
        return;
    }
    auto snapshot = printerHmiSnapshot(*m_machine, &m_program);
    if (m_hmi != snapshot) {
        m_script = "window.setHmiScreen && window.setHmiScreen(";
        // A message from a program may hold broken UTF-8; the page gets U+FFFD.
        m_script += snapshot.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        m_script += ')';
        m_hmi = std::move(snapshot);
        send(m_script);
    }
    holdBack(m_hmiTimer, m_hmiPending, kHmiIntervalMs, &PrinterViewSync::syncHmi);
}

void PrinterViewSync::holdBack(core::ScopedTimer& timer, bool& pending, int ms,
                               void (PrinterViewSync::*resync)())
{
    timer = core::ScopedTimer(m_clock,
                              m_clock.singleShot(core::Milliseconds(ms), [this, &timer, &pending, resync] {
                                  timer = {};
                                  if (!shown() || !pending || !m_machine)
                                      return;
                                  pending = false;
                                  (this->*resync)();
                              }));
}

void PrinterViewSync::forget()
{
    m_x.reset();
    m_y.reset();
    m_z.reset();
    m_tool.reset();
    m_doors.reset();
    m_dryboxLeft.reset();
    m_dryboxRight.reset();
    m_rearPanel.reset();
    m_power.reset();
    m_estop.reset();
    m_light.reset();
    m_lampKey.reset();
    m_fansKey.reset();
    m_spoolKey.reset();
    m_hmi.reset();
}

void PrinterViewSync::resync()
{
    forget();
    sync();
}

}  // namespace dorvilex::printer
