/*
 * Runs a lathe program on a simulated machine from set-up to finish and reports how it ended,
 * where the tools went and what is left of the stock. A JSON set-up is checked first and becomes
 * options; the run then prepares the lathe, measures the stock, loads the program and advances a
 * manual clock step by step. Two trackers listen to the runner and gather each channel's extents
 * along the way. Removed material is the volume before the run minus the volume after, so the
 * first measure must come after the set-up and before any cutting. X values in the report are
 * diameters, while the lathe itself works in radii.
 */
#include "tools/lathe-run/LatheRun.h"

#include "app/core/base/NumberText.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/LatheStateMachine.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/stock/StockFeatures.h"
#include "app/lathe/stock/StockMaterialRemoval.h"
#include "tools/lathe-run/RecordingLatheMachine.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace dorvilex::lathe {

namespace {

// The views point at string literals, so they stay valid for good. The return after the switch
// covers a value outside the enumerators.
std::string_view statusName(ExecutionState state)
{
    switch (state) {
    case ExecutionState::idle:
        return "idle";
    case ExecutionState::loaded:
        return "loaded";
    case ExecutionState::running:
        return "running";
    case ExecutionState::paused:
        return "paused";
    case ExecutionState::completed:
        return "completed";
    }
    return "idle";
}

// Follows one channel's tool tip in program coordinates.
class ChannelTrack {
public:
    // The start is read here, so the work offset must already be final: a later change of offset
    // would look like a move.
    ChannelTrack(LatheState& lathe, int channel) : m_lathe(lathe), m_channel(channel) { m_start = current(); }

    void sample()
    {
        const LatheRunPosition p = current();
        // Nothing is recorded until the tip leaves its start, which keeps the home position out of
        // the extents. Starting at X200 Z100, samples X50 Z2 and X40 Z-10 give min X40 Z-10 and
        // max X50 Z2. Once moving, a return to the start does count.
        if (!m_moved) {
            if (p.x == m_start.x && p.z == m_start.z)
                return;
            m_moved = true;
            m_min = m_max = p;
            return;
        }
        // Each axis is taken by itself, so the corner of the two minima need not be a point the
        // tool ever visited.
        m_min = {std::min(m_min.x, p.x), std::min(m_min.z, p.z)};
        m_max = {std::max(m_max.x, p.x), std::max(m_max.z, p.z)};
    }

    // The final position is read live at the time of the call. The extents stay unset for a
    // channel that never moved, and toJson writes them as null.
    LatheRunChannel result() const
    {
        LatheRunChannel channel;
        channel.final = current();
        if (m_moved) {
            channel.min = m_min;
            channel.max = m_max;
        }
        return channel;
    }

private:
    // Gives X as a diameter: a tip 25 mm from the work zero reads X50. Although const, it may
    // switch the lathe's active channel for a moment, and puts it back before returning.
    LatheRunPosition current() const
    {
        const int previous = m_lathe.activeChannel();
        // Channel 1 while it is the active one, as after every step: read
        // straight from its rig, with no channel switch and no slide to sync.
        if (m_channel == 1 && previous == 1) {
            const ChannelRig& rig = m_lathe.rig(1);
            const LatheTool& tool = rig.currentTool();
            const Point3& offset = rig.workOffsets.active().offset;
            return {2.0 * (rig.toolPosition.x + tool.tipDx() - offset.x),
                    rig.toolPosition.z + tool.tipDz() - offset.z};
        }
        if (previous != m_channel)
            m_lathe.setActiveChannel(m_channel);
        const Point3 tip = m_lathe.toolTipPosition();
        // Copied by value while this tracker's channel is active, because the next step may switch
        // back to another one.
        const Point3 offset = m_lathe.activeWorkOffset().offset;
        if (previous != m_channel)
            m_lathe.setActiveChannel(previous);
        return {2.0 * (tip.x - offset.x), tip.z - offset.z};
    }

    LatheState& m_lathe;
    int m_channel;
    // Serves only to detect the first move. The min and max below mean nothing until m_moved is
    // true.
    LatheRunPosition m_start;
    LatheRunPosition m_min;
    LatheRunPosition m_max;
    bool m_moved = false;
};

nlohmann::ordered_json alarmsJson(const std::vector<LatheRunAlarm>& alarms)
{
    auto list = nlohmann::ordered_json::array();
    for (const auto& a : alarms) {
        nlohmann::ordered_json entry;
        entry["code"] = a.code;
        // An alarm without a line keeps its key with a null value, so every entry has the same
        // three keys.
        entry["line"] = a.line ? nlohmann::ordered_json(*a.line) : nlohmann::ordered_json();
        entry["text"] = a.text;
        list.push_back(std::move(entry));
    }
    return list;
}

// The volume of revolution under a profile, exact for its straight pieces.
double volumeUnder(const std::vector<ProfilePoint>& profile)
{
    // Each piece is a cone frustum. A cylinder of radius 10 and length 20 adds 20 * 300 / 3 =
    // 2000, times pi about 6283 mm3. A step at one z adds nothing, and fewer than two points give
    // 0. The points must run in rising z, or a piece counts as negative.
    double v = 0.0;
    for (std::size_t i = 1; i < profile.size(); ++i) {
        const ProfilePoint& a = profile[i - 1];
        const ProfilePoint& b = profile[i];
        v += (b.z - a.z) * (a.r * a.r + a.r * b.r + b.r * b.r) / 3.0;
    }
    return std::numbers::pi * v;
}

// Only the two profiles count. Features held in their own lists, such as radial holes and face
// slots, are not subtracted here.
double stockVolume(const WorkpieceGeometry& g)
{
    return volumeUnder(g.outerProfile) - volumeUnder(g.innerProfile);
}

// Four decimals; never "-0.0".
double rounded(double v) { return std::round(v * 10000.0) / 10000.0 + 0.0; }

// Rounding to four decimals first turns a tiny negative such as -0.00001 into plain zero before it
// is formatted.
std::string num(double v, int decimals = 3) { return core::formatFixed(rounded(v), decimals); }

// Writes one text line per made feature, grouped by kind in a fixed order. programZ turns a Z
// along the stock into program Z. Radii are doubled, so a thread with radii 10 and 9 prints
// X20.000/18.000.
std::vector<std::string> madeLines(const WorkpieceGeometry& g, const std::function<double(double)>& programZ)
{
    std::vector<std::string> out;
    for (const StockThread& t : g.threads)
        out.push_back(std::string("made thread ") + (t.isExternal ? "external" : "internal") + " Z"
                      + num(programZ(t.zEnd)) + " to Z" + num(programZ(t.zStart)) + " pitch " + num(t.pitch)
                      + " depth " + num(t.depth) + " X" + num(2.0 * t.majorRadius) + "/"
                      + num(2.0 * t.minorRadius));
    for (const RadialHole& h : g.radialHoles)
        out.push_back("made radial hole Z" + num(programZ(h.z)) + " C" + num(h.angle, 1) + " diameter "
                      + num(h.diameter) + " depth " + num(h.depth) + " pitch " + num(h.pitch) + " centre "
                      + num(h.centreDiameter));
    for (const FaceHole& h : g.faceHoles)
        out.push_back("made face hole X" + num(2.0 * h.radius) + " C" + num(h.angle, 1) + " diameter "
                      + num(h.diameter) + " depth " + num(h.depth) + " pitch " + num(h.pitch) + " centre "
                      + num(h.centreDiameter));
    // A slot must hold at least one point, since its first and last are read directly. Here a
    // point is Z, then angle.
    for (const RadialSlot& s : g.radialSlots)
        out.push_back("made radial slot Z" + num(programZ(s.points.front()[0])) + " C"
                      + num(s.points.front()[1], 1) + " to Z" + num(programZ(s.points.back()[0])) + " C"
                      + num(s.points.back()[1], 1) + " width " + num(s.width) + " points "
                      + std::to_string(s.points.size()));
    // Shared by face slots and rim notches, whose points are X, Y and depth. X is printed as
    // stored, not doubled, and the depth given is the deepest of all points.
    auto facePath = [&out](const char* what, const FaceSlot& s) {
        double depth = 0.0;
        for (const auto& p : s.points)
            depth = std::max(depth, p[2]);
        out.push_back(std::string("made ") + what + " X" + num(s.points.front()[0]) + " Y"
                      + num(s.points.front()[1]) + " to X" + num(s.points.back()[0]) + " Y"
                      + num(s.points.back()[1]) + " width " + num(s.width) + " depth " + num(depth)
                      + " points " + std::to_string(s.points.size()));
    };
    for (const FaceSlot& s : g.faceSlots)
        facePath("face slot", s);
    for (const FaceSlot& s : g.rimNotches)
        facePath("rim notch", s);
    for (const FaceSweep& s : g.faceSweeps)
        out.push_back("made face sweep C" + num(s.points.front()[0], 1) + " to C" + num(s.points.back()[0], 1)
                      + " width " + num(s.width) + " points " + std::to_string(s.points.size()));
    return out;
}

LatheRunStock stockReport(LatheState& lathe, double initialVolume)
{
    const ChannelRig& rig = lathe.rig(1);
    const WorkpieceGeometry& g = rig.workpiece();
    const double offsetZ = rig.activeWorkOffset().offset.z;
    LatheRunStock stock;
    // One sample every 0.5 mm, the count rounded to the nearest step. Length 10.3 gives 21 steps,
    // the last pulled back to 10.3 by the min below; length 10.2 gives 20, ending at 10.0. The
    // loop's cap bounds the size of the report for a huge length.
    const long count = std::lround(std::max(0.0, g.length) / 0.5);
    for (long j = 0; j <= count && j <= 100000; ++j) {
        const double z = std::min(j * 0.5, g.length);
        // Stock z runs the opposite way to machine Z unless the work zero frame is on. With the
        // frame, z 10, long offset 80, workpiece offset 500 and work offset 500 give program Z 10
        // - 80 + 500 - 500 = -70. The lambda for madeLines below repeats this formula, and the two
        // must agree or features and samples would not line up.
        const double machineZ = rig.workZeroFrame ? z - rig.zLongOffset + rig.workpieceZOffset : -z;
        stock.samples.push_back(
            {rounded(machineZ - offsetZ), rounded(g.outerRadiusAt(z)), rounded(g.innerRadiusAt(z))});
    }
    stock.removedMm3 = rounded(initialVolume - stockVolume(g));
    stock.version = g.version;
    stock.features = stock::featuresJson(g);
    stock.made = madeLines(g, [&rig, offsetZ](double z) {
        return (rig.workZeroFrame ? z - rig.zLongOffset + rig.workpieceZOffset : -z) - offsetZ;
    });
    return stock;
}

// A missing key is no error: it returns true and leaves out as it was. False means error has been
// filled. Zero is refused, so a solid bar is given by leaving out the bore, not by a bore of 0.
bool readNumber(const nlohmann::ordered_json& j, const char* key, std::optional<double>& out,
                std::string& error)
{
    const auto it = j.find(key);
    if (it == j.end())
        return true;
    // The type test comes first because get<double> throws on a value that is not a number.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() <= 0.0
        || it->get<double>() > 10000.0) {
        error = std::string("stock ") + key + " must be a number of mm above 0 and at most 10000";
        return false;
    }
    out = it->get<double>();
    return true;
}

}  // namespace

// Measured the same way as in the report, so a value taken before cutting can be handed to
// partReport as initialVolume.
double partVolume(const LatheState& lathe) { return stockVolume(lathe.rig(1).workpiece()); }

LatheRunStock partReport(LatheState& lathe, double initialVolume)
{
    return stockReport(lathe, initialVolume);
}

// Every key is optional and unknown top-level keys are passed over. The first bad value fills
// error and drops the whole set-up, including tools already read.
std::optional<LatheRunSetup> latheRunSetupFromJson(const nlohmann::ordered_json& json, std::string& error)
{
    if (!json.is_object()) {
        error = "the set-up must be a JSON object";
        return std::nullopt;
    }
    LatheRunSetup setup;
    if (const auto it = json.find("stock"); it != json.end()) {
        if (!it->is_object()) {
            error = "stock must be an object with diameter and length";
            return std::nullopt;
        }
        if (!readNumber(*it, "diameter", setup.stockDiameter, error)
            || !readNumber(*it, "length", setup.stockLength, error)
            || !readNumber(*it, "bore", setup.stockBore, error))
            return std::nullopt;
        // A bore without a diameter is refused too: the diameter then counts as 0, and any
        // accepted bore is above that. A bore equal to the diameter also fails.
        if (setup.stockBore && *setup.stockBore >= setup.stockDiameter.value_or(0.0)) {
            error = "stock bore must be under the stock diameter";
            return std::nullopt;
        }
    }
    if (const auto it = json.find("workFrame"); it != json.end()) {
        if (!it->is_boolean()) {
            error = "workFrame must be true or false";
            return std::nullopt;
        }
        setup.workFrame = it->get<bool>();
    }
    if (const auto it = json.find("faceAllowance"); it != json.end()) {
        // Relies on workFrame having been read just above. Unlike the stock sizes, 0 is allowed,
        // but even 0 needs the frame.
        if (!setup.workFrame || !it->is_number() || !std::isfinite(it->get<double>())
            || it->get<double>() < 0.0 || it->get<double>() > 100.0) {
            error = "faceAllowance must be a number of mm from 0 to 100, with workFrame";
            return std::nullopt;
        }
        setup.faceAllowance = it->get<double>();
    }
    if (const auto it = json.find("tools"); it != json.end()) {
        if (!it->is_array() || it->size() > static_cast<std::size_t>(Turret::kMaxTools)) {
            error = "tools must be a list of at most 99 tool records";
            return std::nullopt;
        }
        for (const auto& t : *it) {
            if (!t.is_object()) {
                error = "every tool must be an object";
                return std::nullopt;
            }
            // A setup's tool lists only what differs from the default roughing tool.
            auto record = LatheTool::defaultRoughing(LatheText{}).toJson();
            // Taken out so the default tool's mount offsets never reach the record; they are there
            // only if the set-up gives them.
            record.erase("mountOffsets");
            // Replaces whole top-level values: a nested object in the set-up takes the place of
            // the default one and is not merged with it.
            record.update(t);
            try {
                setup.tools.push_back(LatheTool::fromJson(record));
            } catch (const std::exception& e) {
                error = std::string("a tool record cannot be read: ") + e.what();
                return std::nullopt;
            }
        }
    }
    if (const auto it = json.find("dialect"); it != json.end()) {
        // A value that is not a string ends in the same error as an unknown name.
        setup.dialect = it->is_string() ? engineDialectFromName(it->get<std::string>()) : std::nullopt;
        if (!setup.dialect) {
            error = "dialect must be the name of a program dialect";
            return std::nullopt;
        }
    }
    return setup;
}

LatheRunReport runLatheProgram(const LatheRunOptions& options)
{
    // Declared before the lathe and the runner that are built on it, so it is destroyed after
    // them.
    core::ManualScheduler scheduler;
    LatheState lathe(scheduler);
    stock::installStockModel(lathe);
    // The texts are read where they are: a copy of a long program costs
    // more than parsing it.
    const std::string* channel1Text = &options.channel1Text;
    const std::string* channel2Text = &options.channel2Text;
    // Lives outside the branch because the text pointers may aim into it until the runner loads
    // them.
    ChannelTexts prepared;
    // A prepare callback replaces the whole set-up branch: stock, frame, tools, demo and example
    // are then ignored. Only the dialect of the set-up still applies.
    if (options.prepare) {
        prepared = options.prepare(lathe);
        channel1Text = &prepared.channel1;
        channel2Text = &prepared.channel2;
    } else {
        // The operator's set-up before a run: stock, frame and tools, the part clamped.
        const LatheRunSetup& setup = options.setup;
        if (setup.stockDiameter || setup.stockLength) {
            // Fills in whichever size was not given. A length alone keeps the current diameter,
            // and a bore with neither size has no effect.
            const WorkpieceGeometry& current = lathe.rig(1).workpiece();
            WorkpieceOptions tube;
            tube.isTubolare = setup.stockBore.has_value();
            tube.innerDiameter = setup.stockBore.value_or(0.0);
            lathe.mounting.setWorkpiece(setup.stockDiameter.value_or(2.0 * current.firstOuterRadius(50.0)),
                                        setup.stockLength.value_or(current.length), tube);
        }
        if (setup.workFrame) {
            // As the lathe workspace opens it: the tools' home lies beyond the
            // free face, G54 on the face.
            lathe.workZero.enableWorkZeroFrame(1, 1591.0);
            lathe.workZero.seatWorkOffsetOnFace();
            // Must follow the seating on the face, which it corrects. With the face at 200 and an
            // allowance of 2, G54 becomes 198 and the raw face reads Z2, leaving 2 mm to face off.
            if (setup.faceAllowance > 0.0) {
                WorkOffsetTable& offsets = lathe.rig(1).workOffsets;
                Point3 g54 = offsets.active().offset;
                g54.z -= setup.faceAllowance;
                offsets.setOffsetAt(offsets.activeIndex(), g54);
            }
        }
        for (const LatheTool& tool : setup.tools)
            lathe.toolTable.turret(1).addTool(tool);
        lathe.mounting.clampChuck(true);
        if (options.demo) {
            loadDemo(lathe, *options.demo == LatheRunDemo::twoChannel, false);
            // One given text is enough to replace both demo programs, even if the other channel is
            // then empty.
            if (options.channel1Text.empty() && options.channel2Text.empty()) {
                channel1Text = &lathe.programText(1);
                channel2Text = &lathe.programText(2);
            }
        }
        if (const auto example = exampleSetup(options.example, lathe.text())) {
            const std::string_view file = options.example;
            // The last argument is the file name without its extension: "part.nc" becomes "part",
            // and a name with no dot stays whole. Coming after the demo, the example decides which
            // texts are run.
            loadExampleSetup(lathe, *example, *channel1Text, *channel2Text,
                             std::string(file.substr(0, file.rfind('.'))));
            channel1Text = &lathe.programText(1);
            channel2Text = &lathe.programText(2);
        }
    }
    // Taken once the stock is final and before anything cuts, or the set-up's own changes would
    // count as removed material.
    const double initialVolume = stockVolume(lathe.rig(1).workpiece());
    // The option wins over the set-up. With neither, the lathe keeps the dialect it has.
    if (const auto dialect = options.dialect ? options.dialect : options.setup.dialect)
        lathe.config.setProgramDialect(dialect);

    LatheStateMachine machine(lathe);
    std::unique_ptr<RecordingLatheMachine> recorder;
    // Declared after the machine and the recorder it may be attached to, so it goes away before
    // them.
    ProgramRunner runner(scheduler);
    if (options.actionLog) {
        recorder = std::make_unique<RecordingLatheMachine>(machine, *options.actionLog);
        runner.attach(lathe, *recorder);
    } else {
        runner.attach(lathe, machine);
    }
    runner.setMovesAtOnce(!options.animate);
    // X is given as a diameter and halved: 40 becomes 20. It is set on the machine itself, so the
    // recorder does not see it, and before the trackers, whose start depends on it.
    if (options.workOffsetG54)
        machine.setWorkOffset(1, 1, {options.workOffsetG54->x / 2.0, 0.0, options.workOffsetG54->z});

    ChannelTrack track1(lathe, 1);
    ChannelTrack track2(lathe, 2);
    core::Subscription sampling;

    LatheRunReport report;
    runner.load(*channel1Text, *channel2Text);
    // Known only after the load. It spares a one-channel run the channel switch that sampling
    // channel 2 needs.
    const bool twoChannels = !runner.program(2).empty();
    // One pointer captured: the listener is copied at every notification,
    // and a larger capture would be copied to the heap each step.
    struct Tracks {
        ChannelTrack& first;
        ChannelTrack& second;
        bool both;
        void sample()
        {
            first.sample();
            if (both)
                second.sample();
        }
    } tracks{track1, track2, twoChannels};
    // Subscribed after the load, so only notifications from here on are sampled.
    sampling = core::Subscription(runner, [t = &tracks] { t->sample(); });
    // If the load leaves any other state, no step is run, yet the report below is still filled
    // with status and alarms.
    if (runner.state() == ExecutionState::loaded) {
        runner.start();
        // Only clock advances count as steps. A pause without an error alarm is resumed at once,
        // as no operator is there to do it; a pause with one ends the loop, as does any other
        // state.
        while (report.steps < options.maxSteps) {
            if (runner.state() == ExecutionState::running) {
                scheduler.advance(core::Milliseconds(ProgramRunner::kStepPeriodMs));
                ++report.steps;
            } else if (runner.state() == ExecutionState::paused && !lathe.status.hasErrorAlarm()) {
                runner.start();
            } else {
                break;
            }
        }
    }

    // A run cut off by maxSteps is reported as "running".
    report.status = std::string(statusName(runner.state()));
    for (const LatheAlarm& alarm : lathe.status.alarms()) {
        LatheRunAlarm entry{std::string(valueName(alarm.code)), alarm.line, alarm.toDisplayString()};
        (alarm.isError() ? report.alarms : report.warnings).push_back(std::move(entry));
    }
    report.blocks = runner.executedBlocks();
    report.simulatedMs = scheduler.monotonicMs();
    report.channels.push_back(track1.result());
    // Channel 1 is always listed, channel 2 only when it has a program, so the list holds one or
    // two entries.
    if (!runner.program(2).empty())
        report.channels.push_back(track2.result());
    report.pieces1 = lathe.status.pieceCount(1);
    report.pieces2 = lathe.status.pieceCount(2);
    report.pieces = report.pieces1 + report.pieces2;
    report.partOnSubSpindle
        = lathe.subSpindleSide().partTransferred() || lathe.subSpindleSide().handOverDone();
    report.stock = stockReport(lathe, initialVolume);
    // Called last, with the report already filled: whatever it changes on the lathe does not show
    // in the result.
    if (options.inspect)
        options.inspect(lathe);
    return report;
}

// Keys come out in the order they are assigned here, because ordered_json keeps insertion order.
nlohmann::ordered_json toJson(const LatheRunReport& report)
{
    nlohmann::ordered_json json;
    json["status"] = report.status;
    json["alarms"] = alarmsJson(report.alarms);
    json["warnings"] = alarmsJson(report.warnings);
    json["blocks"] = report.blocks;
    json["simulated_ms"] = report.simulatedMs;
    auto channels = nlohmann::ordered_json::array();
    for (const auto& c : report.channels) {
        nlohmann::ordered_json channel;
        channel["final"] = {{"x", c.final.x}, {"z", c.final.z}};
        if (c.min && c.max) {
            // Each axis becomes a [min, max] pair, for example x [40, 50] and z [-10, 2].
            channel["extents"] = {{"x", {c.min->x, c.max->x}}, {"z", {c.min->z, c.max->z}}};
        } else {
            channel["extents"] = nullptr;
        }
        channels.push_back(std::move(channel));
    }
    json["channels"] = std::move(channels);
    json["pieces"] = report.pieces;
    nlohmann::ordered_json stock;
    auto samples = nlohmann::ordered_json::array();
    for (const auto& s : report.stock.samples)
        samples.push_back({{"z", s.z}, {"outer", s.outer}, {"inner", s.inner}});
    stock["samples"] = std::move(samples);
    stock["removed_mm3"] = report.stock.removedMm3;
    stock["version"] = report.stock.version;
    stock["features"] = report.stock.features;
    stock["made"] = report.stock.made;
    json["stock"] = std::move(stock);
    // An array with channel 1 first; "pieces" above is the sum of the two.
    json["pieces_by_channel"] = {report.pieces1, report.pieces2};
    json["part_on_sub_spindle"] = report.partOnSubSpindle;
    return json;
}

}  // namespace dorvilex::lathe
