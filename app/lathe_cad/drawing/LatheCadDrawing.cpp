#include "app/lathe_cad/drawing/LatheCadDrawing.h"

#include "app/lathe_cad/drawing/JsonRead.h"

namespace dorvilex::lathe_cad {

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

Json LatheCadDrawing::toJson() const
{
    Json out = Json::object();
    out["id"] = id;
    out["name"] = name;
    out["description"] = description;
    out["createdAt"] = isoDateTime(createdAt);
    out["modifiedAt"] = isoDateTime(modifiedAt);
    out["imagePath"] = json::orNull(imagePath);
    out["rawDiameter"] = rawDiameter;
    out["rawLength"] = rawLength;
    out["boreDiameter"] = json::orNull(boreDiameter);
    out["elementsJson"] = elementsJson;
    out["dimensionsJson"] = dimensionsJson;
    out["threadsJson"] = threadsJson;
    out["rawElementsJson"] = rawElementsJson;
    if (cadProfileJson)
        out["cadProfileJson"] = *cadProfileJson;
    if (cartiglioJson)
        out["cartiglioJson"] = *cartiglioJson;
    out["canvasWidth"] = canvasWidth;
    out["canvasHeight"] = canvasHeight;
    return out;
}

core::Result<LatheCadDrawing> LatheCadDrawing::fromJson(const Json& object)
{
    return json::guarded<LatheCadDrawing>("drawing", object, [&] {
        LatheCadDrawing d;
        d.id = json::requiredText(object, "id");
        d.name = json::requiredText(object, "name");
        d.description = json::optionalText(object, "description").value_or("");
        for (const auto& [key, field] :
             {std::pair{"createdAt", &d.createdAt}, std::pair{"modifiedAt", &d.modifiedAt}}) {
            const auto time = parseIsoDateTime(json::requiredText(object, key));
            if (!time)
                throw json::ReadError(std::string("\"") + key + "\" is not a date");
            *field = *time;
        }
        d.imagePath = json::optionalText(object, "imagePath");
        d.rawDiameter = json::requiredNumber(object, "rawDiameter");
        d.rawLength = json::requiredNumber(object, "rawLength");
        d.boreDiameter = json::optionalNumber(object, "boreDiameter");
        for (const auto& [key, field] :
             {std::pair{"elementsJson", &d.elementsJson}, std::pair{"dimensionsJson", &d.dimensionsJson},
              std::pair{"threadsJson", &d.threadsJson}, std::pair{"rawElementsJson", &d.rawElementsJson}}) {
            if (const Json* list = json::optionalList(object, key))
                *field = *list;
        }
        for (const auto& [key, field] :
             {std::pair{"cadProfileJson", &d.cadProfileJson}, std::pair{"cartiglioJson", &d.cartiglioJson}}) {
            const auto it = object.find(key);
            if (it != object.end() && it->is_object())
                *field = *it;
        }
        d.canvasWidth = json::optionalNumber(object, "canvasWidth").value_or(400.0);
        d.canvasHeight = json::optionalNumber(object, "canvasHeight").value_or(300.0);
        return d;
    });
}

}  // namespace dorvilex::lathe_cad
