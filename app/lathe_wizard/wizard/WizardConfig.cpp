#include "app/lathe_wizard/wizard/WizardConfig.h"

#include <array>
#include <cstdio>

namespace dorvilex::lathe_wizard {

namespace {

constexpr std::array<const char*, kWizardToolTypeCount> kToolTypeNames
    = {"turning",           "profiling", "boring",  "internalBoring", "grooving",      "threadingExternal",
       "threadingInternal", "drilling",  "milling", "torusMilling",   "threadMilling", "neutral"};

nlohmann::ordered_json textOrNull(const std::optional<std::string>& text)
{
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

// Reading back: each key checked for its kind, the first wrong one named.
class Reader {
public:
    explicit Reader(const nlohmann::json& json) : m_json(json) {}

    const nlohmann::json* at(const char* key)
    {
        if (!m_error.empty())
            return nullptr;
        if (!m_json.is_object() || !m_json.contains(key)) {
            m_error = std::string("missing \"") + key + "\"";
            return nullptr;
        }
        return &m_json.at(key);
    }
    bool boolean(const char* key, bool& out) { return read(key, out, &nlohmann::json::is_boolean); }
    bool integer(const char* key, int& out) { return read(key, out, &nlohmann::json::is_number_integer); }
    bool number(const char* key, double& out) { return read(key, out, &nlohmann::json::is_number); }
    bool optionalText(const char* key, std::optional<std::string>& out)
    {
        const nlohmann::json* v = at(key);
        if (!v)
            return false;
        if (v->is_null()) {
            out.reset();
            return true;
        }
        if (!v->is_string())
            return fail(key);
        out = v->get<std::string>();
        return true;
    }
    bool fail(const char* key)
    {
        if (m_error.empty())
            m_error = std::string("\"") + key + "\" has the wrong kind";
        return false;
    }
    const std::string& error() const { return m_error; }

private:
    // The value at `key` when `holds` says it has T's kind.
    template <typename T>
    bool read(const char* key, T& out, bool (nlohmann::json::*holds)() const)
    {
        const nlohmann::json* v = at(key);
        if (!v)
            return false;
        if (!(v->*holds)())
            return fail(key);
        out = v->get<T>();
        return true;
    }

    const nlohmann::json& m_json;
    std::string m_error;
};

}  // namespace

const char* toolTypeName(WizardToolType type)
{
    const auto i = static_cast<std::size_t>(type);
    return i < kToolTypeNames.size() ? kToolTypeNames[i] : kToolTypeNames[0];
}

std::string toolTypeKey(WizardToolType type) { return std::string("toolType_") + toolTypeName(type); }

nlohmann::ordered_json WizardAxis::toJson() const
{
    nlohmann::ordered_json j;
    j["name"] = name;
    j["function"] = function;
    j["isPositive"] = isPositive;
    j["minLimit"] = minLimit;
    j["maxLimit"] = maxLimit;
    return j;
}

std::string WizardTurretSlot::label() const
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "T%02d", position);
    return buf;
}

WizardTurretSlot WizardTurretSlot::copyWith(std::optional<WizardToolType> type, bool clear) const
{
    WizardTurretSlot out = *this;
    out.toolType = clear ? std::nullopt : (type ? type : toolType);
    return out;
}

nlohmann::ordered_json WizardTurretSlot::toJson() const
{
    nlohmann::ordered_json j;
    j["position"] = position;
    j["corrector"] = corrector;
    j["toolType"]
        = toolType ? nlohmann::ordered_json(static_cast<int>(*toolType)) : nlohmann::ordered_json(nullptr);
    j["description"] = textOrNull(description);
    return j;
}

nlohmann::ordered_json LatheWizardConfig::toJson() const
{
    nlohmann::ordered_json j;
    j["axisCount"] = axisCount;
    nlohmann::ordered_json axesJson = nlohmann::ordered_json::array();
    for (const WizardAxis& a : axes)
        axesJson.push_back(a.toJson());
    j["axes"] = axesJson;
    j["hasLiveTooling"] = hasLiveTooling;
    j["tailstockType"] = static_cast<int>(tailstockType);
    j["machineType"] = static_cast<int>(machineType);
    j["drawingImagePath"] = textOrNull(drawingImagePath);
    j["notes"] = nullptr;
    j["generatedGCode"] = textOrNull(generatedGCode);
    j["generatedGCodeChannel2"] = textOrNull(generatedGCodeChannel2);
    j["rawDiameter"] = rawDiameter;
    j["rawLength"] = rawLength;
    j["isSolid"] = isSolid;
    j["rawInnerDiameter"] = rawInnerDiameter;
    nlohmann::ordered_json slotList = nlohmann::ordered_json::array();
    for (const WizardTurretSlot& s : turretSlots)
        slotList.push_back(s.toJson());
    j["turretSlots"] = slotList;
    j["turretSlotsChannel2"] = nlohmann::ordered_json::array();
    j["gripLength"] = gripLength;
    j["workingDistance"] = kWorkingDistance;
    j["lunghezzaBussola"] = lunghezzaBussola;
    j["margineBussola"] = margineBussola;
    j["sporgenzaBussola"] = sporgenzaBussola;
    j["workOffsetCode"] = workOffsetCode;
    j["machineProfileId"] = nullptr;
    j["maxToolsChannel1"] = kMaxToolsChannel1;
    j["maxToolsChannel2"] = kMaxToolsChannel2;
    j["createdAt"] = createdAt;
    return j;
}

std::string LatheWizardConfig::toString() const { return toJson().dump(); }

core::Result<LatheWizardConfig> LatheWizardConfig::fromJson(const nlohmann::json& json)
{
    using R = core::Result<LatheWizardConfig>;
    LatheWizardConfig c;
    Reader r(json);
    int tailstock = 0;
    int machine = 0;
    r.integer("axisCount", c.axisCount);
    r.boolean("hasLiveTooling", c.hasLiveTooling);
    r.integer("tailstockType", tailstock);
    r.integer("machineType", machine);
    r.optionalText("drawingImagePath", c.drawingImagePath);
    r.optionalText("generatedGCode", c.generatedGCode);
    r.optionalText("generatedGCodeChannel2", c.generatedGCodeChannel2);
    r.number("rawDiameter", c.rawDiameter);
    r.number("rawLength", c.rawLength);
    r.boolean("isSolid", c.isSolid);
    r.number("rawInnerDiameter", c.rawInnerDiameter);
    r.number("gripLength", c.gripLength);
    r.number("lunghezzaBussola", c.lunghezzaBussola);
    r.number("margineBussola", c.margineBussola);
    r.number("sporgenzaBussola", c.sporgenzaBussola);
    r.integer("workOffsetCode", c.workOffsetCode);
    if (const nlohmann::json* created = r.at("createdAt")) {
        if (created->is_string())
            c.createdAt = created->get<std::string>();
        else
            r.fail("createdAt");
    }
    if (!r.error().empty())
        return R::failure(r.error());
    if (tailstock < 0 || tailstock > 2)
        return R::failure("\"tailstockType\" out of range");
    if (machine < 0 || machine > 2)
        return R::failure("\"machineType\" out of range");
    c.tailstockType = static_cast<WizardTailstock>(tailstock);
    c.machineType = static_cast<WizardMachineType>(machine);
    const nlohmann::json* axes = r.at("axes");
    if (!axes || !axes->is_array())
        return R::failure("\"axes\" has the wrong kind");
    for (const nlohmann::json& a : *axes) {
        Reader ar(a);
        WizardAxis axis;
        if (const nlohmann::json* n = ar.at("name"); n && n->is_string())
            axis.name = n->get<std::string>();
        else
            return R::failure("an axis \"name\" is missing or of the wrong kind");
        if (const nlohmann::json* f = ar.at("function"); f && f->is_string())
            axis.function = f->get<std::string>();
        else
            return R::failure("an axis \"function\" is missing or of the wrong kind");
        if (!ar.boolean("isPositive", axis.isPositive) || !ar.number("minLimit", axis.minLimit)
            || !ar.number("maxLimit", axis.maxLimit))
            return R::failure("axis: " + ar.error());
        c.axes.push_back(std::move(axis));
    }
    const nlohmann::json* slotList = r.at("turretSlots");
    if (!slotList || !slotList->is_array())
        return R::failure("\"turretSlots\" has the wrong kind");
    for (const nlohmann::json& s : *slotList) {
        Reader sr(s);
        WizardTurretSlot slot;
        if (!sr.integer("position", slot.position) || !sr.integer("corrector", slot.corrector))
            return R::failure("turret slot: " + sr.error());
        const nlohmann::json* type = sr.at("toolType");
        if (!type)
            return R::failure("turret slot: " + sr.error());
        if (!type->is_null()) {
            if (!type->is_number_integer() || type->get<int>() < 0
                || type->get<int>() >= kWizardToolTypeCount)
                return R::failure("turret slot: \"toolType\" out of range");
            slot.toolType = static_cast<WizardToolType>(type->get<int>());
        }
        if (!sr.optionalText("description", slot.description))
            return R::failure("turret slot: " + sr.error());
        c.turretSlots.push_back(std::move(slot));
    }
    return c;
}

}  // namespace dorvilex::lathe_wizard
