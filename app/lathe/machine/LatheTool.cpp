#include "app/lathe/machine/LatheTool.h"

#include "app/cnc/store/JsonRead.h"

#include "app/lathe/machine/LatheAlarm.h"

namespace dorvilex::lathe {

namespace {

constexpr std::string_view kToolTypeNames[]
    = {"turning",           "profiling", "boring",  "internalBoring", "grooving",      "threadingExternal",
       "threadingInternal", "drilling",  "milling", "torusMilling",   "threadMilling", "neutral"};
constexpr std::string_view kHolderNames[]
    = {"frontaleEsterno",    "esternoRadiale", "frontaleInterno", "frontaleInternoMotorizzato",
       "radialeMotorizzato", "mandrinetto"};
constexpr std::string_view kShapeNames[] = {"C", "D", "V", "W", "T", "S", "R", "K"};

}  // namespace

std::string_view valueName(ToolType v) { return kToolTypeNames[static_cast<int>(v)]; }
std::string_view valueName(HolderType v) { return kHolderNames[static_cast<int>(v)]; }
std::string_view valueName(InsertShape v) { return kShapeNames[static_cast<int>(v)]; }

std::string toolTypeLabelKey(ToolType type) { return "toolType_" + std::string(valueName(type)); }

LatheTool LatheTool::defaultRoughing(const LatheText& text)
{
    LatheTool t;
    t.name = text("lathe.tl_roughExtName");
    return t;
}

std::string LatheTool::holderKey() const { return glbToolId + "@" + std::string(valueName(holderType)); }

bool LatheTool::isRotating() const
{
    switch (type) {
    case ToolType::drilling:
    case ToolType::milling:
    case ToolType::torusMilling:
    case ToolType::threadMilling:
        return true;
    case ToolType::threadingInternal:
        return threadPitch > 0.0;
    default:
        return false;
    }
}

nlohmann::ordered_json LatheTool::toJson() const
{
    nlohmann::ordered_json j;
    j["toolNumber"] = toolNumber;
    j["name"] = name;
    j["type"] = static_cast<int>(type);
    j["insertShape"] = std::string(valueName(insertShape));
    j["offsetX"] = offsetX;
    j["offsetY"] = offsetY;
    j["offsetZ"] = offsetZ;
    j["tip"] = static_cast<int>(tip);
    j["noseRadius"] = noseRadius;
    j["inscribedDiameter"] = inscribedDiameter;
    j["isActive"] = isActive;
    j["baseGeometryX"] = baseGeometryX;
    j["baseGeometryZ"] = baseGeometryZ;
    j["drillDiameter"] = drillDiameter;
    j["millingDiameter"] = millingDiameter;
    j["tipAngle"] = tipAngle;
    j["cuttingLength"] = cuttingLength;
    j["shankLength"] = shankLength;
    j["shankDiameter"] = shankDiameter;
    j["segmentRadius"] = segmentRadius;
    j["threadPitch"] = threadPitch;
    j["threadAngle"] = threadAngle;
    j["bAngle"] = bAngle;
    j["visualOffsetX"] = visualOffsetX;
    j["visualOffsetY"] = visualOffsetY;
    j["visualRotation"] = visualRotation;
    j["flipHorizontal"] = flipHorizontal;
    j["flipVertical"] = flipVertical;
    j["holderType"] = static_cast<int>(holderType);
    j["glbToolId"] = glbToolId;
    j["sporgenza"] = sporgenza;
    auto mounts = mountOffsets;
    mounts[holderKey()] = {offsetX, offsetY, offsetZ};
    nlohmann::ordered_json m = nlohmann::ordered_json::object();
    for (const auto& [key, v] : mounts)
        m[key] = {v[0], v[1], v[2]};
    j["mountOffsets"] = m;
    j["nominalKey"] = nominalKey;
    return j;
}

LatheTool LatheTool::fromJson(const nlohmann::ordered_json& j, const LatheText& text)
{
    LatheTool t = defaultRoughing(text);
    if (!j.is_object())
        return t;
    cnc::json::read(j, "toolNumber", t.toolNumber);
    cnc::json::read(j, "name", t.name);
    cnc::json::readIndex(j, "type", t.type, kToolTypeCount);
    if (auto it = j.find("insertShape"); it != j.end() && it->is_string()) {
        for (int i = 0; i < 8; ++i) {
            if (kShapeNames[i] == it->get<std::string>())
                t.insertShape = static_cast<InsertShape>(i);
        }
    }
    cnc::json::read(j, "offsetX", t.offsetX);
    cnc::json::read(j, "offsetY", t.offsetY);
    cnc::json::read(j, "offsetZ", t.offsetZ);
    cnc::json::readIndex(j, "tip", t.tip, 10);
    cnc::json::read(j, "noseRadius", t.noseRadius);
    cnc::json::read(j, "inscribedDiameter", t.inscribedDiameter);
    cnc::json::read(j, "isActive", t.isActive);
    cnc::json::read(j, "baseGeometryX", t.baseGeometryX);
    cnc::json::read(j, "baseGeometryZ", t.baseGeometryZ);
    cnc::json::read(j, "drillDiameter", t.drillDiameter);
    cnc::json::read(j, "millingDiameter", t.millingDiameter);
    cnc::json::read(j, "tipAngle", t.tipAngle);
    cnc::json::read(j, "cuttingLength", t.cuttingLength);
    cnc::json::read(j, "shankLength", t.shankLength);
    cnc::json::read(j, "shankDiameter", t.shankDiameter);
    cnc::json::read(j, "segmentRadius", t.segmentRadius);
    cnc::json::read(j, "threadPitch", t.threadPitch);
    cnc::json::read(j, "threadAngle", t.threadAngle);
    cnc::json::read(j, "bAngle", t.bAngle);
    cnc::json::read(j, "visualOffsetX", t.visualOffsetX);
    cnc::json::read(j, "visualOffsetY", t.visualOffsetY);
    cnc::json::read(j, "visualRotation", t.visualRotation);
    cnc::json::read(j, "flipHorizontal", t.flipHorizontal);
    cnc::json::read(j, "flipVertical", t.flipVertical);
    cnc::json::readIndex(j, "holderType", t.holderType, 6);
    cnc::json::read(j, "glbToolId", t.glbToolId);
    cnc::json::read(j, "sporgenza", t.sporgenza);
    if (auto it = j.find("mountOffsets"); it != j.end() && it->is_object()) {
        for (const auto& [key, v] : it->items()) {
            if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
                t.mountOffsets[key] = {v[0].get<double>(), v[1].get<double>(), v[2].get<double>()};
        }
    }
    cnc::json::read(j, "nominalKey", t.nominalKey);
    return t;
}

}  // namespace dorvilex::lathe
