/*
 * Saves the machine state as a JSON map and restores it in two phases. MillingStateRestore first
 * decodes the whole map into its own fields, mostly optionals that stay empty where the map has
 * nothing usable, and its constructor is where bad values throw. applyTo then copies the fields
 * into the state in a fixed order, since later steps read what earlier ones set. restoreFromJson
 * runs both phases and holds the state's notifications back until the end.
 */
#include "app/cnc/store/StrictJson.h"
#include "app/milling/machine/MillingState.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace dorvilex::milling {

using Json = nlohmann::ordered_json;
using cnc::json::DecodeError;
using cnc::json::StrictReader;

Json MillingState::toJson() const
{
    // Starting from an explicit array keeps an empty table as []; a default Json would be null and
    // fail the reader's is_array test.
    Json tools = Json::array();
    for (const MillingTool& t : m_toolManager.toolTable())
        tools.push_back(t.toJson());
    Json pockets = Json::array();
    for (int p : m_toolManager.pockets())
        pockets.push_back(p);

    auto offsetJson = [](const MillingWorkOffset& o) { return o.toJson(); };
    Json offsets = Json::array();
    for (const MillingWorkOffset& o : m_workOffsets.offsets)
        offsets.push_back(offsetJson(o));
    Json extended = Json::array();
    for (const MillingWorkOffset& o : m_workOffsets.extended) {
        const Point3& v = o.vector;
        // Offsets at zero are left out. The reader places each entry by its code, so gaps in this
        // list do no harm.
        if (v.x * v.x + v.y * v.y + v.z * v.z > 0.0)
            extended.push_back(offsetJson(o));
    }
    Json workOffsets{{"offsets", std::move(offsets)}, {"extended", std::move(extended)}};
    if (m_workOffsets.activeExt)
        workOffsets["activeExt"] = *m_workOffsets.activeExt;
    workOffsets["activeIndex"] = m_workOffsets.activeIndex;

    // Main power, brand name, alarms, cycle timer and tool traces are not part of the map, so a
    // restore leaves them alone.
    Json j;
    j["spindle"] = Json{{"gear", m_spindle.gear()},
                        {"feedOverride", m_spindle.feedOverride()},
                        {"spindleOverride", m_spindle.spindleOverride()},
                        {"rapidOverride", m_spindle.rapidOverride()}};
    j["toolManager"] = std::move(tools);
    j["carousel"] = Json{{"pockets", std::move(pockets)}, {"active", m_toolManager.activeToolNumber()}};
    j["machineState"]
        = Json{{"pieceCount", m_status.pieceCount()}, {"totalWorkingTimeMs", m_status.totalWorkingTimeMs()}};
    j["workpiece"] = m_workpiece.toJson();
    j["vise"] = m_vise.toJson();
    j["workOffsets"] = std::move(workOffsets);
    j["machineConfig"] = m_config.toJson();
    // applyTo compares this number with 2 to decide whether the stock's Z origin must be
    // converted.
    j["frameVersion"] = 2;
    j["unitSystem"] = static_cast<int>(m_unitSystem);
    j["programCode"] = m_programCode;
    // A missing centre is written as null so that the key still exists: on restore, a present key
    // means that no rotary centre is awaited.
    j["rotaryCenter"]
        = m_rotaryCenter ? Json{{"x", m_rotaryCenter->x}, {"y", m_rotaryCenter->y}, {"z", m_rotaryCenter->z}}
                         : Json(nullptr);
    j["tiltPivot"] = m_tiltPivot ? Json{{"y", m_tiltPivot->y}, {"z", m_tiltPivot->z}} : Json(nullptr);
    j["benchCenter"] = m_benchCenter ? Json{{"x", m_benchCenter->x}, {"y", m_benchCenter->y}} : Json(nullptr);
    j["axis"]
        = Json{{"x", m_axes.x()}, {"y", m_axes.y()}, {"z", m_axes.z()}, {"a", m_axes.a()}, {"b", m_axes.b()}};
    return j;
}

namespace {

// The lenient counterpart of StrictReader: a missing key or a value that is not a number gives an
// empty result. Finiteness is left to the caller.
std::optional<double> numberIn(const Json& map, const char* key)
{
    auto it = map.find(key);
    if (it == map.end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

}  // namespace

// The saved map, read whole before any of it is applied.
class MillingStateRestore {
public:
    // Plain values, because defaults are filled in while reading: once the map has a spindle
    // block, all four settings are applied.
    struct Spindle {
        int gear;
        double feedOverride, spindleOverride, rapidOverride;
    };
    struct Offsets {
        std::vector<MillingWorkOffset> standard;
        int activeIndex = 0;
        std::vector<std::pair<int, Point3>> extended;  // code, vector
        std::optional<int> activeExt;
    };

    // m_has keeps a reference to the map and applyTo still calls it, so the map must outlive this
    // object.
    explicit MillingStateRestore(const Json& map) : m_has([&map](const char* k) { return map.contains(k); })
    {
        const StrictReader top(map, "state");
        if (const Json* s = top.member("spindle")) {
            const StrictReader r(*s, "spindle");
            spindle = Spindle{r.whole("gear").value_or(1), r.number("feedOverride").value_or(100.0),
                              r.number("spindleOverride").value_or(100.0),
                              r.number("rapidOverride").value_or(100.0)};
        }
        if (const Json* list = top.member("toolManager"); list && list->is_array()) {
            tools.emplace();
            for (std::size_t i = 0; i < list->size(); ++i)
                tools->push_back(MillingTool::fromJson((*list)[i], "toolManager[" + std::to_string(i) + "]"));
        }
        if (const Json* c = top.member("carousel")) {
            const StrictReader r(*c, "carousel");
            // A pocket list of any other length is ignored as a whole, and the state keeps the
            // pockets it has.
            if (const Json* p = r.member("pockets"); p && p->is_array() && p->size() == pocketCount()) {
                std::array<int, MillingToolManager::kPocketCount + 1> out{};
                for (std::size_t i = 0; i < out.size(); ++i) {
                    const Json& e = (*p)[i];
                    // NaN must be refused here, because std::clamp would let it through to the
                    // integer cast.
                    if (!e.is_number() || !std::isfinite(e.get<double>()))
                        r.fail("pockets[" + std::to_string(i) + "]", "a number");
                    // The clamp comes before the cast since converting a double beyond the
                    // integer's range is undefined: 3e9 becomes 2147483647, and 7.9 is cut to 7.
                    out[i] = StrictReader::clampInt(
                        static_cast<std::int64_t>(std::clamp(e.get<double>(), -2147483648.0, 2147483647.0)));
                }
                pockets = out;
            }
            if (const auto a = numberIn(*c, "active"); a && std::isfinite(*a))
                active = StrictReader::clampInt(
                    static_cast<std::int64_t>(std::clamp(*a, -2147483648.0, 2147483647.0)));
        }
        if (const Json* m = top.member("machineState")) {
            const StrictReader r(*m, "machineState");
            // With a machineState block pieceCount is set even if its key is missing, so applyTo
            // can use it as the sign that both counters were read.
            pieceCount = r.whole("pieceCount").value_or(0);
            const double ms = r.number("totalWorkingTimeMs").value_or(0.0);
            // Negative times become 0, infinity also becomes 0, and 1e20 is held at 9.0e15, which
            // fits the 64-bit integer.
            workingTimeMs = std::isfinite(ms) ? static_cast<std::int64_t>(std::clamp(ms, 0.0, 9.0e15)) : 0;
        }
        if (const Json* w = top.member("workpiece"))
            workpiece = MillingWorkpiece::fromJson(*w);
        if (const Json* v = top.member("vise"))
            vise = MillingVise::fromJson(*v);
        if (const Json* o = top.member("workOffsets"))
            offsets = readOffsets(*o);
        // A map without the key counts as version 0 and so takes the path for old frames.
        frameVersion = top.whole("frameVersion").value_or(0);
        if (const Json* c = top.member("machineConfig"))
            config = MillingMachineConfig::fromJson(*c);
        if (const Json* rc = top.member("rotaryCenter"); rc && rc->is_object()) {
            const auto x = numberIn(*rc, "x"), y = numberIn(*rc, "y"), z = numberIn(*rc, "z");
            // The centre needs all three coordinates; with one missing it stays empty instead of
            // being filled up with zeros.
            if (x && y && z)
                rotaryCenter = RotaryCenter{*x, *y, *z};
        }
        if (const Json* tp = top.member("tiltPivot"); tp && tp->is_object()) {
            const auto y = numberIn(*tp, "y"), z = numberIn(*tp, "z");
            if (y && z)
                tiltPivot = TiltPivot{*y, *z};
        }
        if (const Json* bc = top.member("benchCenter"); bc && bc->is_object()) {
            const auto x = numberIn(*bc, "x"), y = numberIn(*bc, "y");
            if (x && y)
                benchCenter = BenchCenter{*x, *y};
        }
        if (const Json* p = top.member("programCode"); p && p->is_string())
            programCode = p->get<std::string>();
        if (const Json* u = top.member("unitSystem")) {
            const auto n = StrictReader::asWhole(*u);
            // Other numbers are ignored, so the cast yields just the two values toJson can write
            // for a unit system.
            if (n && (*n == 0 || *n == 1))
                unitSystem = static_cast<MillingUnitSystem>(*n);
        }
        if (const Json* a = top.member("axis")) {
            const StrictReader r(*a, "axis");
            // A coordinate absent from the block stays empty, and setAxes then leaves that axis
            // where it is.
            axis = {r.number("x"), r.number("y"), r.number("z"), r.number("a"), r.number("b")};
        }
        // Runs without an axis block too, where all five are empty and pass. Throwing here is
        // still harmless to the state, as nothing has been applied yet.
        for (const auto& v : {axis[0], axis[1], axis[2], axis[3], axis[4]})
            if (v && !std::isfinite(*v))
                throw DecodeError("\"axis\" holds a value that is not finite");
    }

    // The setters called here make the parts notify, so the caller must have set m_quiet for the
    // state's listeners to see one change.
    void applyTo(MillingState& s) const
    {
        if (spindle) {
            s.m_spindle.setGear(spindle->gear);
            s.m_spindle.setFeedOverride(spindle->feedOverride);
            s.m_spindle.setSpindleOverride(spindle->spindleOverride);
            s.m_spindle.setRapidOverride(spindle->rapidOverride);
        }
        MillingToolManager& tm = s.m_toolManager;
        if (tools)
            tm.restoreTable(*tools);
        if (pockets)
            tm.restorePockets(*pockets);
        if (active)
            tm.restoreActive(*active);
        // The restore calls above are followed by a single changed(), made only if at least one of
        // the three was in the map.
        if (tools || pockets || active)
            tm.changed();
        if (pieceCount) {
            s.m_status.setPieceCount(*pieceCount);
            s.m_status.setWorkingTime(workingTimeMs);
        }
        if (workpiece)
            s.m_workpiece.copyFrom(*workpiece);
        if (vise)
            s.m_vise = *vise;
        // A map with no vise block marks an old set-up; the G54 correction further down depends on
        // this flag.
        s.m_legacySetup = !m_has("vise");
        if (offsets) {
            MillingWorkOffsets& wo = s.m_workOffsets;
            for (std::size_t i = 0; i < offsets->standard.size(); ++i)
                wo.offsets[i] = offsets->standard[i];
            wo.activeIndex = offsets->activeIndex;
            // readOffsets has let through only codes from 5401 to 5400 + kExtendedCount, so the
            // index runs from 0 to kExtendedCount - 1.
            for (const auto& [code, vector] : offsets->extended)
                wo.extended[static_cast<std::size_t>(code - 5401)].vector = vector;
            wo.activeExt = offsets->activeExt;
        }
        MillingWorkpiece& wp = s.m_workpiece;
        // Puts the top of the stock at Z 0: a height of 30 gives originZ -30. It must follow the
        // workpiece copy, whose height it uses.
        if (frameVersion < 2)
            wp.originZ = -wp.height;
        // A reference into the offsets restored above, so writing to it changes the state
        // directly.
        Point3& g54 = s.m_workOffsets.g54();
        if (g54 == Point3{})
            s.seatG54AtTravelCenter();
        else if (s.m_legacySetup && std::abs(g54.z - wp.height) < 1e-6)
            g54.z = s.placement().seatedWorkZ();
        if (config)
            s.m_config = *config;
        // Unlike the blocks above, the three centres are assigned even when empty: a map without
        // them clears those of the state.
        s.m_rotaryCenter = rotaryCenter;
        s.m_tiltPivot = tiltPivot;
        // Reads the A axis from the configuration, so the saved one must already be in place.
        s.m_awaitingRotaryCenter = m_has("rotaryCenter") ? false : s.m_config.hasAAxis;
        s.m_benchCenter = benchCenter;
        if (programCode)
            s.m_programCode = *programCode;
        if (unitSystem)
            s.m_unitSystem = *unitSystem;
        // Axis values count only together with a frame version; if either key is missing, the axes
        // go to home.
        if (!m_has("axis") || !m_has("frameVersion")) {
            s.placement().resetAxesToHome();
        } else {
            const MillingAxes& ax = s.m_axes;
            s.m_axes.setAxes(axis[0], axis[1], axis[2], axis[3], axis[4]);
            // The pose is read back from the axes rather than from the map, so an axis the map
            // left out still gets its current value.
            s.m_toolPosition = {ax.x(), ax.y(), ax.z(), ax.a(), ax.b()};
        }
    }

private:
    static std::size_t pocketCount() { return MillingToolManager::kPocketCount + 1; }

    static Offsets readOffsets(const Json& j)
    {
        const StrictReader r(j, "workOffsets");
        Offsets out;
        const Json* list = r.member("offsets");
        // fail must not return, because the lines below dereference the list.
        if (!list || !list->is_array())
            r.fail("offsets", "a list");
        // Entries beyond the standard count are ignored, which keeps applyTo inside the offsets
        // array.
        const std::size_t n = std::min<std::size_t>(MillingWorkOffsets::kStandardCount, list->size());
        for (std::size_t i = 0; i < n; ++i)
            out.standard.push_back(
                MillingWorkOffset::fromJson((*list)[i], "workOffsets.offsets[" + std::to_string(i) + "]"));
        out.activeIndex = r.index("activeIndex", MillingWorkOffsets::kStandardCount).value_or(0);
        if (const Json* ext = r.member("extended"); ext && ext->is_array()) {
            for (std::size_t i = 0; i < ext->size(); ++i) {
                const Json& e = (*ext)[i];
                if (!e.is_object())
                    continue;
                const MillingWorkOffset o
                    = MillingWorkOffset::fromJson(e, "workOffsets.extended[" + std::to_string(i) + "]");
                // The code check guards the index that applyTo computes from it; entries outside
                // the range are dropped without an error.
                if (o.code >= 5401 && o.code <= 5400 + MillingWorkOffsets::kExtendedCount)
                    out.extended.emplace_back(o.code, o.vector);
            }
        }
        // NaN fails both comparisons and is ignored. A fraction is cut, so 3.7 selects 3; the
        // number counts from 1 and is not a 5401-style code.
        if (const auto a = numberIn(j, "activeExt");
            a && *a >= 1.0 && *a <= MillingWorkOffsets::kExtendedCount)
            out.activeExt = static_cast<int>(*a);
        return out;
    }

    std::function<bool(const char*)> m_has;

public:
    std::optional<Spindle> spindle;
    std::optional<std::vector<MillingTool>> tools;
    std::optional<std::array<int, MillingToolManager::kPocketCount + 1>> pockets;
    std::optional<int> active;
    std::optional<int> pieceCount;
    // Meaningful only when pieceCount holds a value.
    std::int64_t workingTimeMs = 0;
    std::optional<MillingWorkpiece> workpiece;
    std::optional<MillingVise> vise;
    std::optional<Offsets> offsets;
    int frameVersion = 0;
    std::optional<MillingMachineConfig> config;
    std::optional<RotaryCenter> rotaryCenter;
    std::optional<TiltPivot> tiltPivot;
    std::optional<BenchCenter> benchCenter;
    std::optional<std::string> programCode;
    std::optional<MillingUnitSystem> unitSystem;
    // In the order x, y, z, a, b, as setAxes takes them.
    std::array<std::optional<double>, 5> axis;
};

void MillingState::restoreFromJson(const Json& map)
{
    // Decoding stands before the first change to the state, so a throw from it leaves everything,
    // m_quiet included, as it was.
    const MillingStateRestore decoded(map);
    m_quiet = true;
    decoded.applyTo(*this);
    m_quiet = false;
    notifyListeners();
}

}  // namespace dorvilex::milling
