/*
 * Holds the state and geometry of the mill's set-up: tool table and carousel, spindle, coolant,
 * vise and work offsets. Records are read from JSON through a strict reader that fills absent
 * optional fields with defaults. The geometry functions turn a tool record into viewer data, a
 * removal envelope or a cutter profile. The tool, spindle and coolant setters change their fields
 * first and notify last, so a listener reads the finished state; vise and offsets are plain values
 * that notify nobody. A tool change takes two calls: prepareTool notes the number, loadPendingTool
 * then moves tools between carousel and spindle.
 */
#include "app/milling/machine/MillingTooling.h"

#include "app/cnc/store/JsonRead.h"
#include "app/cnc/store/StrictJson.h"
#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace dorvilex::milling {

using Json = nlohmann::ordered_json;
using cnc::json::StrictReader;

// --- tools -------------------------------------------------------------------

Json MillingTool::toJson() const
{
    // The type is stored as its index, so the order of MillingToolType is part of the saved
    // format: reordering it would turn saved tools into other types.
    return Json{{"number", number},
                {"description", description},
                {"type", static_cast<int>(type)},
                {"diameter", diameter},
                {"length", length},
                {"offsetZ", offsetZ},
                {"offsetRadius", offsetRadius},
                {"flutes", flutes},
                {"cornerRadius", cornerRadius},
                {"tipAngle", tipAngle},
                {"fluteLength", fluteLength},
                {"shankDiameter", shankDiameter},
                {"segmentRadius", segmentRadius}};
}

MillingTool MillingTool::fromJson(const Json& j, const std::string& where)
{
    const StrictReader r(j, where);
    MillingTool t;
    const auto number = r.whole("number");
    // fail() has to leave by exception, because the number is dereferenced right after it.
    if (!number)
        r.fail("number", "present");
    t.number = *number;
    t.description = r.text("description").value_or("");
    // The index is bounded by the type count, so the cast cannot leave the enum; a record without
    // a type becomes an end mill, index 0.
    t.type = static_cast<MillingToolType>(r.index("type", kMillingToolTypeCount).value_or(0));
    // The fallbacks from here on repeat the member defaults of MillingTool; change both together,
    // or a sparse record and a new tool will differ.
    t.diameter = r.number("diameter").value_or(10.0);
    t.length = r.number("length").value_or(75.0);
    t.offsetZ = r.number("offsetZ").value_or(0.0);
    t.offsetRadius = r.number("offsetRadius").value_or(0.0);
    t.flutes = r.whole("flutes").value_or(4);
    t.cornerRadius = r.number("cornerRadius").value_or(0.0);
    t.tipAngle = r.number("tipAngle").value_or(0.0);
    // Zero means "not given" for this length: envelopeHeight then estimates one, and the viewer
    // data omits it.
    t.fluteLength = r.number("fluteLength").value_or(0.0);
    t.shankDiameter = r.number("shankDiameter").value_or(0.0);
    t.segmentRadius = r.number("segmentRadius").value_or(0.0);
    return t;
}

std::vector<MillingTool> defaultMillingTools()
{
    // Fields the lambda does not set, such as corner radius and tip angle, keep the defaults of
    // the struct.
    auto tool
        = [](int n, const char* name, MillingToolType type, double d, double l, int flutes, double flute) {
              MillingTool t;
              t.number = n;
              t.description = name;
              t.type = type;
              t.diameter = d;
              t.length = l;
              t.flutes = flutes;
              t.fluteLength = flute;
              return t;
          };
    // The face mill has no flute length, so envelopeHeight gives it 0.55 * 60 = 33 mm; the other
    // two use their 30 and 25 mm.
    return {tool(1, "Spianare D50", MillingToolType::faceMill, 50, 60, 5, 0),
            tool(2, "Candela D12", MillingToolType::endMill, 12, 80, 4, 30),
            tool(3, "Sferica D10", MillingToolType::ballEndMill, 10, 75, 2, 25)};
}

Json millingToolForViewer(const MillingTool* tool)
{
    // Null is a normal input: activeTool() returns it for an empty spindle and for a number the
    // table does not hold.
    if (!tool)
        return Json{{"type", "none"}, {"diamMM", 0.0}, {"lengthMM", 0.0}};
    // A diameter or length that is not positive is replaced, so the drawn tool has a real size.
    // The comparison also catches NaN.
    Json j{{"type", std::string(valueName(tool->type))},
           {"diamMM", tool->diameter > 0.0 ? tool->diameter : 10.0},
           {"lengthMM", tool->length > 0.0 ? tool->length : 60.0},
           {"flutes", tool->flutes},
           {"cornerR", tool->cornerRadius}};
    // The remaining keys are sent only when positive; a missing key means the record gives no
    // value.
    if (tool->tipAngle > 0.0)
        j["cuspDeg"] = tool->tipAngle;
    if (tool->fluteLength > 0.0)
        j["utileMM"] = tool->fluteLength;
    if (tool->shankDiameter > 0.0)
        j["shankMM"] = tool->shankDiameter;
    if (tool->segmentRadius > 0.0)
        j["segR"] = tool->segmentRadius;
    return j;
}

double envelopeHeight(const MillingTool& tool)
{
    // A recorded flute length wins. Otherwise the height is estimated by type: a 100 mm drill
    // gives 60 mm, a 10 mm parabolic mill 40 mm, an end mill 75 mm long 41.25 mm.
    if (tool.fluteLength > 0.0)
        return tool.fluteLength;
    switch (tool.type) {
    case MillingToolType::drillBit:
        return 0.6 * tool.length;
    case MillingToolType::parabolicMill:
        return 4.0 * tool.diameter;
    default:
        return 0.55 * tool.length;
    }
}

cnc::ToolEnvelope toolEnvelopeFor(const MillingTool& tool)
{
    return cnc::ToolEnvelope(tool.diameter, tool.cornerRadius, envelopeHeight(tool), tool.segmentRadius);
}

// Expects r between 0 and radius. The envelope is read only for the parabolic mill and may be
// null; the other types are worked out from the plain dimensions.
double cutterProfileHeight(MillingToolType type, const cnc::ToolEnvelope* envelope, double r, double radius,
                           double cornerRadius, double tipAngle)
{
    // Takes the full tip angle and halves it: at r = 5 a 90° tip gives 5 mm, a 118° tip about 3
    // mm.
    auto cone = [r](double degrees) { return r / std::tan(degrees / 2.0 * std::numbers::pi / 180.0); };
    switch (type) {
    case MillingToolType::endMill: {
        // Flat up to radius - c, then a quarter circle. With radius 6, c = 1 and r = 5.6, dr is
        // 0.6 and the height 1 - 0.8 = 0.2 mm.
        const double c = cornerRadius;
        if (c <= 0.0 || r <= radius - c)
            return 0.0;
        const double dr = r - (radius - c);
        // Rounding at the outer edge can push the difference just below zero; without the max the
        // root would be NaN.
        return c - std::sqrt(std::max(c * c - dr * dr, 0.0));
    }
    case MillingToolType::ballEndMill:
        // With radius 5 and r = 3 the height is 5 - 4 = 1 mm.
        return radius - std::sqrt(std::max(radius * radius - r * r, 0.0));
    case MillingToolType::chamferMill:
        return cone(tipAngle > 0.0 ? tipAngle : 90.0);
    case MillingToolType::drillBit:
        return cone(tipAngle > 0.0 ? tipAngle : 118.0);
    case MillingToolType::parabolicMill:
        if (envelope)
            return envelope->heightAtRadius(r);
        // Without an envelope a stand-by one is built, 8 radii high. That equals the 4 diameters
        // envelopeHeight assumes for this type when no flute length is recorded.
        return cnc::ToolEnvelope(2.0 * radius, cornerRadius, 8.0 * radius).heightAtRadius(r);
    // The types not listed above count as flat across the whole radius.
    default:
        return 0.0;
    }
}

// --- tool manager -------------------------------------------------------------

std::array<int, MillingToolManager::kPocketCount + 1> MillingToolManager::initialPockets()
{
    std::array<int, kPocketCount + 1> p{};
    // Pocket p starts with tool p, so a new carousel is full and firstEmptyPocket() returns 0. The
    // numbers are set whether or not the table has such tools.
    for (int i = 0; i <= kPocketCount; ++i)
        p[static_cast<std::size_t>(i)] = i;
    return p;
}

// The pointer leads into m_tools: use it at once, since adding, removing or restoring tools can
// invalidate it. With duplicate numbers the first record wins.
const MillingTool* MillingToolManager::find(int number) const
{
    auto it = std::find_if(m_tools.begin(), m_tools.end(),
                           [number](const auto& t) { return t.number == number; });
    return it == m_tools.end() ? nullptr : &*it;
}

const MillingTool* MillingToolManager::activeTool() const
{
    // Number 0 stands for the empty spindle and is not looked up in the table.
    return m_activeToolNumber == 0 ? nullptr : find(m_activeToolNumber);
}

void MillingToolManager::upsertTool(const MillingTool& tool)
{
    std::erase_if(m_tools, [&](const MillingTool& t) { return t.number == tool.number; });
    m_tools.push_back(tool);
    // The stable sort keeps other duplicate numbers in their order, so find() goes on returning
    // the same record for them.
    std::stable_sort(m_tools.begin(), m_tools.end(),
                     [](const MillingTool& a, const MillingTool& b) { return a.number < b.number; });
    notifyListeners();
}

void MillingToolManager::saveTool(const MillingTool& tool)
{
    // Only the record find() would return is replaced and the table order stays; an unknown number
    // goes through upsertTool, which sorts.
    for (MillingTool& t : m_tools)
        if (t.number == tool.number) {
            t = tool;
            notifyListeners();
            return;
        }
    upsertTool(tool);
}

void MillingToolManager::removeTool(int number)
{
    std::erase_if(m_tools, [number](const MillingTool& t) { return t.number == number; });
    // Number and loaded flag are cleared together, so the spindle never reports a loaded tool
    // after its record is gone. A prepared tool stays prepared.
    if (m_activeToolNumber == number) {
        m_activeToolNumber = 0;
        m_toolLoaded = false;
    }
    notifyListeners();
}

void MillingToolManager::prepareTool(int n)
{
    // A second call before the tool change replaces the first. The number is not checked against
    // the table here; loadPendingTool sets the loaded flag from that lookup.
    m_nextTool = n;
    core::debugLog("🔧 T" + std::to_string(n) + " — utensile pronto per M6");
    notifyListeners();
}

std::optional<int> MillingToolManager::pocketOf(int n) const
{
    // Empty pockets hold 0, so a search for 0 would find an empty place instead of a tool.
    if (n <= 0)
        return std::nullopt;
    auto it = std::find(m_pockets.begin(), m_pockets.end(), n);
    if (it == m_pockets.end() || it == m_pockets.begin())
        return std::nullopt;
    return static_cast<int>(it - m_pockets.begin());
}

int MillingToolManager::firstEmptyPocket() const
{
    // Pockets count from 1, which leaves 0 free to say that none is empty.
    for (int p = 1; p <= kPocketCount; ++p)
        if (m_pockets[static_cast<std::size_t>(p)] == 0)
            return p;
    return 0;
}

// For a real tool this is its own pocket, or the first empty one if it sits in none. For n = 0,
// which unloads the spindle, the pocket with the spindle tool's own number is preferred: T7 goes
// to pocket 7 if that is empty, else to the first empty one.
int MillingToolManager::pocketForTool(int n) const
{
    if (n > 0) {
        if (const auto p = pocketOf(n))
            return *p;
        return firstEmptyPocket();
    }
    const int own = m_activeToolNumber;
    if (own >= 1 && own <= kPocketCount && m_pockets[static_cast<std::size_t>(own)] == 0)
        return own;
    return firstEmptyPocket();
}

void MillingToolManager::loadPendingTool(std::optional<int> pocket)
{
    if (m_breadcrumbs)
        m_breadcrumbs("setup.tool");
    // A prepared tool that is already in the spindle is dropped. Going on would write its number
    // into a pocket while it stays in the spindle.
    if (m_nextTool && *m_nextTool == m_activeToolNumber)
        m_nextTool.reset();
    if (m_nextTool) {
        const int prepared = *m_nextTool;
        // A pocket given by the caller takes precedence over the one the tool sits in.
        const int p = pocket.value_or(pocketForTool(prepared));
        if (p >= 1 && p <= kPocketCount) {
            const int held = m_pockets[static_cast<std::size_t>(p)];
            // The chosen pocket holds a third tool, which keeps its place; the spindle's tool goes
            // to the first empty pocket instead.
            if (held != 0 && held != prepared) {
                if (const int empty = firstEmptyPocket(); empty != 0)
                    m_pockets[static_cast<std::size_t>(empty)] = m_activeToolNumber;
            } else {
                // Plain exchange: with T5 in the spindle and T8 in pocket 8, pocket 8 now holds 5.
                // An empty spindle writes 0, which marks the pocket empty.
                m_pockets[static_cast<std::size_t>(p)] = m_activeToolNumber;
            }
            // The prepared tool may sit in a pocket other than the chosen one; that pocket is
            // emptied so the tool is not in carousel and spindle at once.
            if (const auto from = pocketOf(prepared); from && *from != p)
                m_pockets[static_cast<std::size_t>(*from)] = 0;
        }
        m_activeToolNumber = prepared;
        m_nextTool.reset();
    }
    // Worked out even when nothing was pending, so a tool change also picks up edits made to the
    // table since the last one.
    m_toolLoaded = find(m_activeToolNumber) != nullptr;
    core::debugLog("🔧 M6 — utensile T" + std::to_string(m_activeToolNumber) + " "
                   + (m_toolLoaded ? "caricato" : "non trovato in tabella"));
    notifyListeners();
}

// --- spindle and coolant --------------------------------------------------------

void MillingSpindleState::setSpeed(double rpm)
{
    // The limit applies to the programmed speed; the override is multiplied in later by
    // effectiveSpeed(), so 1000 rpm at 150 % reads as 1500.
    m_speed = std::clamp(rpm, 0.0, kMaxSpeed);
    notifyListeners();
}

void MillingSpindleState::startCW() { start(SpindleDirection::cw, "CW", "M3"); }

void MillingSpindleState::startCCW() { start(SpindleDirection::ccw, "CCW", "M4"); }

void MillingSpindleState::stop() { halt("⏹ Mandrino STOP (M5)"); }

void MillingSpindleState::orient() { halt("📐 Mandrino orientato (M19)"); }

void MillingSpindleState::start(SpindleDirection direction, const char* name, const char* code)
{
    m_running = true;
    m_direction = direction;
    core::debugLog("🔄 Mandrino " + std::string(name) + " — " + core::formatFixed(m_speed, 0) + " RPM (" + code
                   + ")");
    notifyListeners();
}

// Speed and direction are kept, so the next start turns at the last speed set. Stop and orient
// leave the same state and differ only in the log.
void MillingSpindleState::halt(const char* logLine)
{
    m_running = false;
    core::debugLog(logLine);
    notifyListeners();
}

void MillingSpindleState::setGear(int n)
{
    // Gears outside 1 to 4 go to the nearest one: 0 becomes 1, 9 becomes 4.
    m_gear = std::clamp(n, 1, 4);
    core::debugLog("⚙️ Gamma mandrino: " + std::to_string(m_gear));
    notifyListeners();
}

// NaN would pass a clamp unchanged; an override that is not a number is no override.
static double clampPercent(double v, double max) { return std::isnan(v) ? 100.0 : std::clamp(v, 0.0, max); }

void MillingSpindleState::setSpindleOverride(double v)
{
    setOverride(m_spindleOverride, v, kMaxSpindleOverride);
}

void MillingSpindleState::setFeedOverride(double v) { setOverride(m_feedOverride, v, kMaxFeedOverride); }

void MillingSpindleState::setRapidOverride(double v) { setOverride(m_rapidOverride, v, kMaxRapidOverride); }

void MillingSpindleState::setOverride(double& dial, double v, double max)
{
    dial = clampPercent(v, max);
    notifyListeners();
}

void MillingSpindleState::setFeedRate(double f)
{
    // A NaN feed becomes 0, no feed, whereas a NaN override becomes 100 %.
    m_feedRate = std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 100000.0);
    notifyListeners();
}

void MillingCoolantState::externalOn() { set(true, m_mist, "💧 Refrigerante esterno ON (M8)"); }

// The current mist state is passed back in, so only the external coolant stops; allOff() ends
// both.
void MillingCoolantState::externalOff() { set(false, m_mist, "💧 Refrigerante esterno OFF (M9)"); }

void MillingCoolantState::mistOn() { set(m_external, true, "💨 Refrigerante nebulizzato ON (M7)"); }

void MillingCoolantState::allOff() { set(false, false, "💧 Tutti refrigeranti OFF (M9)"); }

void MillingCoolantState::set(bool external, bool mist, const char* logLine)
{
    m_external = external;
    m_mist = mist;
    core::debugLog(logLine);
    notifyListeners();
}

// --- vise -------------------------------------------------------------------------

double MillingVise::seatHeightOf(MillingViseType type)
{
    // By MillingViseType: none, mechanical, pneumatic, hydraulic, magnetic,
    // wedge clamps, clamps, vacuum; the clamps hold the stock on the table.
    static constexpr double heights[] = {0.0, 60.0, 60.0, 65.0, 50.0, 0.0, 0.0, 20.0};
    // Adding a vise type without its height stops the build here instead of reading a wrong entry.
    static_assert(std::size(heights) == static_cast<std::size_t>(kMillingViseTypeCount),
                  "one height per vise type");
    const auto index = static_cast<std::size_t>(type);
    return index < std::size(heights) ? heights[index] : 0.0;
}

std::vector<Box3> MillingVise::collisionBoxes(double W, double D, double H, double ox, double oy,
                                              double oz) const
{
    // Centre of the stock in the plane; the vise and plate boxes are laid out around it.
    const double cx = ox + W / 2.0, cy = oy + D / 2.0;
    const double m = seatHeight();
    // The machine table's level: the stock's underside less the seat height, so oz = 0 on a
    // hydraulic vise gives -65.
    const double b = oz - m;
    switch (type) {
    case MillingViseType::mechanical:
    case MillingViseType::pneumatic:
    case MillingViseType::hydraulic: {
        // The jaws reach at least 20 mm past the stock on both sides: W = 100 gives 140, not the
        // default 125.
        const double w = std::max(jawWidth, W + 40.0);
        // The jaws stay 1 mm below the stock's top, so H = 20 cuts a 25 mm jaw to 19. They are
        // never under 2 mm, which takes over for stock thinner than 3 mm.
        const double j = std::clamp(std::min(jawHeight, H - 1.0), 2.0, 1e9);
        const double k = std::max(m - 12.0, 10.0);
        // Base body first, then the jaws on the +y and -y faces, each 22 mm thick and touching the
        // stock. The base is shifted 10 mm towards +y: for D = 80 it runs from cy - 87 to cy +
        // 107.
        return {
            {cx - (w + 30.0) / 2.0, cx + (w + 30.0) / 2.0, cy + 10.0 - (D + 114.0) / 2.0,
             cy + 10.0 + (D + 114.0) / 2.0, b, b + k},
            {cx - w / 2.0, cx + w / 2.0, cy + D / 2.0, cy + D / 2.0 + 22.0, b + k, oz + j},
            {cx - w / 2.0, cx + w / 2.0, cy - D / 2.0 - 22.0, cy - D / 2.0, b + k, oz + j},
        };
    }
    case MillingViseType::wedgeClamps: {
        // The wedges cover 60 % of the stock's height, at most 15 mm: H = 20 gives 12, H = 30
        // gives 15.
        const double c = std::min(0.6 * H, 15.0);
        return {{ox - 24.0, ox, cy - 15.0, cy + 15.0, b, b + c},
                {ox + W, ox + W + 24.0, cy - 15.0, cy + 15.0, b, b + c}};
    }
    case MillingViseType::clamps: {
        std::vector<Box3> boxes;
        // Two clamps at opposite corners, 14 mm inside the stock; s is the x direction pointing
        // away from it. With ox = 0 the first arm spans x from -42 to 28 and its post from -56 to
        // -36.
        for (const auto& [px, py, s] : {std::array<double, 3>{ox + 14.0, oy + 14.0, -1.0},
                                        std::array<double, 3>{ox + W - 14.0, oy + D - 14.0, 1.0}}) {
            boxes.push_back({px + 21.0 * s - 35.0, px + 21.0 * s + 35.0, py - 9.0, py + 9.0, oz + H - 12.0,
                             oz + H + 24.0});
            boxes.push_back({px + 60.0 * s - 10.0, px + 60.0 * s + 10.0, py - 10.0, py + 10.0, b, oz + H});
        }
        return boxes;
    }
    case MillingViseType::magnetic:
    case MillingViseType::vacuum:
        // A plate 40 mm wider than the stock on every side, ending at its underside, so it rises
        // nowhere beside the stock.
        return {{cx - (W + 80.0) / 2.0, cx + (W + 80.0) / 2.0, cy - (D + 80.0) / 2.0, cy + (D + 80.0) / 2.0,
                 b, oz}};
    case MillingViseType::none:
        break;
    }
    return {};
}

Json MillingVise::toJson() const
{
    // The type is saved by name, so the order of the vise types may change, but a renamed one
    // would read back as mechanical.
    return Json{{"type", std::string(valueName(type))}, {"jawWidth", jawWidth}, {"jawHeight", jawHeight}};
}

MillingVise MillingVise::fromJson(const Json& j)
{
    const StrictReader r(j, "vise");
    MillingVise v;
    // An unknown clamping reads as the mechanical vise rather than refusing the set-up.
    std::string name;
    cnc::json::read(j, "type", name);
    v.type = viseTypeFromName(name).value_or(MillingViseType::mechanical);
    v.jawWidth = r.number("jawWidth").value_or(125.0);
    v.jawHeight = r.number("jawHeight").value_or(25.0);
    return v;
}

// --- work offsets -------------------------------------------------------------------

Json MillingWorkOffset::toJson() const
{
    return Json{{"name", name}, {"code", code}, {"x", vector.x}, {"y", vector.y}, {"z", vector.z}};
}

MillingWorkOffset MillingWorkOffset::fromJson(const Json& j, const std::string& where)
{
    const StrictReader r(j, where);
    MillingWorkOffset o;
    const auto name = r.text("name");
    const auto code = r.whole("code");
    // Both fields are dereferenced below, which relies on fail() not returning; missing
    // coordinates simply count as 0.
    if (!name)
        r.fail("name", "present");
    if (!code)
        r.fail("code", "present");
    o.name = *name;
    o.code = *code;
    o.vector = {r.number("x").value_or(0.0), r.number("y").value_or(0.0), r.number("z").value_or(0.0)};
    return o;
}

std::array<MillingWorkOffset, MillingWorkOffsets::kStandardCount> MillingWorkOffsets::standard()
{
    std::array<MillingWorkOffset, kStandardCount> out;
    for (int i = 0; i < kStandardCount; ++i)
        out[static_cast<std::size_t>(i)] = {"G" + std::to_string(54 + i), 54 + i, {}};
    return out;
}

std::array<MillingWorkOffset, MillingWorkOffsets::kExtendedCount> MillingWorkOffsets::extendedOffsets()
{
    std::array<MillingWorkOffset, kExtendedCount> out;
    // P numbers start at 1 and array places at 0. The codes run from 5401 to 5448, apart from the
    // standard 54 to 59.
    for (int n = 1; n <= kExtendedCount; ++n)
        out[static_cast<std::size_t>(n - 1)] = {"G54.1 P" + std::to_string(n), 5400 + n, {}};
    return out;
}

const MillingWorkOffset& MillingWorkOffsets::active() const
{
    // An extended offset takes precedence over activeIndex. Both fields are public, so they are
    // checked here; setActiveOffset() must use the same test, or it would write another offset
    // than the one read.
    if (activeExt && *activeExt >= 1 && *activeExt <= kExtendedCount)
        return extended[static_cast<std::size_t>(*activeExt - 1)];
    return offsets[static_cast<std::size_t>(std::clamp(activeIndex, 0, kStandardCount - 1))];
}

void MillingWorkOffsets::setActive(int index)
{
    if (index < 0 || index >= kStandardCount)
        return;
    activeIndex = index;
    // Without this reset a selected extended offset would go on hiding the standard one.
    activeExt.reset();
}

void MillingWorkOffsets::setActiveOffset(const Point3& vector)
{
    if (activeExt && *activeExt >= 1 && *activeExt <= kExtendedCount)
        extended[static_cast<std::size_t>(*activeExt - 1)].vector = vector;
    else
        offsets[static_cast<std::size_t>(std::clamp(activeIndex, 0, kStandardCount - 1))].vector = vector;
}

bool MillingWorkOffsets::selectByCode(int code)
{
    for (int i = 0; i < kStandardCount; ++i)
        if (offsets[static_cast<std::size_t>(i)].code == code) {
            activeIndex = i;
            activeExt.reset();
            return true;
        }
    return false;
}

bool MillingWorkOffsets::selectExtended(int n)
{
    if (n < 1 || n > kExtendedCount)
        return false;
    // activeIndex is left alone, as it has no effect while an extended offset is active. A number
    // outside the range keeps the previous selection.
    activeExt = n;
    return true;
}

}  // namespace dorvilex::milling
