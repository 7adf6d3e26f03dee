#include "app/controllers/catalogue/CNCBrandFactory.h"

#include "app/codes/database/BrandRules.h"
#include "app/core/base/Log.h"

#include <algorithm>

namespace dorvilex::controllers {

std::string BrandInfo::status() const
{
    if (isAvailable)
        return "Available";
    if (isSupported && !isImplemented)
        return "Coming Soon";
    if (!isSupported)
        return "Planned";
    return "Unknown";
}

std::string BrandInfo::toString() const
{
    return "BrandInfo(" + name + ": " + status() + ", Founded: " + std::to_string(founded)
           + ", HQ: " + headquarters + ")";
}

namespace {

const BrandProfile* profileOf(const std::string& key)
{
    for (const BrandProfile& profile : brandProfiles())
        if (key == profile.key)
            return &profile;
    return nullptr;
}

// The stored rows; isImplemented is filled from implementedBrands.
const std::vector<std::pair<std::string, BrandInfo>>& brandInfoTable()
{
    static const std::vector<std::pair<std::string, BrandInfo>> table = [] {
        std::vector<std::pair<std::string, BrandInfo>> rows = {
            {"FANUC",
             {"FANUC", true, true, true, "assets/logos/fanuc.png",
              "World leader in CNC controls and automation", 1958, "Japan"}},
            {"SIEMENS",
             {"SIEMENS", true, true, true, "assets/logos/siemens.png",
              "German engineering excellence in CNC technology", 1847, "Germany"}},
            {"HAAS",
             {"HAAS", true, true, true, "assets/logos/haas.png", "American-made CNC machine tools", 1983,
              "USA"}},
            {"MAZAK",
             {"MAZAK", true, true, true, "assets/logos/mazak.png",
              "Advanced multi-tasking machining solutions", 1919, "Japan"}},
            {"HEIDENHAIN",
             {"HEIDENHAIN", true, true, true, "assets/logos/heidenhain.png",
              "Precision measurement and control technology with KLARTEXT programming", 1889, "Germany"}},
            {"OKUMA",
             {"OKUMA", true, true, true, "assets/logos/okuma.png",
              "Intelligent machine tools with Thermo-Friendly Concept", 1898, "Japan"}},
            {"MITSUBISHI",
             {"MITSUBISHI", true, true, true, "assets/logos/mitsubishi.png",
              "Advanced MELDAS CNC controls with adaptive technology and AI optimization", 1921, "Japan"}},
            {"DMG MORI",
             {"DMG MORI", true, true, true, "assets/logos/dmgmori.png",
              "Leading manufacturer of cutting machine tools with CELOS operating system", 2009,
              "Germany/Japan"}},
            {"VEXMOR",
             {"VEXMOR", true, true, true, "assets/logos/vexmor.png",
              "CNC lathe controls KWL series — 2-axis and 5-axis mill-turn", 2000, "Italy"}},
            // Seeded like every brand, and reachable like every brand.
            {"PAL",
             {"PAL", true, true, true, "assets/logos/pal.png",
              "German examination standard for CNC turning and milling in vocational training", 1948,
              "Germany"}},
            {"FAGOR",
             {"FAGOR", false, false, false, "assets/logos/fagor.png", "Spanish CNC technology", 1960,
              "Spain"}},
        };
        for (std::size_t i = 0; i + 1 < rows.size(); ++i)
            rows[i].second.isImplemented = CNCBrandFactory::isBrandImplemented(rows[i].first);
        return rows;
    }();
    return table;
}

}  // namespace

std::string CNCBrandFactory::normalizeBrandKey(const std::string& brand)
{
    std::string key = codes::toLower(brand);
    key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
    return key;
}

core::Result<BrandOrchestrator> CNCBrandFactory::orchestratorFor(const std::string& key,
                                                                 const std::string& language)
{
    if (const BrandProfile* profile = profileOf(key))
        return BrandOrchestrator(*profile, language, BrandContext::instance());
    return core::Result<BrandOrchestrator>::failure("Brand orchestrator for " + key + " not found");
}

bool CNCBrandFactory::hasOrchestrator(const std::string& brand)
{
    return profileOf(normalizeBrandKey(brand));
}

const std::vector<std::string>& CNCBrandFactory::implementedBrands()
{
    static const std::vector<std::string> keys = {"fanuc",      "siemens", "haas",       "mazak",  "okuma",
                                                  "heidenhain", "dmgmori", "mitsubishi", "vexmor", "pal"};
    return keys;
}

bool CNCBrandFactory::isBrandImplemented(const std::string& brand)
{
    const std::string key = normalizeBrandKey(brand);
    const auto& keys = implementedBrands();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool CNCBrandFactory::isImplemented(const std::string& brand)
{
    return hasOrchestrator(brand) && isBrandImplemented(brand);
}

std::vector<std::pair<std::string, BrandInfo>> CNCBrandFactory::brandInfos()
{
    std::vector<std::pair<std::string, BrandInfo>> copy = brandInfoTable();
    for (auto& [key, info] : copy) {
        info.isImplemented = isBrandImplemented(key);
        info.isAvailable = info.isSupported && info.isImplemented;
    }
    return copy;
}

std::optional<BrandInfo> CNCBrandFactory::brandInfo(const std::string& upperName)
{
    for (auto& [key, info] : brandInfos())
        if (key == upperName)
            return info;
    return std::nullopt;
}

std::vector<std::string> CNCBrandFactory::availableBrands()
{
    std::vector<std::string> names;
    for (const auto& [key, info] : brandInfoTable())
        if (info.isAvailable)
            names.push_back(key);
    std::sort(names.begin(), names.end());
    return names;
}

core::Result<std::shared_ptr<const CNCControl>> CNCBrandFactory::createControl(const std::string& brand,
                                                                               const std::string& model)
{
    using R = core::Result<std::shared_ptr<const CNCControl>>;
    auto failed = [&](const std::string& error) {
        core::debugLog("CNCBrandFactory Error: Failed to create " + brand + " " + model + ": " + error);
        return R::failure(error);
    };
    const std::string key = normalizeBrandKey(brand);
    if (!isImplemented(key)) {
        const auto info = brandInfo(codes::toUpper(brand));
        return failed("Brand " + brand + " is not available. Status: " + (info ? info->status() : "Unknown"));
    }
    auto orchestrator = orchestratorFor(key, "it");
    if (!orchestrator)
        return failed(orchestrator.error());
    auto control = orchestrator.value().createControl(model, "it");
    if (!control)
        return failed(control.error());
    core::debugLog("CNCBrandFactory: Created " + brand + " " + model + " control for language it");
    return control;
}

}  // namespace dorvilex::controllers
