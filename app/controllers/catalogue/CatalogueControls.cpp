#include "app/controllers/catalogue/CatalogueControls.h"

#include "app/codes/database/BrandRules.h"
#include "app/controllers/catalogue/BrandOrchestrator.h"

#include <QString>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace dorvilex::controllers {
namespace {

// Far above the catalogue's ids (10000 to 95001) and above any row id the
// controls table reaches in practice.
constexpr std::int64_t kUserBrandControlBase = 1'000'000'000;
constexpr std::int64_t kLegacyUserBrandControlId = 90000;
// Above the user brands' ids (1e9 + a brand row id).
constexpr std::int64_t kCatalogueUserCodeBase = 2'000'000'000;

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

bool oneOf(const std::string& model, std::initializer_list<const char*> models)
{
    return std::any_of(models.begin(), models.end(), [&](const char* m) { return model == m; });
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::string word;
    for (char c : text) {
        if (c == ' ') {
            out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    out.push_back(word);
    return out;
}

std::string joinFrom(const std::vector<std::string>& parts, std::size_t first)
{
    std::string text;
    for (std::size_t i = first; i < parts.size(); ++i)
        text += (i == first ? "" : " ") + parts[i];
    return text;
}

}  // namespace

std::int64_t controlIdBase(const std::string& key)
{
    static const std::map<std::string, std::int64_t> bases = {
        {"fanuc", 10000},
        {"haas", 20000},
        {"mazak", 30000},
        {"siemens", 40000},
        {"okuma", 50000},
        {"heidenhain", 60000},
        {"mitsubishi", 70000},
        {"dmgmori", 80000},
        // Apart from 90000, which the maker's machines and the user brands share.
        {"pal", 95000},
    };
    auto it = bases.find(key);
    return it == bases.end() ? 90000 : it->second;
}

std::optional<std::int64_t> catalogueControlId(const std::string& brandKey, const std::string& model)
{
    for (const BrandProfile& profile : brandProfiles()) {
        if (brandKey != profile.key)
            continue;
        for (const ControlClassInfo& info : profile.models)
            if (model == info.model)
                return info.catalogueId;
    }
    return std::nullopt;
}

std::int64_t userBrandControlId(std::int64_t brandId) { return kUserBrandControlBase + brandId; }

bool isUserBrandControlId(std::int64_t controlId) { return controlId > kUserBrandControlBase; }

std::vector<std::int64_t> legacyControlIds(std::int64_t controlId)
{
    if (isUserBrandControlId(controlId))
        return {kLegacyUserBrandControlId};
    return {};
}

std::int64_t userCodeControlId(const codes::Control& control)
{
    const std::int64_t id = control.id.value_or(0);
    if (control.isCustom || isUserBrandControlId(id))
        return id;
    return kCatalogueUserCodeBase + id;
}

std::vector<std::int64_t> userCodeControlIds(const codes::Control& control)
{
    std::vector<std::int64_t> ids = {userCodeControlId(control)};
    if (!control.isCustom)
        for (std::int64_t legacy : legacyControlIds(control.id.value_or(0)))
            ids.push_back(legacy);
    return ids;
}

std::int64_t currentControlId(std::int64_t storedId, bool userBrand, std::int64_t brandId)
{
    if (userBrand && storedId == kLegacyUserBrandControlId)
        return userBrandControlId(brandId);
    return storedId;
}

std::string controlDisplayName(const std::string& brandName, const std::string& model)
{
    const std::string key = codes::toLower(brandName);
    std::string compact = key;
    compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
    static const std::map<std::string, std::string> prefixes = {
        {"fanuc", "FANUC Series "},    {"siemens", "SIEMENS "},  {"haas", "HAAS "},
        {"mazak", "MAZAK "},           {"okuma", "OKUMA "},      {"heidenhain", "HEIDENHAIN "},
        {"mitsubishi", "MITSUBISHI "}, {"dmgmori", "DMG MORI "},
    };
    auto it = prefixes.find(compact);
    if (it != prefixes.end())
        return it->second + model;
    return codes::toUpper(brandName) + " " + model;
}

cnc::MachineKind machineTypeFor(const std::string& key, const std::string& model)
{
    using T = cnc::MachineKind;
    bool mill = false;
    if (key == "vexmor")
        mill = contains(model, "KWM");
    else if (key == "fanuc")
        mill = oneOf(model, {"0i-MD", "0i-MF", "31i-MB", "30i-MB", "31i-B5"});
    else if (key == "haas")
        mill = model != "ST Series";
    else if (key == "mazak")
        mill = model != "T-Plus";
    else if (key == "mitsubishi")
        mill = !oneOf(model, {"E70", "E80"});
    else if (key == "okuma")
        mill = !oneOf(model, {"OSP-E100L", "OSP-P200L", "OSP-P300L", "OSP-U100L", "MULTUS"});
    else if (key == "heidenhain")
        mill = !oneOf(model, {"CNC PILOT 640", "MANUALplus 620"});
    else if (key == "siemens")
        mill = oneOf(model, {"SINUMERIK ONE", "828D Mill", "840D sl 5AX"});
    else if (key == "dmgmori")
        mill = model != "MAPPS";
    else if (key == "pal")
        mill = QString::fromStdString(model).toUpper().contains(QStringLiteral("FRÄS"));
    return mill ? T::mill : T::lathe;
}

std::optional<std::string> basedOnLabel(const std::string& key, const std::string& model)
{
    using Table = std::vector<std::pair<const char*, const char*>>;
    auto pick = [&](const Table& exact, const std::string& otherwise) -> std::string {
        for (const auto& [m, text] : exact)
            if (model == m)
                return text;
        return otherwise;
    };
    if (key == "fanuc")
        return pick({{"0i-MD", "Fanuc 0i-MD (3-Axis Milling)"},
                     {"0i-MF", "Fanuc 0i-MF (Milling)"},
                     {"31i-MB", "Fanuc 31i-MB (5-Axis Mid-Range)"},
                     {"30i-MB", "Fanuc 30i-MB (5-Axis Premium)"},
                     {"31i-B5", "Fanuc 31i-B5 (5-Axis)"}},
                    "Fanuc " + model);
    if (key == "siemens")
        return pick({{"828D Mill", "Siemens SINUMERIK 828D (3-Axis Milling)"},
                     {"840D sl 5AX", "Siemens SINUMERIK 840D sl (5-Axis Milling)"}},
                    "Siemens SINUMERIK " + model);
    if (key == "haas")
        return pick({{"VF-4 NGC", "Haas NGC (3-Axis Milling)"}, {"UMC-750 5AX", "Haas NGC (5-Axis)"}},
                    "Haas " + model);
    if (key == "mazak")
        return pick({{"SmoothG", "Mazak SmoothG (3-Axis Milling)"},
                     {"SmoothX 5AX", "Mazak SmoothX (5-Axis Milling)"}},
                    "Mazak " + model);
    if (key == "heidenhain")
        return pick(
            {{"CNC PILOT 640", "Heidenhain CNC PILOT 640"}, {"MANUALplus 620", "Heidenhain MANUALplus 620"}},
            "Heidenhain KLARTEXT");
    if (key == "okuma")
        return pick({{"OSP-P300M", "Okuma OSP-P300M (3-Axis Milling)"},
                     {"OSP-P500 5AX", "Okuma OSP-P500 (5-Axis Milling)"},
                     {"GENOS", "Okuma OSP GENOS (Milling)"}},
                    "Okuma " + model);
    if (key == "mitsubishi")
        return pick({{"M70V Mill", "Mitsubishi MELDAS M70V (3-Axis Milling)"},
                     {"M800W 5AX", "Mitsubishi MELDAS M800W (5-Axis Milling)"}},
                    "Mitsubishi MELDAS " + model);
    if (key == "dmgmori")
        return pick({{"DMU 5AX", "CELOS + Siemens 840D sl"}, {"DMC 3AX", "CELOS + Fanuc 31i-B"}},
                    "DMG MORI " + model);
    if (key == "vexmor") {
        if (contains(model, "KWM 3AX"))
            return "Fanuc 0i-MD";
        if (contains(model, "KWM 5AX"))
            return "Heidenhain TNC 640";
        if (contains(model, "2AX"))
            return "Fanuc 31i-B";
        if (contains(model, "5AX"))
            return "Fanuc 31i-B + live tooling";
        return "Fanuc 31i-B";
    }
    return std::nullopt;
}

std::string defaultModelFor(const std::string& key)
{
    static const std::map<std::string, std::string> models = {
        {"fanuc", "31i-B"},     {"siemens", "828D"},       {"haas", "VF-Series"}, {"mazak", "Matrix"},
        {"okuma", "OSP-P200L"}, {"heidenhain", "TNC 640"}, {"mitsubishi", "M70"}, {"dmgmori", "CELOS"},
    };
    auto it = models.find(key);
    return it == models.end() ? "Standard" : it->second;
}

std::string defaultSelectedModel(const std::string& key)
{
    static const std::map<std::string, std::string> models = {
        {"fanuc", "31i-B"},           {"siemens", "SINUMERIK 828D"}, {"haas", "VF-Series"},
        {"mazak", "Matrix"},          {"okuma", "OSP-P200L"},        {"heidenhain", "TNC 640"},
        {"mitsubishi", "MELDAS M70"}, {"dmgmori", "CELOS"},
    };
    auto it = models.find(key);
    return it == models.end() ? "Standard" : it->second;
}

std::string modelFromControlName(const std::string& controlName, const std::string& selectedBrandKey)
{
    const std::vector<std::string> parts = words(controlName);
    if (parts.size() <= 1)
        return defaultSelectedModel(selectedBrandKey);
    const std::string lower = codes::toLower(controlName);
    struct Row {
        std::vector<const char*> tests;
        std::size_t minWords;
    };
    static const std::vector<Row> rows = {
        {{"fanuc"}, 3}, {{"siemens"}, 2},    {{"haas"}, 2},       {{"mazak"}, 2},
        {{"okuma"}, 2}, {{"heidenhain"}, 2}, {{"mitsubishi"}, 2}, {{"dmg", "mori"}, 3},
    };
    for (const Row& row : rows) {
        const bool holds = std::any_of(row.tests.begin(), row.tests.end(),
                                       [&](const char* t) { return contains(lower, t); });
        if (holds && parts.size() >= row.minWords)
            return joinFrom(parts, row.minWords - 1);
    }
    return joinFrom(parts, 1);
}

}  // namespace dorvilex::controllers
