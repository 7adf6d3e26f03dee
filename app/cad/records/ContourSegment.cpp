#include "app/cad/records/ContourSegment.h"

namespace dorvilex::cad {

namespace {

using Json = nlohmann::ordered_json;

Json orNull(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }

}  // namespace

Json ContourSegment::toJson() const
{
    Json out = Json::object();
    out["type"] = type == ContourSegmentType::arc ? 1 : 0;
    out["startX"] = startX;
    out["startZ"] = startZ;
    out["endX"] = endX;
    out["endZ"] = endZ;
    out["centerX"] = orNull(centerX);
    out["centerZ"] = orNull(centerZ);
    out["radius"] = orNull(radius);
    out["clockwise"] = clockwise ? Json(*clockwise) : Json(nullptr);
    return out;
}

core::Result<ContourSegment> ContourSegment::fromJson(const Json& json)
{
    using R = core::Result<ContourSegment>;
    if (!json.is_object())
        return R::failure("a contour segment is not an object");
    const auto number = [&](const char* key, double& out) {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_number())
            return false;
        out = it->get<double>();
        return true;
    };
    ContourSegment s;
    const auto type = json.find("type");
    // An integer 1 and a real 1.0 both mark an arc.
    if (type != json.end() && type->is_number() && type->get<double>() == 1.0)
        s.type = ContourSegmentType::arc;
    for (const auto& [key, field] : {std::pair{"startX", &s.startX}, std::pair{"startZ", &s.startZ},
                                     std::pair{"endX", &s.endX}, std::pair{"endZ", &s.endZ}}) {
        if (!number(key, *field))
            return R::failure(std::string("contour segment: \"") + key + "\" is not a number");
    }
    if (s.type == ContourSegmentType::line)
        return s;
    double cx = 0, cz = 0, r = 0;
    for (const auto& [key, field] :
         {std::pair{"centerX", &cx}, std::pair{"centerZ", &cz}, std::pair{"radius", &r}}) {
        if (!number(key, *field))
            return R::failure(std::string("contour segment: \"") + key + "\" is not a number");
    }
    const auto cw = json.find("clockwise");
    if (cw == json.end() || !cw->is_boolean())
        return R::failure("contour segment: \"clockwise\" is not true or false");
    s.centerX = cx;
    s.centerZ = cz;
    s.radius = r;
    s.clockwise = cw->get<bool>();
    return s;
}

}  // namespace dorvilex::cad
