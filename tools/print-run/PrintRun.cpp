#include "tools/print-run/PrintRun.h"

#include "app/printer/gcode/KlipperMacros.h"
#include "app/printer/machine/PrinterRecords.h"
#include "app/printer/runner/PrinterProgram.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace dorvilex::printer {

bool printRunSettingsFromJson(const nlohmann::ordered_json& json, PrintRunOptions& options,
                              std::string& error)
{
    if (!json.is_object()) {
        error = "settings must be a JSON object";
        return false;
    }
    if (const auto it = json.find("speed"); it != json.end()) {
        if (!it->is_number()) {
            error = "\"speed\" must be a number";
            return false;
        }
        options.speed = nearestSpeedMultiplier(it->get<double>());
    }
    return true;
}

PrintRunReport runPrintProgram(const PrintRunOptions& options)
{
    core::ManualScheduler scheduler;
    PrinterMachine machine(scheduler);
    PrinterProgram program(scheduler);
    program.setSpeedFactor(std::clamp(options.speed, 0.1, 1000.0));
    program.setMovesAtOnce(!options.animate);
    program.attachMachine(machine);

    PrintRunReport report;
    // Heights in micrometres so 0.3 and 0.30000000004 count as one layer.
    std::set<long long> layerHeights;
    program.setBlockObserver([&](std::size_t index, const MarlinBlock&, const MarlinStepResult& result) {
        if (result.error)
            report.alarms.push_back({"extruder", static_cast<std::int64_t>(index) + 1, *result.error});
        else if (result.unknownCode && result.message)
            report.alarms.push_back({"unknown_code", static_cast<std::int64_t>(index) + 1, *result.message});
    });
    const auto widen = [&](double x, double y, double z) {
        if (!report.extruded) {
            report.extruded = true;
            report.minX = report.maxX = x;
            report.minY = report.maxY = y;
            report.minZ = report.maxZ = z;
        }
        report.minX = std::min(report.minX, x);
        report.maxX = std::max(report.maxX, x);
        report.minY = std::min(report.minY, y);
        report.maxY = std::max(report.maxY, y);
        report.minZ = std::min(report.minZ, z);
        report.maxZ = std::max(report.maxZ, z);
    };
    program.setMoveObserver([&](const PrinterMove&, const PrinterMove& start) {
        const double pushed = machine.e() - start.e;
        report.extrudedMm += pushed;
        // Printing is extrusion along XY; an unretract in place draws nothing.
        if (pushed <= 1e-9 || (machine.x() == start.x && machine.y() == start.y))
            return;
        widen(start.x, start.y, start.z);
        widen(machine.x(), machine.y(), machine.z());
        layerHeights.insert(std::llround(machine.z() * 1000.0));
    });

    program.load(translateKlipperProgram(options.programText));
    report.lines = static_cast<std::int64_t>(program.lineCount());
    program.cycleStart();
    std::int64_t steps = 0;
    while (program.state() == PrinterExecState::running && steps < options.maxSteps) {
        scheduler.advance(core::Milliseconds(20));
        ++steps;
        // Nobody draws them here; the page sync would take them each batch.
        program.pendingSegments().clear();
        report.maxNozzle0 = std::max(report.maxNozzle0, machine.nozzleTemperature(0));
        report.maxNozzle1 = std::max(report.maxNozzle1, machine.nozzleTemperature(1));
        report.maxBed = std::max(report.maxBed, machine.bedTemperature());
    }
    // Homing keeps its own real-time clock: let it end so the position is final.
    while (machine.homing() && steps < options.maxSteps) {
        scheduler.advance(core::Milliseconds(33));
        ++steps;
    }

    switch (program.state()) {
    case PrinterExecState::completed:
        report.status = "completed";
        break;
    case PrinterExecState::paused:
        report.status = "paused";
        break;
    case PrinterExecState::running:
        report.status = "paused";
        report.alarms.push_back({"max_steps", std::nullopt, "run stopped after --max-steps ticks"});
        break;
    default:
        report.status = "alarm";
        break;
    }
    report.simulatedMs = std::llround(
        (static_cast<double>(steps) * 0.02 * program.speedFactor() + program.extraSimulatedSeconds())
        * 1000.0);
    report.x = machine.x();
    report.y = machine.y();
    report.z = machine.z();
    report.e = machine.e();
    report.layers = static_cast<std::int64_t>(layerHeights.size());
    return report;
}

nlohmann::ordered_json toJson(const PrintRunReport& r)
{
    nlohmann::ordered_json alarms = nlohmann::ordered_json::array();
    for (const auto& a : r.alarms) {
        nlohmann::ordered_json item;
        item["code"] = a.code;
        item["line"] = a.line ? nlohmann::ordered_json(*a.line) : nlohmann::ordered_json(nullptr);
        item["text"] = a.text;
        alarms.push_back(item);
    }
    const auto round3 = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    nlohmann::ordered_json j;
    j["status"] = r.status;
    j["alarms"] = alarms;
    j["lines"] = r.lines;
    j["simulated_ms"] = r.simulatedMs;
    j["final"] = {{"x", round3(r.x)}, {"y", round3(r.y)}, {"z", round3(r.z)}, {"e", round3(r.e)}};
    j["extruded_mm"] = round3(r.extrudedMm);
    j["layers"] = r.layers;
    if (r.extruded)
        j["extents"] = {{"x", {round3(r.minX), round3(r.maxX)}},
                        {"y", {round3(r.minY), round3(r.maxY)}},
                        {"z", {round3(r.minZ), round3(r.maxZ)}}};
    else
        j["extents"] = nullptr;
    j["temperatures"]
        = {{"t0", round3(r.maxNozzle0)}, {"t1", round3(r.maxNozzle1)}, {"bed", round3(r.maxBed)}};
    return j;
}

}  // namespace dorvilex::printer
