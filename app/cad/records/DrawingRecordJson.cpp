#include "app/cad/records/DrawingRecordJson.h"

namespace dorvilex::cad {

std::string isoDateTime(const QDateTime& time)
{
    if (time.timeSpec() == Qt::UTC)
        return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'")).toStdString();
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
}

std::optional<QDateTime> parseIsoDateTime(const std::string& text)
{
    const QDateTime parsed = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

Json rawElementsList(const std::optional<std::vector<Json>>& elements)
{
    Json out = Json::array();
    if (elements)
        for (const Json& e : *elements)
            out.push_back(e);
    return out;
}

std::optional<std::vector<Json>> rawElementsOf(const Json* list)
{
    if (!list || list->empty())
        return std::nullopt;
    return std::vector<Json>(list->begin(), list->end());
}

std::optional<Json> optionalMap(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_object())
        return std::nullopt;
    return *it;
}

void readRecoveryContent(const Json& copy, DrawingContent& content)
{
    content.rawElements = rawElementsOf(core::record_json::optionalList(copy, "rawElementsJson"));
    content.profile = optionalMap(copy, "cadProfileJson");
    content.canvasWidth = core::record_json::optionalNumber(copy, "canvasWidth").value_or(400.0);
    content.canvasHeight = core::record_json::optionalNumber(copy, "canvasHeight").value_or(300.0);
}

std::optional<QDateTime> recoverySavedAt(const Json& copy)
{
    if (!copy.is_object())
        return std::nullopt;
    const auto it = copy.find("savedAt");
    if (it == copy.end() || !it->is_string())
        return std::nullopt;
    return parseIsoDateTime(it->get<std::string>());
}

void writeTitleBlockTexts(Json& out, const TitleBlockTexts& texts)
{
    for (const auto& [key, field] : titleBlockTexts)
        out[key] = texts.*field;
    out["logoPath"] = core::record_json::orNull(texts.logoPath);
}

void readTitleBlockTexts(const Json& object, TitleBlockTexts& texts)
{
    for (const auto& [key, field] : titleBlockTexts)
        if (auto text = core::record_json::optionalText(object, key))
            texts.*field = std::move(*text);
    texts.logoPath = core::record_json::optionalText(object, "logoPath");
}

void keepContent(DrawingTail& tail, const DrawingContent& content)
{
    tail.cadProfileJson = content.profile;
    tail.cartiglioJson = content.titleBlock;
    tail.canvasWidth = content.canvasWidth;
    tail.canvasHeight = content.canvasHeight;
}

void takeContent(DrawingContent& content, const DrawingTail& tail)
{
    content.canvasWidth = tail.canvasWidth;
    content.canvasHeight = tail.canvasHeight;
    content.profile = tail.cadProfileJson;
    content.titleBlock = tail.cartiglioJson;
}

}  // namespace dorvilex::cad
