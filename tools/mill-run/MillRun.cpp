/*
 * Turns a JSON set-up into optional overrides, runs a milling program on a simulated machine and
 * reports the outcome. The parser stops at the first bad value with a message, so a run starts
 * from either a complete set-up or none. The run applies the overrides to a fresh state, attaches
 * a runner and advances a manual clock until the runner stops or the tick limit is reached. Runner
 * callbacks gather alarms and path extents on the way, and the final position and stock figures
 * are read from the state afterwards. Positions are reported in work coordinates, that is, machine
 * position minus the active work offset.
 */
#include "tools/mill-run/MillRun.h"

#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/dialect_engines/CreateMillingInterpreter.h"
#include "app/milling/programs/DialectSniffer.h"
#include "app/milling/runner/MillingProgramRunner.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <sstream>
#include <string_view>

namespace dorvilex::milling {

namespace {

// Compares the name with that of each enum value, so the match is exact and case-sensitive. The
// cast relies on the values running from 0 to kMillingWorkZeroCount - 1 without gaps.
std::optional<MillingWorkZero> workZeroFromName(std::string_view name)
{
    for (int i = 0; i < kMillingWorkZeroCount; ++i)
        if (valueName(static_cast<MillingWorkZero>(i)) == name)
            return static_cast<MillingWorkZero>(i);
    return std::nullopt;
}

// An integer is handed back as it is, while a string is looked up among the type names. Any other
// JSON kind, or an unknown name, gives nullopt.
std::optional<int> toolTypeIndex(const nlohmann::ordered_json& type)
{
    if (type.is_number_integer())
        return type.get<int>();
    if (type.is_string())
        for (int i = 0; i < kMillingToolTypeCount; ++i)
            if (valueName(static_cast<MillingToolType>(i)) == type.get<std::string>())
                return i;
    return std::nullopt;
}

// Six decimals: below the simulator's own resolution, and stable text.
double rounded(double v)
{
    const double r = std::round(v * 1e6) / 1e6;
    // Turns negative zero into plain zero: -0.0000001 rounds to -0.0, which would otherwise be
    // printed as "-0".
    return r == 0.0 ? 0.0 : r;
}

}  // namespace

// Checks the sections one after another and returns at the first fault, so error holds a single
// message and the partly filled set-up is dropped. An absent key leaves its field unset, which
// runMillProgram reads as "keep the default".
std::optional<MillRunSetup> millRunSetupFromJson(const nlohmann::ordered_json& json, std::string& error)
{
    if (!json.is_object()) {
        error = "the set-up is not a JSON object";
        return std::nullopt;
    }
    MillRunSetup setup;
    if (const auto it = json.find("stock"); it != json.end()) {
        if (!it->is_object()) {
            error = "\"stock\" is not an object";
            return std::nullopt;
        }
        // Only the first entry spells out std::pair; the others take their type from it. Each
        // pairs a JSON key with the field it fills, so the range check is written once.
        for (auto [key, target] :
             {std::pair{"x", &setup.stockX}, {"y", &setup.stockY}, {"z", &setup.stockZ}}) {
            const auto v = it->find(key);
            if (v == it->end())
                continue;
            // The range is tested as a negation so that NaN, for which every comparison is false,
            // is refused too.
            if (!v->is_number() || !(v->get<double>() >= 1.0 && v->get<double>() <= 9999.0)) {
                error = std::string("\"stock\".\"") + key + "\" is not a size of 1 to 9999 mm";
                return std::nullopt;
            }
            *target = v->get<double>();
        }
        Point3 origin;
        // One origin key is enough to set the stock origin; the axes not given keep the value
        // Point3 starts with. Without this flag, a stock given by size alone would also move the
        // stock.
        bool hasOrigin = false;
        for (auto [key, target] :
             {std::pair{"originX", &origin.x}, {"originY", &origin.y}, {"originZ", &origin.z}}) {
            const auto v = it->find(key);
            if (v == it->end())
                continue;
            if (!v->is_number() || !(std::abs(v->get<double>()) <= 1e5)) {
                error = std::string("\"stock\".\"") + key + "\" is not a position in mm";
                return std::nullopt;
            }
            *target = v->get<double>();
            hasOrigin = true;
        }
        if (hasOrigin)
            setup.stockOrigin = origin;
    }
    if (const auto it = json.find("vise"); it != json.end()) {
        if (!it->is_object()) {
            error = "\"vise\" is not an object";
            return std::nullopt;
        }
        if (const auto t = it->find("type"); t != it->end()) {
            // A value that is not a string and an unknown name both end as nullopt, so the one
            // check below covers both. The work zero and the material are read the same way.
            setup.viseType = t->is_string() ? viseTypeFromName(t->get<std::string>()) : std::nullopt;
            if (!setup.viseType) {
                error = "\"vise\".\"type\" is not a clamping name (mechanical, magnetic, …)";
                return std::nullopt;
            }
        }
        if (const auto h = it->find("jawHeight"); h != it->end()) {
            if (!h->is_number() || !(h->get<double>() >= 0.0 && h->get<double>() <= 9999.0)) {
                error = "\"vise\".\"jawHeight\" is not a height of 0 to 9999 mm";
                return std::nullopt;
            }
            setup.jawHeight = h->get<double>();
        }
    }
    // Maps G54 to 0 up to G59 to 5. It takes a JSON value so that it serves both the keys of
    // "workOffsets", which are wrapped for the call, and the value of "activeWorkOffset".
    auto offsetIndex = [](const nlohmann::ordered_json& name) -> std::optional<int> {
        static constexpr const char* names[] = {"G54", "G55", "G56", "G57", "G58", "G59"};
        if (name.is_string())
            for (int i = 0; i < MillingWorkOffsets::kStandardCount; ++i)
                if (name.get<std::string>() == names[i])
                    return i;
        return std::nullopt;
    };
    if (const auto it = json.find("workOffsets"); it != json.end()) {
        if (!it->is_object()) {
            error = "\"workOffsets\" is not an object";
            return std::nullopt;
        }
        for (const auto& [name, v] : it->items()) {
            const auto index = offsetIndex(nlohmann::ordered_json(name));
            // The size is tested before the elements, so the indexing never goes past the end of a
            // shorter array.
            const bool vector
                = v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number();
            if (!index || !vector) {
                error = "\"workOffsets\".\"" + name + "\" is not G54 … G59 with [x, y, z]";
                return std::nullopt;
            }
            setup.workOffsets.emplace_back(
                *index, Point3{v[0].get<double>(), v[1].get<double>(), v[2].get<double>()});
        }
    }
    if (const auto it = json.find("activeWorkOffset"); it != json.end()) {
        setup.activeWorkOffset = offsetIndex(*it);
        if (!setup.activeWorkOffset) {
            error = "\"activeWorkOffset\" is not G54 … G59";
            return std::nullopt;
        }
    }
    if (const auto it = json.find("workZero"); it != json.end()) {
        setup.workZero = it->is_string() ? workZeroFromName(it->get<std::string>()) : std::nullopt;
        if (!setup.workZero) {
            error = "\"workZero\" is not a work zero name (frontLeft, center, …)";
            return std::nullopt;
        }
    }
    if (const auto it = json.find("material"); it != json.end()) {
        setup.material = it->is_string() ? materialFromName(it->get<std::string>()) : std::nullopt;
        if (!setup.material) {
            error = "\"material\" is not a material name";
            return std::nullopt;
        }
    }
    if (const auto it = json.find("tools"); it != json.end()) {
        if (!it->is_array()) {
            error = "\"tools\" is not a list";
            return std::nullopt;
        }
        // Collected in a local list and moved into the set-up after the last record. An empty list
        // still sets the field, which is different from leaving the key out.
        std::vector<MillingTool> tools;
        for (std::size_t i = 0; i < it->size(); ++i) {
            // A copy, because the type name is replaced by its index before the record is parsed,
            // and the caller's JSON is const.
            nlohmann::ordered_json record = (*it)[i];
            const std::string where = "tools[" + std::to_string(i) + "]";
            if (record.is_object() && record.contains("type")) {
                const auto index = toolTypeIndex(record["type"]);
                if (!index) {
                    error = where + ".type is not a tool type";
                    return std::nullopt;
                }
                record["type"] = *index;
            }
            // MillingTool::fromJson reports a bad record by throwing; the exception is turned into
            // the error string here so that callers have one way to handle failure. The location
            // passed in reads "tools[2]" for the third record.
            try {
                tools.push_back(MillingTool::fromJson(record, where));
            } catch (const std::exception& e) {
                error = e.what();
                return std::nullopt;
            }
        }
        setup.tools = std::move(tools);
    }
    return setup;
}

// Both corners are set together, so a missing one restarts the box at p. Points (1, 5, 0) and (4,
// 2, -3) give min (1, 2, -3) and max (4, 5, 0). The a and b of the first point stay as they were,
// since only X, Y and Z are widened.
void widenExtents(std::optional<MillRunPoint>& min, std::optional<MillRunPoint>& max, const MillRunPoint& p)
{
    if (!min || !max) {
        min = p;
        max = p;
        return;
    }
    min->x = std::min(min->x, p.x);
    min->y = std::min(min->y, p.y);
    min->z = std::min(min->z, p.z);
    max->x = std::max(max->x, p.x);
    max->y = std::max(max->y, p.y);
    max->z = std::max(max->z, p.z);
}

// Works in a fixed order: default set-up, overrides, start position, callbacks, load, run, report.
// The clock only moves when the loop advances it, so the simulated time does not depend on how
// fast the host is.
MillRunReport runMillProgram(const MillRunOptions& options)
{
    core::ManualScheduler clock;
    MillingState state(clock);
    // Nothing draws the path here, and the report does not read it.
    state.setKeepToolTraces(false);
    // The defaults come first, as each override below replaces only the values that were given.
    state.placement().resetSetup("");
    const MillRunSetup& setup = options.setup;
    if (setup.stockX || setup.stockY || setup.stockZ) {
        const MillingWorkpiece& wp = state.workpiece();
        // An axis not given keeps its present size: with only stockX set, depth and height are
        // passed back unchanged.
        state.stock().setWorkpieceSize(setup.stockX.value_or(wp.width), setup.stockY.value_or(wp.depth),
                                       setup.stockZ.value_or(wp.height));
    }
    // Comes after the resize, so the size handed over with the origin is already the new one.
    if (setup.stockOrigin) {
        const MillingWorkpiece& wp = state.workpiece();
        state.stock().applyStock(wp.width, wp.depth, wp.height, setup.stockOrigin->x, setup.stockOrigin->y,
                                 setup.stockOrigin->z);
    }
    if (setup.workZero)
        state.stock().setWorkZero(*setup.workZero);
    if (setup.material)
        state.stock().setMaterial(*setup.material);
    if (setup.viseType)
        state.stock().setViseType(*setup.viseType);
    if (setup.jawHeight)
        state.stock().setViseJawHeight(*setup.jawHeight);
    if (setup.tools) {
        for (const MillingTool& t : state.toolManager().tools())
            state.toolManager().removeTool(t.number);
        for (const MillingTool& t : *setup.tools)
            state.toolManager().upsertTool(t);
    }
    // Written after the stock, work zero, vise and tools, so the typed vectors stand whatever
    // those calls do to the offsets. The active offset is chosen after that, and the start
    // position below is measured from it.
    for (const auto& [index, vector] : setup.workOffsets)
        state.placement().setWorkOffset(index, vector.x, vector.y, vector.z);
    if (setup.activeWorkOffset)
        state.workOffsets().setActive(*setup.activeWorkOffset);
    state.clearCuts();

    MillRunReport report;
    {
        // Taken before the runner exists, so this is the position before any motion. A tool at
        // machine X 150 under an offset of X 100 is reported at X 50.
        const Point3 o = state.workOffsets().active().vector;
        const ToolPose& pose = state.toolPosition();
        report.start = {pose.x - o.x, pose.y - o.y, pose.z - o.z, pose.a, pose.b};
        report.toolChangeZ = state.machineConfig().travelZ - o.z;
    }
    MillingProgramRunner runner(clock, createMillingInterpreter(options.dialect));
    runner.attach(state);

    // The engine's and the runner's debug lines: wanted only for the action log.
    std::vector<std::string>* actions = options.actionLog;
    // With no action log the lines are discarded instead of reaching the normal log output. With
    // one, each line is copied into a string, because the view need not outlive the call.
    core::ScopedLogSink sink(
        actions ? core::LogSink([actions](std::string_view line) { actions->emplace_back(line); })
                : core::LogSink(&core::discardLog));
    if (actions)
        runner.log = [actions](std::string_view line) { actions->emplace_back(line); };

    // Set before the program is loaded, so an alarm raised while loading would be recorded too.
    // Errors and warnings go to separate lists.
    runner.onAlarm = [&report](const MillingAlarm& alarm, std::optional<int> line) {
        MillRunAlarm entry{alarm.code, line, alarm.message};
        (alarm.isError() ? report.alarms : report.warnings).push_back(std::move(entry));
    };
    // The path starts where the first move ends: the pieces of the first
    // line that moves only carry that end point forward.
    std::optional<int> firstMoveLine;
    std::optional<MillRunPoint> firstMoveEnd;
    auto include = [&report](const MillRunPoint& p) { widenExtents(report.min, report.max, p); };
    runner.onSegments = [&](std::span<const MillingMotionSegment> pieces) {
        // Read again for each batch, since the active offset may have changed since the run began.
        const Point3 o = state.workOffsets().active().vector;
        const int line = runner.modal().lineIndex;
        if (!firstMoveLine)
            firstMoveLine = line;
        for (const MillingMotionSegment& s : pieces) {
            const MillRunPoint p{s.x - o.x, s.y - o.y, s.z - o.z, 0.0, 0.0};
            // Once the box exists this test is false, so a program that comes back to its first
            // moving line has those pieces counted.
            if (!report.min && line == *firstMoveLine) {
                firstMoveEnd = p;
                continue;
            }
            if (!report.min && firstMoveEnd)
                include(*firstMoveEnd);
            include(p);
        }
    };

    // A program written for another control is refused on load, as MEM refuses it.
    if (const char* key = wrongDialectKey(options.dialect, std::string_view(options.programText))) {
        // This alarm does not come through the runner's callback, so it is recorded twice by hand:
        // on the machine status, which decides the final status below, and in the report's list.
        // It has no line number because no line was run.
        const MillingAlarm alarm = MillingAlarm::error("PS0600", state.services().text(key));
        state.machineStatus().raiseAlarm(alarm);
        report.alarms.push_back({alarm.code, std::nullopt, alarm.message});
    } else {
        runner.load(options.programText);
    }
    const std::int64_t startMs = clock.monotonicMs();
    runner.start();
    std::int64_t ticks = 0;
    // Stops when the runner leaves the running state or after maxSteps ticks. A run cut off by the
    // limit, with no error alarm and no program end, is reported as "paused".
    while (runner.state() == cnc::ExecutionState::running && ticks < options.maxSteps) {
        // Moves at once: the line's pieces are all completed before the tick
        // that would animate them, so each line still takes one tick.
        if (!options.animate && runner.pendingSegmentCount() > 0)
            runner.flushMotion();
        clock.advance(core::Milliseconds(MillingProgramRunner::kTickMs));
        ++ticks;
    }
    // Covers a program in which only one line moved: no later line came to add its end point, so
    // it is added here and the box is that single point.
    if (!report.min && firstMoveEnd)
        include(*firstMoveEnd);
    report.simulatedMs = clock.monotonicMs() - startMs;
    report.blocks = runner.executedBlocks();
    const bool ended = runner.programEnds() > 0;
    // The order matters: an error alarm outranks a program end, so a run that reached its end with
    // an error alarm standing is not called completed.
    if (state.machineStatus().hasErrorAlarm())
        report.status = "alarm";
    else if (ended)
        report.status = "completed";
    else
        report.status = "paused";

    const Point3 o = state.workOffsets().active().vector;
    const ToolPose& pose = state.toolPosition();
    report.final = {pose.x - o.x, pose.y - o.y, pose.z - o.z, state.axes().a(), state.axes().b()};

    const HeightMap& map = state.workpiece().heightMap();
    // For an empty range both iterators equal end() and must not be dereferenced; the top of the
    // map is then used for both heights.
    const auto [lo, hi] = std::minmax_element(map.heights().begin(), map.heights().end());
    report.stockMinZ = lo == map.heights().end() ? map.topZ() : *lo;
    report.stockMaxZ = hi == map.heights().end() ? map.topZ() : *hi;
    report.removedMm3 = map.removedVolume();
    if (options.heightMapCsv) {
        std::ostringstream out;
        // Fixes the decimal point whatever the global locale is. A locale that writes 0,5 or
        // groups thousands with commas would break the columns.
        out.imbue(std::locale::classic());
        for (int j = 0; j < map.ny(); ++j)
            for (int i = 0; i < map.nx(); ++i)
                out << rounded(map.ox() + (i + 0.5) * map.step()) << ','
                    << rounded(map.oy() + (j + 0.5) * map.step()) << ',' << rounded(map.cell(i, j)) << '\n';
        *options.heightMapCsv = out.str();
    }
    return report;
}

// The ordered JSON type keeps keys in the order they are assigned here, so the same report gives
// the same text.
nlohmann::ordered_json toJson(const MillRunReport& report)
{
    auto alarms = [](const std::vector<MillRunAlarm>& list) {
        auto out = nlohmann::ordered_json::array();
        for (const MillRunAlarm& a : list) {
            nlohmann::ordered_json entry;
            entry["code"] = a.code;
            // An alarm without a line gets an explicit null, so the key is present in each entry.
            entry["line"] = a.line ? nlohmann::ordered_json(*a.line) : nlohmann::ordered_json();
            entry["text"] = a.text;
            out.push_back(std::move(entry));
        }
        return out;
    };
    nlohmann::ordered_json j;
    j["status"] = report.status;
    j["alarms"] = alarms(report.alarms);
    j["warnings"] = alarms(report.warnings);
    j["blocks"] = report.blocks;
    j["simulated_ms"] = report.simulatedMs;
    j["final"] = {{"x", rounded(report.final.x)},
                  {"y", rounded(report.final.y)},
                  {"z", rounded(report.final.z)},
                  {"a", rounded(report.final.a)},
                  {"b", rounded(report.final.b)}};
    if (report.min && report.max) {
        // The inner pairs hold numbers, not a string key and a value, so the library builds them
        // as [min, max] arrays.
        j["extents"] = {{"x", {rounded(report.min->x), rounded(report.max->x)}},
                        {"y", {rounded(report.min->y), rounded(report.max->y)}},
                        {"z", {rounded(report.min->z), rounded(report.max->z)}}};
    } else {
        // No motion is written as null, which differs from a box of zero size around a single
        // point.
        j["extents"] = nullptr;
    }
    j["stock"] = {{"min_z", rounded(report.stockMinZ)},
                  {"max_z", rounded(report.stockMaxZ)},
                  {"removed_mm3", std::round(report.removedMm3 * 1000.0) / 1000.0}};
    return j;
}

}  // namespace dorvilex::milling
