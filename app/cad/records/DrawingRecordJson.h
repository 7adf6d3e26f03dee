#pragma once

#include "app/cad/records/DrawingFields.h"
#include "app/core/base/RecordJson.h"

#include <QDateTime>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The parts of a saved drawing that the lathe and the milling editors store
// alike: the head and the tail of the drawing map, the dimension maps and the
// times. Each editor keeps its own fields in between.
namespace dorvilex::cad {

using Json = core::record_json::Json;

// ISO-8601 with milliseconds: local times without a zone, UTC with "Z".
std::string isoDateTime(const QDateTime& time);
// ISO-8601 with or without a zone (none: local time); none when it does not parse.
std::optional<QDateTime> parseIsoDateTime(const std::string& text);

// The JSON map of each record, in order.
template <typename Record>
Json recordsJson(const std::vector<Record>& records)
{
    Json out = Json::array();
    for (const Record& record : records)
        out.push_back(record.toJson());
    return out;
}

// The records of `list` (none without a list), each read by `read` into a
// result; the first that does not read fails the whole list.
template <typename Record, typename Read>
std::vector<Record> readRecords(const Json* list, Read&& read)
{
    std::vector<Record> out;
    if (!list)
        return out;
    out.reserve(list->size());
    for (const Json& entry : *list) {
        auto record = read(entry);
        if (!record)
            throw core::record_json::ReadError(record.error());
        out.push_back(std::move(record).value());
    }
    return out;
}

template <typename Record>
std::vector<Record> readRecords(const Json* list)
{
    return readRecords<Record>(list, [](const Json& entry) { return Record::fromJson(entry); });
}

// The value of an enumeration whose names stand in `names` in enum order;
// `fallback` for a name that is not among them.
template <typename Enum, std::size_t N>
Enum enumNamed(const std::array<std::string_view, N>& names, std::string_view name, Enum fallback)
{
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name)
            return static_cast<Enum>(i);
    return fallback;
}

// Points as the drawings store them, a list of {"x", "y"} maps: `x` and `y`
// pick the two coordinates of the editor's point.
template <typename Point>
Json pointsJson(const std::vector<Point>& points, double Point::*x, double Point::*y)
{
    Json out = Json::array();
    for (const Point& p : points)
        out.push_back(Json{{"x", p.*x}, {"y", p.*y}});
    return out;
}

// The points of such a list, in the order of the point's two coordinates; an
// item that is not a map fails with `notAMap`.
template <typename Point>
std::vector<Point> readPoints(const Json& list, const std::string& notAMap)
{
    std::vector<Point> out;
    out.reserve(list.size());
    for (const Json& item : list) {
        if (!item.is_object())
            throw core::record_json::ReadError(notAMap);
        out.push_back(
            {core::record_json::requiredNumber(item, "x"), core::record_json::requiredNumber(item, "y")});
    }
    return out;
}

// "id", "name", "type" (its stored name), "mc" (the points as the editor
// writes them), "arcRadius" and "arcClockwise", in this order: the first keys
// of a layer map.
template <typename Point, typename Type>
void writeLayerHead(Json& out, const ProfileLayer<Point, Type>& l, std::string_view type, Json mc)
{
    out["id"] = l.id;
    out["name"] = l.name;
    out["type"] = std::string(type);
    out["mc"] = std::move(mc);
    out["arcRadius"] = core::record_json::orNull(l.arcRadius);
    out["arcClockwise"] = core::record_json::orNull(l.arcClockwise);
}

// "isVisible", "isLocked", "color" and "strokeWidth", in this order.
template <typename Point, typename Type>
void writeLayerLooks(Json& out, const ProfileLayer<Point, Type>& l)
{
    out["isVisible"] = l.isVisible;
    out["isLocked"] = l.isLocked;
    out["color"] = l.color;
    out["strokeWidth"] = l.strokeWidth;
}

// The looks back; a layer without a colour takes `defaultColor`, one that is
// not a whole number fails.
template <typename Point, typename Type>
void readLayerLooks(const Json& object, ProfileLayer<Point, Type>& l, std::uint32_t defaultColor)
{
    namespace rj = core::record_json;
    l.isVisible = rj::optionalBool(object, "isVisible").value_or(true);
    l.isLocked = rj::optionalBool(object, "isLocked").value_or(false);
    const auto color = rj::optionalInteger(object, "color");
    l.color = color ? static_cast<std::uint32_t>(*color) : defaultColor;
    l.strokeWidth = rj::optionalNumber(object, "strokeWidth").value_or(2.0);
}

// The drawn elements kept as they are: a list, empty without any.
Json rawElementsList(const std::optional<std::vector<Json>>& elements);
// The elements of a list, none when there is no list or it is empty.
std::optional<std::vector<Json>> rawElementsOf(const Json* list);

// The value of `key` when it is a map; anything else is passed over.
std::optional<Json> optionalMap(const Json& object, const char* key);

// What a recovery copy keeps of the content besides the editor's own
// records: the elements as drawn, the profile and the canvas size.
void readRecoveryContent(const Json& copy, DrawingContent& content);

// The time a recovery copy was written ("savedAt"); none when the copy is
// not a map or has no time that parses.
std::optional<QDateTime> recoverySavedAt(const Json& copy);

// The eight texts of a title block, then "logoPath" (null without a logo).
void writeTitleBlockTexts(Json& out, const TitleBlockTexts& texts);
// A text missing or null keeps its default; a value that is not a text fails.
void readTitleBlockTexts(const Json& object, TitleBlockTexts& texts);

// The content's profile, title block and canvas size as a saved drawing keeps
// them, and back; the elements and the preview go their own ways.
void keepContent(DrawingTail& tail, const DrawingContent& content);
void takeContent(DrawingContent& content, const DrawingTail& tail);

// "id", "name", "description", "createdAt", "modifiedAt" and "imagePath", in
// this order: the first keys of a drawing map.
template <typename Drawing>
void writeDrawingHead(Json& out, const Drawing& d)
{
    namespace rj = core::record_json;
    out["id"] = d.id;
    out["name"] = d.name;
    out["description"] = d.description;
    out["createdAt"] = isoDateTime(d.createdAt);
    out["modifiedAt"] = isoDateTime(d.modifiedAt);
    out["imagePath"] = rj::orNull(d.imagePath);
}

// The id, the name and both times are required; a time that does not parse fails.
template <typename Drawing>
void readDrawingHead(const Json& object, Drawing& d)
{
    namespace rj = core::record_json;
    d.id = rj::requiredText(object, "id");
    d.name = rj::requiredText(object, "name");
    d.description = rj::optionalText(object, "description").value_or("");
    for (const auto& [key, field] :
         {std::pair{"createdAt", &d.createdAt}, std::pair{"modifiedAt", &d.modifiedAt}}) {
        const auto time = parseIsoDateTime(rj::requiredText(object, key));
        if (!time)
            throw rj::ReadError(std::string("\"") + key + "\" is not a date");
        *field = *time;
    }
    d.imagePath = rj::optionalText(object, "imagePath");
}

// "cadProfileJson" and "cartiglioJson" when there are any, then the canvas
// size: the last keys of a drawing map.
template <typename Drawing>
void writeDrawingTail(Json& out, const Drawing& d)
{
    if (d.cadProfileJson)
        out["cadProfileJson"] = *d.cadProfileJson;
    if (d.cartiglioJson)
        out["cartiglioJson"] = *d.cartiglioJson;
    out["canvasWidth"] = d.canvasWidth;
    out["canvasHeight"] = d.canvasHeight;
}

// A profile or title block that is not a map is passed over; the canvas is
// 400 × 300 when its size is missing.
template <typename Drawing>
void readDrawingTail(const Json& object, Drawing& d)
{
    namespace rj = core::record_json;
    for (const auto& [key, field] :
         {std::pair{"cadProfileJson", &d.cadProfileJson}, std::pair{"cartiglioJson", &d.cartiglioJson}})
        if (auto map = optionalMap(object, key))
            *field = std::move(map);
    d.canvasWidth = rj::optionalNumber(object, "canvasWidth").value_or(400.0);
    d.canvasHeight = rj::optionalNumber(object, "canvasHeight").value_or(300.0);
}

// A dimension map: its ends, value, type (by index), tolerance and label, and
// the reference points when there are any. `sheetX` and `sheetY` name the
// members of the editor's point stored under the "…X" and "…Y" keys.
template <typename Dimension, typename Point>
Json dimensionJson(const Dimension& d, double Point::*sheetX, double Point::*sheetY)
{
    namespace rj = core::record_json;
    Json out = Json::object();
    out["startX"] = d.start.*sheetX;
    out["startY"] = d.start.*sheetY;
    out["endX"] = d.end.*sheetX;
    out["endY"] = d.end.*sheetY;
    out["value"] = d.value;
    out["type"] = static_cast<int>(d.type);
    out["tolerance"] = rj::orNull(d.tolerance);
    out["customLabel"] = rj::orNull(d.customLabel);
    if (d.refStart) {
        out["refStartX"] = (*d.refStart).*sheetX;
        out["refStartY"] = (*d.refStart).*sheetY;
    }
    if (d.refEnd) {
        out["refEndX"] = (*d.refEnd).*sheetX;
        out["refEndY"] = (*d.refEnd).*sheetY;
    }
    return out;
}

// The ends and the value are required; a missing type is the first one, and
// a type past `lastType` fails.
template <typename Dimension, typename Point>
Dimension readDimension(const Json& object, int lastType, double Point::*sheetX, double Point::*sheetY)
{
    namespace rj = core::record_json;
    const auto point = [&](const char* xKey, const char* yKey) {
        Point p;
        p.*sheetX = rj::requiredNumber(object, xKey);
        p.*sheetY = rj::requiredNumber(object, yKey);
        return p;
    };
    Dimension d;
    d.start = point("startX", "startY");
    d.end = point("endX", "endY");
    d.value = rj::requiredNumber(object, "value");
    const long long type = rj::optionalInteger(object, "type").value_or(0);
    if (type < 0 || type > lastType)
        throw rj::ReadError("\"type\" " + std::to_string(type) + " is not a dimension type from 0 to "
                            + std::to_string(lastType));
    d.type = static_cast<decltype(d.type)>(type);
    d.tolerance = rj::optionalText(object, "tolerance");
    d.customLabel = rj::optionalText(object, "customLabel");
    if (object.contains("refStartX"))
        d.refStart = point("refStartX", "refStartY");
    if (object.contains("refEndX"))
        d.refEnd = point("refEndX", "refEndY");
    return d;
}

}  // namespace dorvilex::cad
