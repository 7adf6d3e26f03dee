#include "app/printer/view_sync/PrinterHmiSnapshot.h"

#include "app/printer/machine/PrinterMachine.h"
#include "app/printer/runner/PrinterProgram.h"

#include <cmath>
#include <cstdint>

namespace dorvilex::printer {

namespace {

// std::round rounds halves away from zero, as the screen does.
double round3(double v)
{
    const double r = std::round(v * 1000.0) / 1000.0;
    return r == 0.0 ? 0.0 : r;
}

std::int64_t whole(double v) { return std::isfinite(v) ? static_cast<std::int64_t>(std::llround(v)) : 0; }

}  // namespace

const char* printerHmiStatus(const PrinterMachine& m)
{
    if (!m.powerOn())
        return "OFF";
    if (m.estopPressed())
        return "ESTOP";
    if (m.doorOpen() && m.runState() != PrinterRunState::idle)
        return "DOOR";
    if (m.runState() == PrinterRunState::running)
        return "PRINTING";
    if (m.runState() == PrinterRunState::paused)
        return "PAUSED";
    if (m.homing())
        return "HOMING";
    if (!m.homed())
        return "NOT HOMED";
    return "READY";
}

nlohmann::ordered_json printerHmiSnapshot(const PrinterMachine& m, const PrinterProgram* program)
{
    nlohmann::ordered_json j;
    j["x"] = round3(m.x());
    j["y"] = round3(m.y());
    j["z"] = round3(m.z());
    j["e"] = round3(m.e());
    j["t0"] = whole(m.nozzleTemperature(0));
    j["t0t"] = whole(m.nozzleTarget(0));
    j["t1"] = whole(m.nozzleTemperature(1));
    j["t1t"] = whole(m.nozzleTarget(1));
    j["bed"] = whole(m.bedTemperature());
    j["bedt"] = whole(m.bedTarget());
    j["tool"] = m.activeTool();
    j["fan"] = whole(m.fanPercent());
    j["line"] = program ? program->currentLine() : 0;
    j["total"] = program ? program->lineCount() : 0;
    j["status"] = printerHmiStatus(m);
    j["parts"] = m.parts();
    j["cycleSec"] = whole(m.cycleSeconds());
    j["totalSec"] = whole(m.totalSeconds());
    j["msg"] = m.lcdMessage();
    return j;
}

}  // namespace dorvilex::printer
