/*
 * Writes a lathe drawing to one JSON object and reads it back: the shared head first, then stock,
 * bore and the four lists, then the shared tail. Both directions use the same keys, so a key
 * renamed in one has to be renamed in the other.
 */
#include "app/lathe_cad/drawing/LatheCadDrawing.h"

#include "app/cad/records/DrawingRecordJson.h"
#include "app/lathe_cad/drawing/JsonRead.h"

namespace dorvilex::lathe_cad {

Json LatheCadDrawing::toJson() const
{
    Json out = Json::object();
    cad::writeDrawingHead(out, *this);
    out["rawDiameter"] = rawDiameter;
    out["rawLength"] = rawLength;
    out["boreDiameter"] = json::orNull(boreDiameter);
    out["elementsJson"] = elementsJson;
    out["dimensionsJson"] = dimensionsJson;
    out["threadsJson"] = threadsJson;
    out["rawElementsJson"] = rawElementsJson;
    cad::writeDrawingTail(out, *this);
    return out;
}

core::Result<LatheCadDrawing> LatheCadDrawing::fromJson(const Json& object)
{
    return json::guarded<LatheCadDrawing>("drawing", object, [&] {
        LatheCadDrawing d;
        cad::readDrawingHead(object, d);
        d.rawDiameter = json::requiredNumber(object, "rawDiameter");
        d.rawLength = json::requiredNumber(object, "rawLength");
        d.boreDiameter = json::optionalNumber(object, "boreDiameter");
        // Pairs each key with the member it fills. When optionalList gives no list, the member
        // keeps the empty array it was built with.
        for (const auto& [key, field] :
             {std::pair{"elementsJson", &d.elementsJson}, std::pair{"dimensionsJson", &d.dimensionsJson},
              std::pair{"threadsJson", &d.threadsJson}, std::pair{"rawElementsJson", &d.rawElementsJson}}) {
            if (const Json* list = json::optionalList(object, key))
                *field = *list;
        }
        cad::readDrawingTail(object, d);
        return d;
    });
}

}  // namespace dorvilex::lathe_cad
