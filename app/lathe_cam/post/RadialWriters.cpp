/*
 * Reads radial holes and slots from JSON and writes the program sections that drill, tap and mill
 * them with a live tool while the C axis holds the part at each angle. Parsing has three outcomes:
 * an error, an empty optional for an entry with nothing to make, or a usable record. Both section
 * writers stop the main spindle, switch on the channel's C axis and feed per minute, and at the
 * end restore feed per revolution and release the axis. X is a diameter, so depths count twice in
 * it. A failure returns no partial section.
 */
#include "app/lathe_cam/post/RadialWriters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::lathe_cam {

namespace {

using Json = nlohmann::json;
using dialects::formatPostNumber;
using dialects::trimmedPostNumber;

constexpr int kMaxPasses = 200;
// The error messages spell out 72 in their text, so a change here has to be made there too.
constexpr std::size_t kMaxAngles = 72;

std::string num(double v) { return formatPostNumber(v); }
std::string trim(double v) { return trimmedPostNumber(v); }

void line(std::string& out, const std::string& text)
{
    out += text;
    out += '\n';
}

// A number where one is read; absent keeps the default, another kind is an error.
bool read(const Json& json, const char* key, double& out, std::string& error)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return true;
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        error = std::string("\"") + key + "\" is not a number";
        return false;
    }
    out = it->get<double>();
    return true;
}

// Entries that are not finite numbers are dropped without an error, unlike in read. A missing list
// comes back empty, which both parsers take as nothing to make.
std::vector<double> anglesOf(const Json& json)
{
    std::vector<double> out;
    const auto it = json.find("angles");
    if (it != json.end() && it->is_array())
        for (const Json& a : *it)
            if (a.is_number() && std::isfinite(a.get<double>()))
                out.push_back(a.get<double>());
    return out;
}

}  // namespace

core::Result<std::optional<RadialHole>> RadialHole::fromJson(const Json& json)
{
    using R = core::Result<std::optional<RadialHole>>;
    if (!json.is_object())
        return std::optional<RadialHole>();
    RadialHole h;
    std::string error;
    // The chain stops at the first value of the wrong kind, so the message names that key.
    if (!read(json, "z", h.z, error) || !read(json, "surfDiameter", h.surfDiameter, error)
        || !read(json, "d", h.diameter, error) || !read(json, "depth", h.depth, error)
        || !read(json, "pitch", h.pitch, error) || !read(json, "cskD", h.cskD, error)
        || !read(json, "cskAngle", h.cskAngle, error))
        return R::failure("radial hole: " + error);
    h.angles = anglesOf(json);
    // The type test goes first: json is const, and indexing it with a key that is absent is
    // undefined. A value that is not a boolean counts as false.
    h.through = json.value("through", Json()).is_boolean() && json["through"].get<bool>();
    if (const auto d = json.find("designation"); d != json.end() && d->is_string())
        h.designation = d->get<std::string>();
    if (h.angles.empty() || !(h.diameter > 0))
        return std::optional<RadialHole>();
    return std::optional<RadialHole>(h);
}

core::Result<std::optional<RadialSlot>> RadialSlot::fromJson(const Json& json)
{
    using R = core::Result<std::optional<RadialSlot>>;
    if (!json.is_object())
        return std::optional<RadialSlot>();
    RadialSlot s;
    double z1 = 0, z2 = 0;
    std::string error;
    if (!read(json, "z1", z1, error) || !read(json, "z2", z2, error) || !read(json, "w", s.width, error)
        || !read(json, "surfDiameter", s.surfDiameter, error) || !read(json, "depth", s.depth, error))
        return R::failure("radial slot: " + error);
    // z1 and z2 may come in either order; the rest of the code relies on zLow being below zHigh.
    s.zLow = std::min(z1, z2);
    s.zHigh = std::max(z1, z2);
    s.angles = anglesOf(json);
    s.across = json.value("kind", Json()).is_string() && json["kind"].get<std::string>() == "across";
    s.through = json.value("through", Json()).is_boolean() && json["through"].get<bool>();
    if (s.angles.empty() || !(s.width > 0) || s.zHigh - s.zLow < 1e-9)
        return std::optional<RadialSlot>();
    return std::optional<RadialSlot>(s);
}

core::Result<std::string> writeRadialHoles(const std::vector<RadialHole>& holes, const RadialHoleOptions& o,
                                           const dialects::PostBlockWriter& w)
{
    using R = core::Result<std::string>;
    std::string out;
    if (holes.empty())
        return out;
    const auto t = [&w](const char* it, const char* en) { return std::string(w.text(it, en)); };
    const bool two = o.channel == 2;
    line(out, w.comment(t("=== FORI RADIALI (MOTORIZZATO) ===", "=== RADIAL HOLES (LIVE TOOL) ===")));
    // With the main spindle stopped, a feed per revolution would not move the tool, hence the
    // switch to feed per minute before the first cut.
    line(out, w.spindleStop());
    line(out, two ? w.cAxis2On() : w.cAxis1On());
    line(out, w.feedPerMinute());
    // A quarter of the drilling speed, but at least 100: 2000 gives 500, 300 gives 100.
    const int tapRpm = std::max(100, o.liveToolRpm / 4);
    int j = 0;
    for (const RadialHole& h : holes) {
        ++j;
        if (h.angles.size() > kMaxAngles)
            return R::failure("radial hole " + std::to_string(j) + ": more than 72 angles");
        const std::string label = h.pitch > 0 ? h.designation : "D" + trim(h.diameter);
        const std::string depthText
            = h.through ? t("PASSANTE", "THROUGH") : t("PROF", "DEPTH") + " " + trim(h.depth);
        line(out, w.comment(t("FORO RADIALE", "RADIAL HOLE") + " " + std::to_string(j) + ": " + label + " "
                            + depthText + " Z" + trim(h.z) + " x" + std::to_string(h.angles.size())));
        // A threaded hole is drilled at its diameter less the pitch, so diameter 8 with pitch 1.25
        // takes a 6.75 drill. The floor of 0.5 keeps a coarse pitch on a small diameter from
        // giving zero or less.
        const double dd = h.pitch > 0 ? std::max(0.5, h.diameter - h.pitch) : h.diameter;
        const double pl = dd / 2 * 0.6009;
        const double safeX = h.surfDiameter + 4;
        // On a 40 surface, a 6 mm hole 10 deep has pl 1.803 and ends at X16.395. A through hole
        // runs over the centre into negative X, to X-45.605 here, so one angle pierces both walls.
        const double endX = h.through ? -(h.surfDiameter + 2 * pl + 2) : h.surfDiameter - 2 * (h.depth + pl);
        line(out, w.toolCall(o.drillTool, t("PUNTA RADIALE", "RADIAL DRILL") + " D" + trim(dd)));
        line(out, w.liveToolOn(o.liveToolRpm));
        line(out, w.coolantOn());
        const auto position = [&](double a) {
            line(out, "G0 C" + num(a) + " " + w.comment("POSIZ. ASSE C"));
            line(out, w.rapid(safeX, h.z));
        };
        for (const double a : h.angles) {
            position(a);
            line(out, "G01 X" + num(endX) + " F" + num(o.feed));
            // The drill must be out of the part before the next angle turns the C axis.
            line(out, "G00 X" + num(safeX));
        }
        if (dd < h.cskD) {
            // No countersink tool is set up: the drill would not make it.
            line(out,
                 w.comment(t("SVASATURA", "COUNTERSINK") + " D" + trim(h.cskD) + "x" + trim(h.cskAngle) + " "
                           + t("NON ESEGUITA: NESSUNO SVASATORE", "NOT MADE: NO COUNTERSINK TOOL")));
        }
        if (h.pitch > 0) {
            // A blind thread stops two pitches short of the drilled depth: depth 15 and pitch 1.25
            // on a 40 surface give td 12.5 and X15. A through thread gets td 42.5 and ends at
            // X-45, beyond the far wall.
            const double td = h.through ? h.surfDiameter + 2 * h.pitch : h.depth - 2 * h.pitch;
            const double tapEnd = h.surfDiameter - 2 * td;
            line(out, w.toolCall(o.tapTool >= 1 ? o.tapTool : o.drillTool,
                                 t("MASCHIO RADIALE", "RADIAL TAP") + " " + h.designation));
            // The main spindle stands still: the tap's feed is the live
            // tool's turns times the pitch, per minute; out on the live
            // tool's reverse.
            const double tapFeed = tapRpm * h.pitch;
            // At 500 rpm and pitch 1.25 the feed is 625 mm/min, in and out alike. The forward
            // start is repeated for each angle because the angle before it left the tool in
            // reverse.
            for (const double a : h.angles) {
                line(out, "G0 C" + num(a) + " " + w.comment("POSIZ. ASSE C"));
                line(out, w.liveToolOn(tapRpm));
                line(out, w.rapid(safeX, h.z));
                line(out, "G01 X" + num(tapEnd) + " F" + num(tapFeed));
                line(out, w.liveToolReverse(tapRpm));
                line(out, "G01 X" + num(safeX) + " F" + num(tapFeed));
            }
        }
        // Switched off after each hole; the next one starts its own tool and coolant again.
        line(out, w.coolantOff());
        line(out, w.liveToolOff());
    }
    line(out, w.feedPerRevolution());
    line(out, two ? w.cAxis2Off() : w.cAxis1Off());
    return out;
}

core::Result<std::string> writeRadialSlots(const std::vector<RadialSlot>& radialSlots,
                                           const RadialSlotOptions& o, const dialects::PostBlockWriter& w)
{
    using R = core::Result<std::string>;
    std::string out;
    if (radialSlots.empty())
        return out;
    const auto t = [&w](const char* it, const char* en) { return std::string(w.text(it, en)); };
    const bool two = o.channel == 2;
    line(out, w.comment(t("=== CAVE RADIALI (FRESA MOTORIZZATA) ===", "=== RADIAL SLOTS (LIVE MILL) ===")));
    line(out, w.spindleStop());
    line(out, two ? w.cAxis2On() : w.cAxis1On());
    line(out, w.feedPerMinute());
    // One mill cuts all the slots, so it is called and started once, ahead of the loop.
    line(out, w.toolCall(o.millTool, t("FRESA RADIALE", "RADIAL MILL")));
    line(out, w.liveToolOn(o.liveToolRpm));
    line(out, w.coolantOn());
    int j = 0;
    for (const RadialSlot& s : radialSlots) {
        ++j;
        // A through slot goes 1 mm past the far side: on a 40 surface cd is 41, and the last pass
        // lies at X-42.
        const double cd = s.through ? s.surfDiameter + 1 : s.depth;
        const double steps
            = o.depthPerPass > 0 && std::isfinite(o.depthPerPass) ? std::ceil(cd / o.depthPerPass) : 1;
        // A tiny step or a huge diameter from the page must not write
        // passes without end.
        if (!std::isfinite(steps) || steps > kMaxPasses || s.angles.size() > kMaxAngles)
            return R::failure("radial slot " + std::to_string(j) + ": more than " + std::to_string(kMaxPasses)
                              + " passes or 72 angles; raise the depth per pass");
        // The bounds test above has to come first, as converting an infinite or oversized double
        // to int is undefined. The minimum of 1 covers a depth of zero.
        const int n = std::max(1, static_cast<int>(steps));
        const double h = s.width / 2;
        const double safeX = s.surfDiameter + 4;
        // Puts the mill's centre beyond the part's radius by half the slot width plus 1 mm:
        // surface 40 and width 6 give Y24.
        const double outsideY = s.surfDiameter / 2 + h + 1;
        const std::string depthText
            = s.through ? t("PASSANTE", "THROUGH") : t("PROF", "DEPTH") + " " + trim(s.depth);
        line(out, w.comment((s.across ? t("CAVA TRASVERSALE", "CROSS SLOT") : t("CAVA", "SLOT")) + " "
                            + std::to_string(j) + ": " + t("LARGH", "WIDTH") + " " + trim(s.width) + " "
                            + depthText + " Z" + trim(s.zLow) + "/" + trim(s.zHigh) + " x"
                            + std::to_string(s.angles.size())));
        // Depth below the surface after pass l, with the last pass cut to what is left. Depth 5 in
        // steps of 2 gives 2, 4 and 5, which is X36, X32 and X30 on a 40 surface.
        const auto y = [&](int l) { return std::min(l * std::max(0.0, o.depthPerPass), cd); };
        for (const double a : s.angles) {
            line(out, "G0 C" + num(a) + " " + w.comment("POSIZ. ASSE C"));
            if (!s.across) {
                // The path stays half a width inside both ends, since the cutter's radius covers
                // the rest: a 6 wide slot from Z-10 to Z-30 runs from Z-13 to Z-27.
                line(out, w.rapid(safeX, s.zHigh - h));
                for (int l = 1; l <= n; ++l) {
                    line(out, "G01 X" + num(s.surfDiameter - 2 * y(l)) + " F" + num(o.feed));
                    // Odd passes run to the low end and even ones back, so each pass plunges where
                    // the last one stopped.
                    line(out, "G01 Z" + num(l % 2 == 1 ? s.zLow + h : s.zHigh - h) + " F" + num(o.feed));
                }
                line(out, "G00 X" + num(safeX));
                continue;
            }
            // Y moves out before X comes down, so each plunge happens beside the part and the cut
            // is made by the sweep across it.
            line(out, "G0 Y" + trim(outsideY) + " " + w.comment(t("FUORI DAL PEZZO", "OUTSIDE PART")));
            line(out, w.rapid(safeX, (s.zLow + s.zHigh) / 2));
            for (int l = 1; l <= n; ++l) {
                line(out, "G01 X" + num(s.surfDiameter - 2 * y(l)) + " F" + num(o.feed));
                line(out, "G1 Y" + trim(l % 2 == 1 ? -outsideY : outsideY) + " F" + trim(o.feed));
            }
            line(out, "G00 X" + num(safeX));
            // An odd number of passes ends on the negative side; an even number is already back on
            // the positive one.
            if (n % 2 == 1)
                line(out, "G0 Y" + trim(outsideY));
            // Slots along Z write no Y of their own, so Y has to be back at zero before the next
            // angle or slot.
            line(out, "G0 Y0.");
        }
    }
    line(out, w.coolantOff());
    line(out, w.liveToolOff());
    // The per-minute feed is undone here so that sections after this one find feed per revolution
    // again.
    line(out, w.feedPerRevolution());
    line(out, two ? w.cAxis2Off() : w.cAxis1Off());
    return out;
}

}  // namespace dorvilex::lathe_cam
