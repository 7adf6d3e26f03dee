/*
 * Converts the lathe drawing's records to and from JSON and works out which layer ends touch.
 * Writers emit their keys in a fixed order, and readers run inside json::guarded, fill in defaults
 * for optional keys and return a core::Result. Enum values are stored by name through tables that
 * must follow the declaration order of the enums. Links between layers are kept as ids inside the
 * layers themselves, so they do not follow a change of geometry until
 * CadProfile::recomputeConnections runs again.
 */
#include "app/lathe_cad/drawing/CadRecords.h"

#include "app/cad/records/DrawingRecordJson.h"
#include "app/lathe_cad/drawing/JsonRead.h"
#include "app/lathe_cad/drawing/LatheView.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <unordered_map>

namespace dorvilex::lathe_cad {

namespace {

// Layer ends closer than this are linked.
constexpr double kConnectDistance = 2.0;

// Indexed by the numeric value of ElementType, so order and length must match the enum. The names
// are also what records store: renaming one makes existing records with the old name read as a
// line.
constexpr std::array<std::string_view, 8> kElementNames{"line",   "arc",    "circle",   "chamfer",
                                                        "groove", "thread", "freehand", "eraser"};
// This table and the labels and colours below are all indexed by CadLayerType; a new layer type
// needs an entry at the same position in each.
constexpr std::array<std::string_view, 6> kLayerNames{"line", "arc", "circle", "chamfer", "groove", "thread"};
constexpr std::array<std::string_view, 6> kLayerLabels{"lathe.cadt_line",   "lathe.cadt_arc",
                                                       "lathe.cadt_circle", "lathe.cadt_chamfer",
                                                       "lathe.cadt_groove", "lathe.cadt_thread"};
// Blue for the plain lines, a colour each for the machining features.
constexpr std::array<std::uint32_t, 6> kLayerColors{0xFF1565C0, 0xFF1565C0, 0xFF1565C0,
                                                    0xFF6A1B9A, 0xFFE65100, 0xFF2E7D32};

Json pointsJson(const std::vector<MachinePoint>& points)
{
    // Handing over z as the second coordinate is what puts the spindle position under "y" in the
    // stored point.
    return cad::pointsJson(points, &MachinePoint::x, &MachinePoint::z);
}

std::vector<MachinePoint> readPoints(const Json& json, const char* key)
{
    const Json* list = json::optionalList(json, key);
    if (!list)
        return {};
    return cad::readPoints<MachinePoint>(*list,
                                         std::string("\"") + key + "\" holds a point that is not a map");
}

std::uint32_t readColor(const Json& json, std::uint32_t fallback)
{
    const Json* v = json::optionalValue(json, "color");
    if (!v)
        return fallback;
    if (!v->is_number_integer())
        throw json::ReadError("\"color\" is not an integer");
    // Going through a signed 64-bit value and keeping the low 32 bits accepts a colour written as
    // a negative number too: -16777216 becomes 0xFF000000.
    return static_cast<std::uint32_t>(v->get<std::int64_t>());
}

}  // namespace

// Calling an empty std::function would throw, hence the test; the key then serves as visible text.
std::string translated(const Translate& tr, std::string_view key) { return tr ? tr(key) : std::string(key); }

std::string_view elementTypeName(ElementType type) { return kElementNames[static_cast<std::size_t>(type)]; }
std::string_view layerTypeName(CadLayerType type) { return kLayerNames[static_cast<std::size_t>(type)]; }
std::string_view layerTypeLabelKey(CadLayerType type) { return kLayerLabels[static_cast<std::size_t>(type)]; }

std::uint32_t defaultLayerColor(CadLayerType type) { return kLayerColors[static_cast<std::size_t>(type)]; }

std::vector<MachinePoint> arcMachinePointsFromAngles(const CadElement& arc, const LatheView& view)
{
    // Without a stored centre the first canvas point stands in for it, and without any point the
    // canvas origin does.
    const CanvasPoint c = arc.arcCenter         ? *arc.arcCenter
                          : !arc.points.empty() ? arc.points[0]
                                                : CanvasPoint{};
    // The radius is kept in mm while the angles are measured on the canvas, so the radius is
    // scaled to pixels first. With centre (100, 50), radius 10 and scaleX 4, angle 0 gives the
    // canvas point (140, 50), which the view then converts.
    const double r = arc.arcRadius.value_or(0.0) * view.scaleX;
    const double a0 = arc.arcStartAngle.value_or(0.0);
    const double a1 = arc.arcEndAngle.value_or(0.0);
    // The order centre, start, end is the one CadLayer::start and CadLayer::end rely on for arcs.
    return {view.screenToModel(c), view.screenToModel({c.x + std::cos(a0) * r, c.y + std::sin(a0) * r}),
            view.screenToModel({c.x + std::cos(a1) * r, c.y + std::sin(a1) * r})};
}

Json CadElement::toJson(const LatheView& view) const
{
    std::vector<MachinePoint> machine;
    // The sources are tried in order: an arc's angles, then the machine points, then the canvas
    // points. An arc with a start angle is therefore written from its angles even when mc is
    // filled.
    if (type == ElementType::arc && arcStartAngle) {
        machine = arcMachinePointsFromAngles(*this, view);
    } else if (!mc.empty()) {
        machine = mc;
    } else {
        for (const CanvasPoint& p : points)
            machine.push_back(view.screenToModel(p));
    }
    // Every key is assigned on each call, and ordered_json keeps insertion order, so moving a line
    // here changes the layout of the stored record.
    Json out = Json::object();
    out["type"] = std::string(elementTypeName(type));
    out["mc"] = pointsJson(machine);
    out["layerId"] = json::orNull(layerId);
    out["arcStartAngle"] = json::orNull(arcStartAngle);
    out["arcEndAngle"] = json::orNull(arcEndAngle);
    out["arcRadius"] = json::orNull(arcRadius);
    out["arcClockwise"] = json::orNull(arcClockwise);
    out["chamferSize"] = json::orNull(chamferSize);
    out["chamferAngle"] = json::orNull(chamferAngle);
    out["grooveWidth"] = json::orNull(grooveWidth);
    out["grooveDepth"] = json::orNull(grooveDepth);
    out["grooveFlipZ"] = json::orNull(grooveFlipZ);
    out["grooveFlipX"] = json::orNull(grooveFlipX);
    out["threadInfo"] = json::orNull(threadInfo);
    out["threadAtCrest"] = json::orNull(threadAtCrest);
    out["color"] = color;
    out["strokeWidth"] = strokeWidth;
    return out;
}

core::Result<CadElement> CadElement::fromJson(const Json& json)
{
    // Canvas points and the arc centre are not among the stored keys, so both are empty in the
    // element returned.
    return json::guarded<CadElement>("element", json, [&] {
        CadElement e;
        e.type = cad::enumNamed(kElementNames, json::optionalText(json, "type").value_or("line"),
                                ElementType::line);
        e.mc = readPoints(json, "mc");
        // The fallbacks for colour and stroke width repeat the member defaults of CadElement;
        // change them together.
        e.color = readColor(json, 0xFF000000);
        e.strokeWidth = json::optionalNumber(json, "strokeWidth").value_or(2.0);
        e.arcStartAngle = json::optionalNumber(json, "arcStartAngle");
        e.arcEndAngle = json::optionalNumber(json, "arcEndAngle");
        e.arcRadius = json::optionalNumber(json, "arcRadius");
        e.chamferSize = json::optionalNumber(json, "chamferSize");
        e.chamferAngle = json::optionalNumber(json, "chamferAngle");
        e.grooveWidth = json::optionalNumber(json, "grooveWidth");
        e.grooveDepth = json::optionalNumber(json, "grooveDepth");
        e.arcClockwise = json::optionalBool(json, "arcClockwise");
        e.grooveFlipZ = json::optionalBool(json, "grooveFlipZ");
        e.grooveFlipX = json::optionalBool(json, "grooveFlipX");
        e.threadAtCrest = json::optionalBool(json, "threadAtCrest");
        e.threadInfo = json::optionalText(json, "threadInfo");
        e.layerId = json::optionalText(json, "layerId");
        return e;
    });
}

std::string generateLayerId()
{
    // The counter separates ids made within the same millisecond, also from several threads, for
    // example "1000_1" and "1000_2". It restarts with the process, where the time part takes over
    // the job of telling ids apart.
    static std::atomic<long long> counter{0};
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return std::to_string(ms) + "_" + std::to_string(++counter);
}

// The new layer carries no links; they appear once the profile holding it recomputes its
// connections.
CadLayer CadLayer::make(CadLayerType type, std::string name, std::vector<MachinePoint> mc)
{
    CadLayer layer;
    layer.id = generateLayerId();
    layer.name = std::move(name);
    layer.type = type;
    layer.mc = std::move(mc);
    layer.color = defaultLayerColor(type);
    return layer;
}

std::optional<MachinePoint> CadLayer::start() const
{
    // A circle has no ends, so it never takes part in the linking of layers.
    if (type == CadLayerType::circle)
        return std::nullopt;
    // Index 0 of an arc is its centre, so its start is the second point. The other types keep
    // their start first.
    if (type == CadLayerType::arc)
        return mc.size() >= 2 ? std::optional(mc[1]) : std::nullopt;
    return mc.empty() ? std::nullopt : std::optional(mc[0]);
}

std::optional<MachinePoint> CadLayer::end() const
{
    if (type == CadLayerType::circle)
        return std::nullopt;
    // An arc holding just centre and start has a start but no end, as does any other open layer
    // with a single point.
    if (type == CadLayerType::arc)
        return mc.size() >= 3 ? std::optional(mc[2]) : std::nullopt;
    return mc.size() >= 2 ? std::optional(mc[1]) : std::nullopt;
}

Json CadLayer::toJson() const
{
    Json out = Json::object();
    // The lathe's own keys sit between the shared head and the shared looks; the order of these
    // calls fixes the key order.
    cad::writeLayerHead(out, *this, layerTypeName(type), pointsJson(mc));
    out["grooveDepth"] = json::orNull(grooveDepth);
    out["grooveWidth"] = json::orNull(grooveWidth);
    out["chamferSize"] = json::orNull(chamferSize);
    out["chamferAngle"] = json::orNull(chamferAngle);
    out["threadInfo"] = json::orNull(threadInfo);
    cad::writeLayerLooks(out, *this);
    out["connectedStartId"] = json::orNull(connectedStartId);
    out["connectedEndId"] = json::orNull(connectedEndId);
    return out;
}

core::Result<CadLayer> CadLayer::fromJson(const Json& json, const Translate& tr)
{
    return json::guarded<CadLayer>("layer", json, [&] {
        CadLayer l;
        // Read before the name and the looks, because the default label and the default colour
        // both depend on the type.
        l.type = cad::enumNamed(kLayerNames, json::optionalText(json, "type").value_or("line"),
                                CadLayerType::line);
        l.mc = readPoints(json, "mc");
        auto id = json::optionalText(json, "id");
        // The generator runs only when the id is absent. Such a layer gets a different id on each
        // read, so a manual chain stored earlier cannot refer to it.
        l.id = id ? std::move(*id) : generateLayerId();
        auto name = json::optionalText(json, "name");
        // The default label is translated at this moment and becomes ordinary text; a later change
        // of language leaves it as it is.
        l.name = name ? std::move(*name) : translated(tr, layerTypeLabelKey(l.type));
        l.arcRadius = json::optionalNumber(json, "arcRadius");
        l.arcClockwise = json::optionalBool(json, "arcClockwise");
        l.grooveDepth = json::optionalNumber(json, "grooveDepth");
        l.grooveWidth = json::optionalNumber(json, "grooveWidth");
        l.chamferSize = json::optionalNumber(json, "chamferSize");
        l.chamferAngle = json::optionalNumber(json, "chamferAngle");
        l.threadInfo = json::optionalText(json, "threadInfo");
        cad::readLayerLooks(json, l, defaultLayerColor(l.type));
        // Links are taken over as stored, without checking that the ids belong to layers of the
        // profile.
        l.connectedStartId = json::optionalText(json, "connectedStartId");
        l.connectedEndId = json::optionalText(json, "connectedEndId");
        return l;
    });
}

// The pointers refer into the layers vector, so they become invalid when it reallocates or when
// the profile goes away. If two layers share an id, the first one is taken.
std::vector<const CadLayer*> CadProfile::chainedLayers() const
{
    std::vector<const CadLayer*> out;
    if (layers.empty() || manualChain.empty())
        return out;
    for (const std::string& id : manualChain) {
        for (const CadLayer& layer : layers) {
            if (layer.id == id) {
                out.push_back(&layer);
                break;
            }
        }
    }
    return out;
}

void CadProfile::recomputeConnections()
{
    // Old links go first; otherwise a layer that was moved away would keep pointing at its former
    // neighbour.
    for (CadLayer& layer : layers) {
        layer.connectedStartId.reset();
        layer.connectedEndId.reset();
    }
    struct Ends {
        std::optional<MachinePoint> start, end;
    };
    // Kept parallel to layers, so index i means the same layer in both. Only ids are written
    // during the linking, so these copies stay valid throughout.
    std::vector<Ends> ends;
    ends.reserve(layers.size());
    for (const CadLayer& layer : layers)
        ends.push_back({layer.start(), layer.end()});
    // A missing end is near nothing, and a distance of exactly 2 does not link. X is a diameter,
    // so an offset of 1 mm in radius already counts as 2.
    const auto near = [](const std::optional<MachinePoint>& a, const std::optional<MachinePoint>& b) {
        return a && b && std::hypot(a->x - b->x, a->z - b->z) < kConnectDistance;
    };
    // Ends closer than 2 mm lie in the same or a neighbouring 2 mm cell, so
    // each layer is tested only against the layers near its ends, in the
    // same order (and with the same overwrites) as the test of every pair.
    const auto cellOf = [](const MachinePoint& p) -> std::optional<std::pair<long long, long long>> {
        // Converting a non-finite or huge double to an integer is undefined, so such an end gets
        // no cell and brings up no candidates.
        if (!std::isfinite(p.x) || !std::isfinite(p.z) || std::abs(p.x) > 1e12 || std::abs(p.z) > 1e12)
            return std::nullopt;
        // Rounding down keeps the cells equally wide across zero: x = -0.5 falls in cell -1 and x
        // = 0.5 in cell 0.
        return std::pair{static_cast<long long>(std::floor(p.x / kConnectDistance)),
                         static_cast<long long>(std::floor(p.z / kConnectDistance))};
    };
    struct CellHash {
        std::size_t operator()(const std::pair<long long, long long>& c) const
        {
            // The map still compares the full pair of cell numbers, so a collision costs time but
            // cannot mix up cells.
            return std::hash<long long>()(c.first * 73856093LL ^ c.second * 19349663LL);
        }
    };
    std::unordered_map<std::pair<long long, long long>, std::vector<std::size_t>, CellHash> cells;
    // A layer whose two ends share a cell is entered twice; the duplicates are removed from the
    // candidates further down.
    for (std::size_t j = 0; j < layers.size(); ++j)
        for (const auto& p : {ends[j].start, ends[j].end})
            if (p)
                if (const auto cell = cellOf(*p))
                    cells[*cell].push_back(j);
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        candidates.clear();
        for (const auto& p : {ends[i].start, ends[i].end}) {
            const auto cell = p ? cellOf(*p) : std::nullopt;
            if (!cell)
                continue;
            // The nine cells around an end cover everything within reach of it. Taking only j > i
            // handles each pair once, with the lower index as a.
            for (long long dx = -1; dx <= 1; ++dx)
                for (long long dz = -1; dz <= 1; ++dz)
                    if (const auto it = cells.find({cell->first + dx, cell->second + dz}); it != cells.end())
                        for (std::size_t j : it->second)
                            if (j > i)
                                candidates.push_back(j);
        }
        // Later pairs overwrite earlier links, so the ascending order decides the result. If the
        // end of layer 0 and the starts of layers 1 and 2 coincide and the other ends lie far
        // apart, layer 0 finally points to 2, while 1 and 2 point to each other. A link therefore
        // need not be mutual.
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        for (std::size_t j : candidates) {
            CadLayer& a = layers[i];
            CadLayer& b = layers[j];
            // A pair gets at most one link. End to start is preferred over start to end, and the
            // cases where two like ends meet, with one layer running backwards, come last.
            if (near(ends[i].end, ends[j].start)) {
                a.connectedEndId = b.id;
                b.connectedStartId = a.id;
            } else if (near(ends[i].start, ends[j].end)) {
                a.connectedStartId = b.id;
                b.connectedEndId = a.id;
            } else if (near(ends[i].end, ends[j].end)) {
                a.connectedEndId = b.id;
                b.connectedEndId = a.id;
            } else if (near(ends[i].start, ends[j].start)) {
                a.connectedStartId = b.id;
                b.connectedStartId = a.id;
            }
        }
    }
}

Json CadProfile::toJson() const
{
    Json out = Json::object();
    out["name"] = name;
    out["toolCompensation"] = toolCompensation;
    out["rawDiameter"] = rawDiameter;
    out["rawLength"] = rawLength;
    out["layers"] = cad::recordsJson(layers);
    out["manualChain"] = manualChain;
    return out;
}

core::Result<CadProfile> CadProfile::fromJson(const Json& json, const Translate& tr)
{
    return json::guarded<CadProfile>("profile", json, [&] {
        CadProfile p;
        auto name = json::optionalText(json, "name");
        p.name = name ? std::move(*name) : translated(tr, "account.profilo");
        // This fallback and the two for the raw part match the member defaults of CadProfile, so a
        // record without the keys reads like a new profile.
        p.toolCompensation = json::optionalText(json, "toolCompensation").value_or("G40");
        p.rawDiameter = json::optionalNumber(json, "rawDiameter").value_or(40.0);
        p.rawLength = json::optionalNumber(json, "rawLength").value_or(100.0);
        p.layers = cad::readRecords<CadLayer>(json::optionalList(json, "layers"), [&](const Json& entry) {
            return CadLayer::fromJson(entry, tr);
        });
        if (const Json* chain = json::optionalList(json, "manualChain")) {
            for (const Json& id : *chain) {
                // Only the kind of each entry is checked. An id that matches no layer is kept here
                // and passed over by chainedLayers.
                if (!id.is_string())
                    throw json::ReadError("\"manualChain\" holds an id that is not a text");
                p.manualChain.push_back(id.get<std::string>());
            }
        }
        return p;
    });
}

Json CadThread::toJson() const
{
    Json out = Json::object();
    out["positionX"] = position.x;
    out["positionY"] = position.y;
    out["diameter"] = diameter;
    out["pitch"] = pitch;
    out["length"] = length;
    out["isMetric"] = isMetric;
    out["designation"] = designation;
    return out;
}

core::Result<CadThread> CadThread::fromJson(const Json& json)
{
    return json::guarded<CadThread>("thread", json, [&] {
        CadThread t;
        // The position is a canvas point, stored and read without conversion by a view. Position,
        // diameter and pitch have no fallback, unlike the three keys after them.
        t.position = {json::requiredNumber(json, "positionX"), json::requiredNumber(json, "positionY")};
        t.diameter = json::requiredNumber(json, "diameter");
        t.pitch = json::requiredNumber(json, "pitch");
        t.length = json::optionalNumber(json, "length").value_or(10.0);
        t.isMetric = json::optionalBool(json, "isMetric").value_or(true);
        t.designation = json::optionalText(json, "designation").value_or("");
        return t;
    });
}

CadDimension CadDimension::copyWith(std::optional<MachinePoint> newStart, std::optional<MachinePoint> newEnd,
                                    std::optional<std::string> newLabel) const
{
    CadDimension d = *this;
    if (newStart)
        d.start = *newStart;
    if (newEnd)
        d.end = *newEnd;
    // An empty text counts as given and replaces the label; only an absent one leaves it alone.
    if (newLabel)
        d.customLabel = std::move(newLabel);
    return d;
}

Json CadDimension::toJson() const { return cad::dimensionJson(*this, &MachinePoint::x, &MachinePoint::z); }

core::Result<CadDimension> CadDimension::fromJson(const Json& json)
{
    return json::guarded<CadDimension>("dimension", json, [&] {
        return cad::readDimension<CadDimension>(json, 6, &MachinePoint::x, &MachinePoint::z);
    });
}

}  // namespace dorvilex::lathe_cad
