/*
 * Turns the drawing's records into JSON and back, and supplies the names, colours and defaults
 * they need. Layer types and operations are stored by name, element types by number, so the order
 * of the element types is part of the stored form. Readers run inside json::guarded and report a
 * bad value by throwing ReadError. An element must bring its type, colour and stroke width, while
 * layers, projects and drawings fill many missing values with defaults. A drawing carries its
 * elements and dimensions as plain JSON lists, to be read one record at a time.
 */
#include "app/milling_cad/drawing/MillingRecords.h"

#include "app/cad/records/DrawingRecordJson.h"

#include <array>
#include <atomic>
#include <cctype>
#include <utility>

namespace dorvilex::milling_cad {

namespace {

// Indexed by the enum's value, as is the colour table below, so both must list the types in the
// enum's order and grow together with it.
constexpr std::array<std::string_view, 6> layerTypeNames{"line",      "arc",     "circle",
                                                         "rectangle", "polygon", "slot"};
// Blue for the plain lines, a colour each for the closed shapes.
constexpr std::array<std::uint32_t, 6> layerTypeColors{0xFF1565C0, 0xFF1565C0, 0xFF1565C0,
                                                       0xFF00695C, 0xFF6A1B9A, 0xFFE65100};
constexpr std::array<std::string_view, 4> operationNames{"contour", "pocket", "drill", "engrave"};
// The position in this table is the number stored as an element's type;
// MillingCadElement::fromJson accepts 0 to 7 to match its eight entries.
constexpr std::array<std::string_view, 8> elementTypeNames{"line",    "arc",  "circle",   "rectangle",
                                                           "polygon", "slot", "freehand", "eraser"};

Json pointsJson(const std::vector<Point>& points) { return cad::pointsJson(points, &Point::u, &Point::v); }

std::vector<Point> readPoints(const Json& list)
{
    return cad::readPoints<Point>(list, "a point is not a map");
}

std::uint32_t readColor(const Json& object, const char* key)
{
    // Colours are written as unsigned numbers: 0xFF1565C0 is stored as 4279592384, beyond the
    // signed 32-bit range. The cast at the end brings the integer back to 32 bits.
    const auto v = json::optionalInteger(object, key);
    if (!v)
        throw json::ReadError(std::string("\"") + key + "\" is missing");
    return static_cast<std::uint32_t>(*v);
}

// Shared by the whole process and atomic, so two threads asking at once still get different
// numbers.
std::atomic<long long> layerSequence{1};

}  // namespace

std::string_view layerTypeName(LayerType type) { return layerTypeNames[static_cast<std::size_t>(type)]; }
std::string_view operationName(MillingOperation op) { return operationNames[static_cast<std::size_t>(op)]; }
std::string_view elementTypeName(ElementType type)
{
    return elementTypeNames[static_cast<std::size_t>(type)];
}

LayerType layerTypeFromName(std::string_view name)
{
    return cad::enumNamed(layerTypeNames, name, LayerType::line);
}

MillingOperation operationFromName(std::string_view name)
{
    return cad::enumNamed(operationNames, name, MillingOperation::contour);
}

std::string layerTypeLabel(LayerType type, const Translate& tr)
{
    // The key is built from the stored name, such as fresa.lt_slot, so a change to a name in the
    // table needs the translations changed too.
    return tr("fresa.lt_" + std::string(layerTypeName(type)));
}

std::string newLayerId(const QDateTime& now)
{
    // The time alone would repeat for layers made in the same millisecond. The running number
    // separates them: three layers read with one timestamp T end in _1, _2 and _3 if the counter
    // starts fresh.
    return std::to_string(now.toMSecsSinceEpoch()) + "_" + std::to_string(layerSequence.fetch_add(1));
}

std::uint32_t defaultLayerColor(LayerType type) { return layerTypeColors[static_cast<std::size_t>(type)]; }

// --- element ---------------------------------------------------------------------------

Json MillingCadElement::toJson() const
{
    // Screen points and centre are not written; relayoutElement rebuilds them from machineCoords
    // after loading.
    Json out = Json::object();
    out["type"] = static_cast<int>(type);
    out["color"] = color;
    out["strokeWidth"] = strokeWidth;
    // Unset optional fields leave their key out instead of writing a null, and the reader turns
    // the missing key back into an unset field.
    if (machineCoords)
        out["machineCoords"] = pointsJson(*machineCoords);
    if (arcRadius)
        out["arcRadius"] = *arcRadius;
    if (arcClockwise)
        out["arcClockwise"] = *arcClockwise;
    if (arcStartAngle)
        out["arcStartAngle"] = *arcStartAngle;
    if (arcEndAngle)
        out["arcEndAngle"] = *arcEndAngle;
    return out;
}

core::Result<MillingCadElement> MillingCadElement::fromJson(const Json& object)
{
    return json::guarded<MillingCadElement>("element", object, [&] {
        MillingCadElement e;
        const auto type = json::optionalInteger(object, "type");
        if (!type)
            throw json::ReadError("\"type\" is missing");
        // Checked before the cast, because elementTypeName uses the value as an array index
        // without a check of its own.
        if (*type < 0 || *type > 7)
            throw json::ReadError("\"type\" " + std::to_string(*type) + " is not an element type");
        e.type = static_cast<ElementType>(*type);
        e.color = readColor(object, "color");
        e.strokeWidth = json::requiredNumber(object, "strokeWidth");
        if (const Json* list = json::optionalList(object, "machineCoords"))
            e.machineCoords = readPoints(*list);
        e.arcRadius = json::optionalNumber(object, "arcRadius");
        // May stay unset: relayoutElement then picks the shorter way round. A stored direction is
        // kept, while radius and angles of a three-point arc are recomputed there.
        e.arcClockwise = json::optionalBool(object, "arcClockwise");
        e.arcStartAngle = json::optionalNumber(object, "arcStartAngle");
        e.arcEndAngle = json::optionalNumber(object, "arcEndAngle");
        return e;
    });
}

// --- dimension -------------------------------------------------------------------------

Json MillingCadDimension::toJson() const { return cad::dimensionJson(*this, &Point::u, &Point::v); }

core::Result<MillingCadDimension> MillingCadDimension::fromJson(const Json& object)
{
    return json::guarded<MillingCadDimension>("dimension", object, [&] {
        return cad::readDimension<MillingCadDimension>(object, 4, &Point::u, &Point::v);
    });
}

// --- layer and project -----------------------------------------------------------------

Json MillingCamLayer::toJson() const
{
    Json out = Json::object();
    cad::writeLayerHead(out, *this, layerTypeName(type), pointsJson(mc));
    out["depthZ"] = depthZ;
    out["operation"] = std::string(operationName(operation));
    out["toolCompensation"] = toolCompensation;
    cad::writeLayerLooks(out, *this);
    return out;
}

core::Result<MillingCamLayer> MillingCamLayer::fromJson(const Json& object, const Translate& tr,
                                                        const QDateTime& now)
{
    return json::guarded<MillingCamLayer>("layer", object, [&] {
        MillingCamLayer l;
        // Read first, since the default name and the default colour further down depend on the
        // type.
        l.type = layerTypeFromName(json::optionalText(object, "type").value_or("line"));
        const auto id = json::optionalText(object, "id");
        // Written as a condition and not with value_or, which would call newLayerId, and use up a
        // number, even when the layer brings its own id.
        l.id = id ? *id : newLayerId(now);
        l.name = json::optionalText(object, "name").value_or(layerTypeLabel(l.type, tr));
        if (const Json* list = json::optionalList(object, "mc"))
            l.mc = readPoints(*list);
        l.arcRadius = json::optionalNumber(object, "arcRadius");
        l.arcClockwise = json::optionalBool(object, "arcClockwise");
        // An older or partial layer without these keys becomes a contour, 5 deep, with G41. The
        // compensation is taken over as text and not compared with a list of codes.
        l.depthZ = json::optionalNumber(object, "depthZ").value_or(-5.0);
        l.operation = operationFromName(json::optionalText(object, "operation").value_or("contour"));
        l.toolCompensation = json::optionalText(object, "toolCompensation").value_or("G41");
        cad::readLayerLooks(object, l, defaultLayerColor(l.type));
        return l;
    });
}

Json MillingCamProject::toJson() const
{
    Json out = Json::object();
    out["name"] = name;
    out["workpieceWidth"] = workpieceWidth;
    out["workpieceHeight"] = workpieceHeight;
    out["workpieceDepth"] = workpieceDepth;
    out["workOffset"] = workOffset;
    out["toolCompensation"] = toolCompensation;
    out["layers"] = cad::recordsJson(layers);
    return out;
}

core::Result<MillingCamProject> MillingCamProject::fromJson(const Json& object, const Translate& tr,
                                                            const QDateTime& now)
{
    return json::guarded<MillingCamProject>("project", object, [&] {
        MillingCamProject p;
        const auto name = json::optionalText(object, "name");
        // An empty name that is present is kept; the translated default applies when the key is
        // missing or null.
        p.name = name ? *name : tr("fresa.op_contour");
        p.workpieceWidth = json::optionalNumber(object, "workpieceWidth").value_or(100.0);
        p.workpieceHeight = json::optionalNumber(object, "workpieceHeight").value_or(100.0);
        p.workpieceDepth = json::optionalNumber(object, "workpieceDepth").value_or(20.0);
        p.workOffset = json::optionalText(object, "workOffset").value_or("G54");
        p.toolCompensation = json::optionalText(object, "toolCompensation").value_or("G41");
        // The layers are read with the same translation and the same time; their new ids still
        // differ through the running number.
        p.layers
            = cad::readRecords<MillingCamLayer>(json::optionalList(object, "layers"), [&](const Json& item) {
                  return MillingCamLayer::fromJson(item, tr, now);
              });
        return p;
    });
}

// --- title block -----------------------------------------------------------------------

Json MillingCartiglio::toJson() const
{
    Json out = Json::object();
    cad::writeTitleBlockTexts(out, *this);
    return out;
}

core::Result<MillingCartiglio> MillingCartiglio::fromJson(const Json& object)
{
    return json::guarded<MillingCartiglio>("title block", object, [&] {
        MillingCartiglio c;
        cad::readTitleBlockTexts(object, c);
        return c;
    });
}

// --- drawing ---------------------------------------------------------------------------

Json MillingCadDrawing::toJson() const
{
    Json out = Json::object();
    cad::writeDrawingHead(out, *this);
    out["workpieceWidth"] = workpieceWidth;
    out["workpieceHeight"] = workpieceHeight;
    out["workpieceDepth"] = workpieceDepth;
    // Kept as raw JSON, so this record passes the lists through without looking at their items.
    out["dimensionsJson"] = dimensionsJson;
    out["rawElementsJson"] = rawElementsJson;
    cad::writeDrawingTail(out, *this);
    return out;
}

core::Result<MillingCadDrawing> MillingCadDrawing::fromJson(const Json& object)
{
    return json::guarded<MillingCadDrawing>("drawing", object, [&] {
        MillingCadDrawing d;
        cad::readDrawingHead(object, d);
        d.workpieceWidth = json::optionalNumber(object, "workpieceWidth").value_or(100.0);
        d.workpieceHeight = json::optionalNumber(object, "workpieceHeight").value_or(100.0);
        d.workpieceDepth = json::optionalNumber(object, "workpieceDepth").value_or(20.0);
        // The list is copied unread, so a faulty element does not fail the drawing here; it shows
        // when that item goes through MillingCadElement::fromJson. A missing list leaves the field
        // at its initial value.
        if (const Json* list = json::optionalList(object, "dimensionsJson"))
            d.dimensionsJson = *list;
        if (const Json* list = json::optionalList(object, "rawElementsJson"))
            d.rawElementsJson = *list;
        cad::readDrawingTail(object, d);
        return d;
    });
}

std::vector<Json> exampleDrawingElements()
{
    // The type numbers follow elementTypeNames: 0 line, 2 circle, 3 rectangle, 5 slot. Circles
    // give a centre, rectangles two opposite corners, slots the ends of the centre line.
    struct Row {
        int type;
        std::uint32_t color;
        double width;
        std::vector<Point> mc;
        std::optional<double> radius;
    };
    // The sample is laid out symmetrically about (60, 40): the small circles sit at 60 ± 44 and 40
    // ± 26, the slot runs over 60 ± 27. Moving one part means moving its counterpart.
    const std::vector<Row> rows{
        {0, 0xFF607D8B, 0.8, {{0, 40}, {120, 40}}, std::nullopt},
        {0, 0xFF607D8B, 0.8, {{60, 0}, {60, 80}}, std::nullopt},
        {5, 0xFFFF9800, 2.0, {{33, 70}, {87, 70}}, 6.0},
        {3, 0xFF4CAF50, 2.0, {{8, 26}, {34, 54}}, std::nullopt},
        {3, 0xFF4CAF50, 2.0, {{86, 26}, {112, 54}}, std::nullopt},
        {2, 0xFF2196F3, 2.5, {{60, 40}}, 16.0},
        {2, 0xFFF44336, 1.5, {{16, 14}}, 4.0},
        {2, 0xFFF44336, 1.5, {{104, 14}}, 4.0},
        {2, 0xFFF44336, 1.5, {{104, 66}}, 4.0},
        {2, 0xFFF44336, 1.5, {{16, 66}}, 4.0},
    };
    std::vector<Json> out;
    for (const Row& r : rows) {
        // Uses the same keys as MillingCadElement::toJson, with colour and stroke width included,
        // because fromJson rejects an element without them.
        Json e = Json::object();
        e["type"] = r.type;
        e["color"] = r.color;
        e["strokeWidth"] = r.width;
        e["machineCoords"] = pointsJson(r.mc);
        if (r.radius)
            e["arcRadius"] = *r.radius;
        out.push_back(std::move(e));
    }
    return out;
}

std::string sanitizeFileName(std::string_view text)
{
    std::string kept;
    for (const char ch : text) {
        // The character functions are undefined for negative values, which a plain char can hold,
        // hence the cast. The limit 0x80 drops the bytes of non-ASCII UTF-8 letters entirely.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80 && (std::isalnum(c) || c == '_' || c == '-' || std::isspace(c)))
            kept.push_back(ch);
    }
    const auto first = kept.find_first_not_of(" \t\n\r\f\v");
    // Nothing usable was left, or just whitespace; the caller gets an empty string and has to
    // choose a name itself.
    if (first == std::string::npos)
        return {};
    const auto last = kept.find_last_not_of(" \t\n\r\f\v");
    std::string out = kept.substr(first, last - first + 1);
    // Done after trimming, or spaces at the ends would turn into underscores. “Flangia è 12/B”
    // loses the è and the slash, and its two remaining neighbouring spaces give Flangia__12B.
    for (char& c : out)
        if (c == ' ')
            c = '_';
    return out;
}

}  // namespace dorvilex::milling_cad
