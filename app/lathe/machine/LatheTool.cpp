/*
 * Turns lathe tool records into JSON and back, and works out the keys and offsets that belong to a
 * tool in a given holder. Enumerators index the name tables, and the model id joined to the holder
 * name forms the key under which wear offsets are remembered. toJson files the live offsets under
 * that key, remountFrom hands the memory on when a slot's tool changes, and fromJson uses the same
 * key to recognise the earlier holder order. Operations that alter a tool return a changed copy
 * and leave the source record as it was.
 */
#include "app/lathe/machine/LatheTool.h"

#include "app/cnc/store/StrictJson.h"
#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"

#include <cmath>

#include "app/lathe/machine/LatheAlarm.h"

namespace dorvilex::lathe {

namespace {

// Indexed by the enumerator's value, as are the tables below, so each must keep the order and
// length of its enum.
constexpr std::string_view kToolTypeNames[]
    = {"turning",           "profiling", "boring",  "internalBoring", "grooving",      "threadingExternal",
       "threadingInternal", "drilling",  "milling", "torusMilling",   "threadMilling", "neutral"};
constexpr std::string_view kToolTypeLabels[]
    = {"Tornitura",   "Profilatura",         "Alesatura",           "Alesatura interna",
       "Scanalatura", "Filettatura esterna", "Filettatura interna", "Foratura",
       "Fresatura",   "Fresatura torica",    "Fresatura filetti",   "Neutro"};
// These names end up in holderKey(), which toJson writes as mountOffsets keys; renaming one would
// orphan offsets already saved under it.
constexpr std::string_view kHolderNames[]
    = {"frontaleEsterno", "frontaleEsternoL", "frontaleInterno", "frontaleInternoMotorizzato",
       "cuneo",           "mandrinetto",      "vuoto",           "esternoRadiale"};
constexpr std::string_view kHolderLabels[] = {"Frontale esterno",
                                              "Frontale esterno L",
                                              "Frontale interno",
                                              "Frontale interno motorizzato",
                                              "Cuneo",
                                              "Mandrinetto",
                                              "Vuoto",
                                              "Esterno radiale"};
constexpr std::string_view kHolderDescriptions[]
    = {"Portautensile frontale per utensili esterni",
       "Portautensile frontale a L per utensili esterni",
       "Portautensile frontale per bareni e utensili interni",
       "Portautensile frontale motorizzato per punte e frese assiali",
       "Attacco a cuneo",
       "Mandrinetto motorizzato radiale per punte e frese",
       "Posizione senza portautensile: l'utensile si monta direttamente sulla torretta",
       "Portautensile radiale per utensili esterni, inserto rivolto verso il pezzo"};
constexpr std::string_view kShapeNames[] = {"R", "S", "T", "V", "D", "C", "W", "H", "O", "P", "L", "K", "A"};
constexpr std::string_view kFamilyTags[] = {"ext", "int", "axial", "radial"};

// What index 1 and 4 named before the holder list took its present order.
constexpr std::string_view kEarlierHolderNames[] = {"esternoRadiale", "radialeMotorizzato"};

// The tool's shape and drawing numbers, saved under their own names in this
// order; a file without one reads as the fallback.
struct ShapeNumber {
    const char* key;
    double LatheTool::*member;
    double fallback;
};

// Drives both toJson and fromJson through the member pointers, so an entry added here is saved and
// loaded without further code. The fallbacks equal the in-class initialisers of LatheTool.
constexpr ShapeNumber kShapeNumbers[] = {
    {"drillDiameter", &LatheTool::drillDiameter, 0.0},
    {"millingDiameter", &LatheTool::millingDiameter, 0.0},
    {"tipAngle", &LatheTool::tipAngle, 0.0},
    {"cuttingLength", &LatheTool::cuttingLength, 0.0},
    {"shankLength", &LatheTool::shankLength, 0.0},
    {"shankDiameter", &LatheTool::shankDiameter, 0.0},
    {"segmentRadius", &LatheTool::segmentRadius, 0.0},
    {"threadPitch", &LatheTool::threadPitch, 1.25},
    {"threadAngle", &LatheTool::threadAngle, 60.0},
    {"bAngle", &LatheTool::bAngle, 0.0},
    {"visualOffsetX", &LatheTool::visualOffsetX, 0.0},
    {"visualOffsetY", &LatheTool::visualOffsetY, 0.0},
    {"visualRotation", &LatheTool::visualRotation, 0.0},
};

}  // namespace

// The lookups do no range check: the value must be a listed enumerator. fromJson ensures that by
// reading indices against the enum counts.
std::string_view valueName(ToolType v) { return kToolTypeNames[static_cast<int>(v)]; }
std::string_view valueName(HolderType v) { return kHolderNames[static_cast<int>(v)]; }
std::string_view valueName(InsertShape v) { return kShapeNames[static_cast<int>(v)]; }
std::string_view familyTag(ToolNoseFamily family) { return kFamilyTags[static_cast<int>(family)]; }
std::string_view toolTypeLabel(ToolType v) { return kToolTypeLabels[static_cast<int>(v)]; }
std::string_view holderTypeLabel(HolderType v) { return kHolderLabels[static_cast<int>(v)]; }
std::string_view holderTypeDescription(HolderType v) { return kHolderDescriptions[static_cast<int>(v)]; }

TipDirection tipDirectionFromIndex(int number)
{
    return number >= 0 && number <= 9 ? static_cast<TipDirection>(number) : TipDirection::tip0;
}

// Compares the whole string and is case-sensitive, so "c" and "CNMG" both give D, not C.
InsertShape insertShapeFromLetter(std::string_view letter)
{
    for (int i = 0; i < kInsertShapeCount; ++i)
        if (kShapeNames[i] == letter)
            return static_cast<InsertShape>(i);
    return InsertShape::D;
}

std::string toolTypeLabelKey(ToolType type) { return "toolType_" + std::string(valueName(type)); }

LatheTool LatheTool::defaultRoughing(const LatheText& text)
{
    LatheTool t;
    t.name = text("lathe.tl_roughExtName");
    return t;
}

std::string LatheTool::holderKey() const { return glbToolId + "@" + std::string(valueName(holderType)); }

std::string LatheTool::channelHolderKey(int channel) const
{
    return holderKey() + "@ch" + std::to_string(channel);
}

// The overhang enters with two decimals, so differences below that share a key. The family is
// included because the same model in the same holder can be mounted differently by tool type:
// drilling gives "axial" where turning gives "ext".
std::string LatheTool::geometryCacheKey(int channel) const
{
    return "ch" + std::to_string(channel) + "|" + holderKey() + "|" + core::formatFixed(sporgenza, 2) + "|"
           + std::string(familyTag(mountFamily()));
}

ToolNoseFamily LatheTool::mountFamily() const
{
    // The two motorised holders settle the family before the tool type is looked at, so even a
    // turning tool in a mandrinetto counts as radial.
    if (holderType == HolderType::mandrinetto)
        return ToolNoseFamily::radial;
    if (holderType == HolderType::frontaleInternoMotorizzato)
        return ToolNoseFamily::axial;
    switch (type) {
    case ToolType::drilling:
    case ToolType::milling:
    case ToolType::torusMilling:
    case ToolType::threadMilling:
        return ToolNoseFamily::axial;
    case ToolType::boring:
    case ToolType::internalBoring:
    case ToolType::threadingInternal:
        return ToolNoseFamily::internal;
    default:
        return ToolNoseFamily::external;
    }
}

// An engaged optional wins even when it holds 0.0 or false. Changing the offsets leaves
// mountOffsets alone; toJson and remountFrom file the live values later.
LatheTool LatheTool::copyWith(const LatheToolChanges& c) const
{
    LatheTool t = *this;
    t.toolNumber = c.toolNumber.value_or(t.toolNumber);
    t.offsetX = c.offsetX.value_or(t.offsetX);
    t.offsetY = c.offsetY.value_or(t.offsetY);
    t.offsetZ = c.offsetZ.value_or(t.offsetZ);
    t.tip = c.tip.value_or(t.tip);
    t.noseRadius = c.noseRadius.value_or(t.noseRadius);
    t.isActive = c.isActive.value_or(t.isActive);
    t.baseGeometryX = c.baseGeometryX.value_or(t.baseGeometryX);
    t.baseGeometryZ = c.baseGeometryZ.value_or(t.baseGeometryZ);
    // A given map replaces the old one whole, it is not merged. Testing first avoids the copy of
    // the map that value_or would make when nothing changes.
    if (c.mountOffsets)
        t.mountOffsets = *c.mountOffsets;
    if (c.nominalKey)
        t.nominalKey = *c.nominalKey;
    return t;
}

LatheTool LatheTool::remountFrom(const LatheTool& replaced) const
{
    LatheTool t = *this;
    // The slot's memory replaces whatever this record carried. The live offsets of the outgoing
    // tool are then filed over its older entry, so they are there when that tool and holder
    // return.
    t.mountOffsets = replaced.mountOffsets;
    t.mountOffsets[replaced.holderKey()] = {replaced.offsetX, replaced.offsetY, replaced.offsetZ};
    const std::string key = holderKey();
    // With the same model and holder the incoming offsets win and overwrite the entry just filed.
    // With a different key the slot has seen, the remembered offsets come back: (0.1, 0, 0.2)
    // filed for A is restored when A replaces B. A key not seen before keeps the incoming offsets.
    if (key == replaced.holderKey()) {
        t.mountOffsets[key] = {offsetX, offsetY, offsetZ};
    } else if (const auto it = t.mountOffsets.find(key); it != t.mountOffsets.end()) {
        t.offsetX = it->second[0];
        t.offsetY = it->second[1];
        t.offsetZ = it->second[2];
    }
    return t;
}

LatheTool LatheTool::applyMeasuredGeometry(const std::string& key, double x, double z) const
{
    LatheTool t = *this;
    // An empty nominalKey marks a tool not measured yet. Later measurements skip this block, so
    // the wear values stay and the tip moves with the base.
    if (nominalKey.empty()) {
        // Gives the wear that keeps base plus wear unchanged: base 45, wear 0.5 and measured 44
        // give 1.5, so the tip stays at 45.5. Measured 40 would need 5.5, which exceeds 2.0, so
        // the wear becomes 0 and the tip moves to 40. Zero wear stays zero, and a non-finite
        // result also gives 0.
        auto carried = [](double base, double wear, double measured) {
            if (wear == 0.0)
                return 0.0;
            const double d = base + wear - measured;
            return std::isfinite(d) && std::abs(d) <= 2.0 ? d : 0.0;
        };
        t.offsetX = carried(baseGeometryX, offsetX, x);
        t.offsetZ = carried(baseGeometryZ, offsetZ, z);
    }
    // Assigned after the wear is worked out, because that calculation needs the old base.
    t.baseGeometryX = x;
    t.baseGeometryZ = z;
    t.nominalKey = key;
    return t;
}

bool LatheTool::isRotating() const
{
    switch (type) {
    case ToolType::drilling:
    case ToolType::milling:
    case ToolType::torusMilling:
    case ToolType::threadMilling:
        return true;
    // An internal threading tool counts as a tap while its pitch is positive, which the default of
    // 1.25 makes the usual case.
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
    for (const ShapeNumber& field : kShapeNumbers)
        j[field.key] = this->*field.member;
    j["flipHorizontal"] = flipHorizontal;
    j["flipVertical"] = flipVertical;
    j["holderType"] = static_cast<int>(holderType);
    j["glbToolId"] = glbToolId;
    j["sporgenza"] = sporgenza;
    // Works on a copy because the method is const. Filing the live offsets here means a saved
    // record always holds its current holder's key, which fromJson depends on to tell the two
    // holder orders apart.
    auto mounts = mountOffsets;
    mounts[holderKey()] = {offsetX, offsetY, offsetZ};
    nlohmann::ordered_json m = nlohmann::ordered_json::object();
    for (const auto& [key, v] : mounts)
        m[key] = {v[0], v[1], v[2]};
    j["mountOffsets"] = m;
    j["nominalKey"] = nominalKey;
    return j;
}

LatheTool LatheTool::fromJson(const nlohmann::ordered_json& j)
{
    const cnc::json::StrictReader r(j, "tool");
    LatheTool t;
    // Replaces in-code defaults with the file defaults. insertShape depends on this, since it
    // stays unassigned below when the key is missing and would otherwise remain C.
    t.name.clear();
    t.insertShape = InsertShape::D;
    t.noseRadius = 0.4;
    t.inscribedDiameter = 9.525;
    t.baseGeometryX = 0.0;
    t.baseGeometryZ = 0.0;
    t.toolNumber = r.whole("toolNumber").value_or(1);
    t.name = r.text("name").value_or("");
    t.type = static_cast<ToolType>(r.index("type", kToolTypeCount).value_or(0));
    // Accepts an index or a letter. An index out of range throws, while an unknown letter, or a
    // value of another type, ends up as D.
    if (const auto* shape = r.member("insertShape")) {
        if (shape->is_number_integer())
            t.insertShape = static_cast<InsertShape>(*r.index("insertShape", kInsertShapeCount));
        else if (shape->is_string())
            t.insertShape = insertShapeFromLetter(shape->get<std::string>());
    }
    const double storedX = r.number("offsetX").value_or(0.0);
    const double storedZ = r.number("offsetZ").value_or(0.0);
    t.offsetY = r.number("offsetY").value_or(0.0);
    // The presence of baseGeometryX decides what the stored offsets mean. Without it, an offsetX
    // of 42 becomes base 42 with wear 0, so tipDx() is still 42. With it, both base values are
    // required.
    if (r.has("baseGeometryX")) {
        if (!r.has("baseGeometryZ"))
            r.fail("baseGeometryZ", "present beside baseGeometryX");
        t.baseGeometryX = r.number("baseGeometryX").value_or(0.0);
        t.baseGeometryZ = r.number("baseGeometryZ").value_or(0.0);
        t.offsetX = storedX;
        t.offsetZ = storedZ;
    } else {
        t.baseGeometryX = storedX;
        t.baseGeometryZ = storedZ;
        t.offsetX = 0.0;
        t.offsetZ = 0.0;
    }
    // An absent tip keeps tip3 from the initialiser, but a number outside 0 to 9, such as 12,
    // becomes tip0.
    if (const auto tip = r.whole("tip"))
        t.tip = tipDirectionFromIndex(*tip);
    t.noseRadius = r.number("noseRadius").value_or(0.4);
    t.inscribedDiameter = r.number("inscribedDiameter").value_or(9.525);
    t.isActive = r.boolean("isActive").value_or(true);
    for (const ShapeNumber& field : kShapeNumbers)
        t.*field.member = r.number(field.key).value_or(field.fallback);
    t.flipHorizontal = r.boolean("flipHorizontal").value_or(false);
    t.flipVertical = r.boolean("flipVertical").value_or(false);
    const int holder = r.index("holderType", kHolderTypeCount).value_or(0);
    t.holderType = static_cast<HolderType>(holder);
    t.glbToolId = r.text("glbToolId").value_or("");
    t.sporgenza = r.number("sporgenza").value_or(30.0);
    // Read leniently, unlike the scalar fields: entries that are not arrays are skipped, short
    // arrays are padded with 0, non-numbers count as 0 and elements past the third are ignored.
    if (const auto* mounts = r.member("mountOffsets"); mounts && mounts->is_object()) {
        for (const auto& [key, v] : mounts->items()) {
            if (!v.is_array())
                continue;
            std::array<double, 3> offsets{0.0, 0.0, 0.0};
            for (std::size_t i = 0; i < 3 && i < v.size(); ++i)
                offsets[i] = v[i].is_number() ? v[i].get<double>() : 0.0;
            t.mountOffsets[key] = offsets;
        }
    }
    t.nominalKey = r.text("nominalKey").value_or("");

    // Our files of the earlier holder order always carry the current holder
    // under its name; that name, not the index, says which holder it was.
    if ((holder == 1 || holder == 4) && !t.mountOffsets.count(t.holderKey())) {
        const std::string earlier = t.glbToolId + "@" + std::string(kEarlierHolderNames[holder == 1 ? 0 : 1]);
        // Index 1 with only "M@esternoRadiale" on file is an earlier record, as is index 4 with
        // only "M@radialeMotorizzato"; both become esternoRadiale. If neither key is found, the
        // index is taken in the present order.
        if (const auto it = t.mountOffsets.find(earlier); it != t.mountOffsets.end()) {
            t.holderType = HolderType::esternoRadiale;
            // Copied before the erase invalidates the iterator. The erase must also come before
            // the insert, because for index 1 the old and new keys are identical and erasing last
            // would drop the offsets.
            const auto offsets = it->second;
            t.mountOffsets.erase(it);
            t.mountOffsets[t.holderKey()] = offsets;
        }
    }

    // Runs after the file defaults are in place, so a drill with neither diameter on file gets
    // 9.525. Once saved, the non-zero drillDiameter keeps this from running again.
    if (t.type == ToolType::drilling && t.drillDiameter == 0.0 && t.inscribedDiameter > 0.0) {
        t.drillDiameter = t.inscribedDiameter;
        const auto* number = r.member("toolNumber");
        core::debugLog("🔧 Migration: Tool " + (number ? number->dump() : std::string("1"))
                       + " (drilling) - drillDiameter migrato da inscribedDiameter: "
                       + core::formatDouble(t.inscribedDiameter) + " mm");
    }
    return t;
}

}  // namespace dorvilex::lathe
