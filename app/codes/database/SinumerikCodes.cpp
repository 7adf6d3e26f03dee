#include "app/codes/database/SinumerikCodes.h"

#include "app/codes/database/BrandRules.h"
#include "app/codes/database/SeedTableSource.h"
#include "app/core/base/Log.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace dorvilex::codes {
namespace {

using core::debugLog;

std::string localIsoNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
}

}  // namespace

SinumerikCodes::SinumerikCodes(CodesDatabase& database) : m_db(database) {}

const std::vector<std::pair<std::string, std::vector<std::string>>>& SinumerikCodes::aliasTable()
{
    static const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
        {"sinumerik one", {"sinumerik one", "one"}},
        {"sinumerik 840d sl", {"840d sl", "840dsl", "sinumerik 840d sl"}},
        {"sinumerik 840d", {"840d", "sinumerik 840d"}},
        {"sinumerik 828d", {"828d", "sinumerik 828d"}},
        {"sinumerik 808d advanced", {"808d advanced", "808d adv"}},
        {"sinumerik 808d", {"808d", "sinumerik 808d"}},
        {"sinumerik 810d", {"810d", "sinumerik 810d"}},
        {"sinumerik 828d mill", {"828d mill", "sinumerik 828d mill", "828d milling", "828d vmc"}},
        {"sinumerik 840d sl 5ax", {"840d sl 5ax", "840dsl5ax", "sinumerik 840d sl 5ax", "840d sl 5-axis"}},
    };
    return table;
}

const std::vector<std::string>& SinumerikCodes::controlNames()
{
    static const std::vector<std::string> names = {
        "SINUMERIK ONE",           "SINUMERIK 840D sl",   "SINUMERIK 828D",
        "SINUMERIK 808D ADVANCED", "SINUMERIK 808D",      "SINUMERIK 840D",
        "SINUMERIK 810D",          "SINUMERIK 828D Mill", "SINUMERIK 840D sl 5AX",
    };
    return names;
}

bool SinumerikCodes::siemensControlMatches(const std::string& stored, const std::string& asked)
{
    if (stored == asked)
        return true;
    for (const auto& [model, aliases] : aliasTable())
        for (const std::string& alias : aliases)
            if (stored.find(alias) != std::string::npos && asked.find(alias) != std::string::npos)
                return true;
    return false;
}

const Control* SinumerikCodes::chooseSiemensControl(const std::vector<Control>& controls,
                                                    const std::string& controlName)
{
    // The user's own controls hold no built-in codes.
    std::vector<const Control*> system;
    for (const Control& control : controls)
        if (isSystemControl(control))
            system.push_back(&control);
    if (system.empty())
        return nullptr;
    const std::string asked = toLower(controlName);
    for (const Control* control : system)
        if (toLower(control->name) == asked)
            return control;
    // The longest shared alias: "840d sl" outweighs "840d", so 840D sl never
    // gets the codes of the 840D.
    const Control* best = nullptr;
    std::size_t bestLength = 0;
    for (const Control* control : system) {
        const std::string stored = toLower(control->name);
        for (const auto& [model, aliases] : aliasTable())
            for (const std::string& alias : aliases)
                if (alias.size() > bestLength && stored.find(alias) != std::string::npos
                    && asked.find(alias) != std::string::npos) {
                    best = control;
                    bestLength = alias.size();
                }
    }
    return best ? best : system.front();
}

int SinumerikCodes::compareSiemensCodes(const Code& a, const Code& b)
{
    static const QRegularExpression pattern(QStringLiteral("(\\D+)(\\d+)"));
    const QString textA = QString::fromStdString(a.code);
    const QString textB = QString::fromStdString(b.code);
    const auto matchA = pattern.match(textA);
    const auto matchB = pattern.match(textB);
    if (!matchA.hasMatch() || !matchB.hasMatch())
        return textA.compare(textB);
    if (int byLetters = matchA.captured(1).compare(matchB.captured(1)); byLetters != 0)
        return byLetters;
    bool okA = false;
    bool okB = false;
    const qlonglong numberA = matchA.captured(2).toLongLong(&okA);
    const qlonglong numberB = matchB.captured(2).toLongLong(&okB);
    const qlonglong left = okA ? numberA : 0;
    const qlonglong right = okB ? numberB : 0;
    return left < right ? -1 : (left > right ? 1 : 0);
}

Status SinumerikCodes::seedSiemensCodes()
{
    // The first lookup may seed while the start-up run does: one waits.
    const auto held = m_db.lockExclusive();
    auto failed = [](const std::string& error) {
        debugLog("Error initializing SIEMENS data: " + error);
        return Status::failure(error);
    };
    debugLog("Initializing SIEMENS SINUMERIK data...");

    auto brands = m_db.getAllBrands();
    if (!brands)
        return failed(brands.error());
    std::optional<Brand> brand;
    for (const Brand& candidate : brands.value())
        if (matchesBrandName(candidate, "SIEMENS") && candidate.id) {
            brand = candidate;
            break;
        }
    if (brand) {
        debugLog("SIEMENS brand already exists (ID: " + std::to_string(*brand->id) + ")");
    } else {
        Brand created;
        created.name = "SIEMENS";
        created.logoPath = "assets/logos/siemens.png";
        created.isDefault = true;
        created.createdAt = localIsoNow();
        auto id = m_db.insertBrand(created);
        if (!id)
            return failed(id.error());
        created.id = id.value();
        brand = created;
        debugLog("Created SIEMENS brand with ID: " + std::to_string(id.value()));
    }

    auto all = m_db.getControlsByBrand(*brand->id);
    if (!all)
        return failed(all.error());
    std::vector<Control> controls = storedSystemControls(all.value());
    if (!controls.empty()) {
        debugLog("SIEMENS controls already exist (" + std::to_string(controls.size()) + " found)");
    } else {
        for (const std::string& name : controlNames()) {
            Control control;
            control.brandId = *brand->id;
            control.name = name;
            control.machineType = seededMachineType("SIEMENS", name);
            control.inheritBrandLogo = true;
            control.createdAt = localIsoNow();
            auto id = m_db.insertControl(control);
            if (!id)
                return failed(id.error());
            control.id = id.value();
            debugLog("Created control: " + name + " (ID: " + std::to_string(id.value()) + ")");
            controls.push_back(control);
        }
    }

    QElapsedTimer timer;
    timer.start();
    using T = SeedTable;
    static const SeedTable tables[]
        = {T::siemensG,     T::siemensM,    T::siemensTool,   T::siemensCycle,
           T::siemensSpeed, T::siemensFeed, T::siemensOffset, T::siemensRadiusOffset};
    std::size_t total = 0;
    for (const Control& control : controls) {
        debugLog("Creating codes for " + control.name + " (batch mode)...");
        std::vector<Code> codes;
        for (SeedTable table : tables) {
            auto part = SeedTableRegistry::instance().codes(table, *control.id, control.name);
            codes.insert(codes.end(), std::make_move_iterator(part.begin()),
                         std::make_move_iterator(part.end()));
        }
        if (auto done = m_db.insertCodesBatch(*control.id, codes); !done)
            return failed(done.error());
        total += codes.size();
        debugLog("Created " + std::to_string(codes.size()) + " codes for " + control.name + " (batch)");
    }
    debugLog("Total SIEMENS codes created: " + std::to_string(total) + " in "
             + std::to_string(timer.elapsed()) + "ms");
    {
        std::lock_guard lock(m_mutex);
        m_cache.clear();
    }
    debugLog("SIEMENS data initialization completed: " + std::to_string(controls.size()) + " controls");
    return Done{};
}

bool SinumerikCodes::isSiemensInitialized()
{
    auto failed = [](const std::string& error) {
        debugLog("Error checking SIEMENS initialization: " + error);
        return false;
    };
    auto brands = m_db.getAllBrands();
    if (!brands)
        return failed(brands.error());
    const Brand* brand = nullptr;
    for (const Brand& candidate : brands.value())
        if (matchesBrandName(candidate, "SIEMENS") && candidate.id) {
            brand = &candidate;
            break;
        }
    if (!brand)
        return false;
    auto controls = m_db.getControlsByBrand(*brand->id);
    if (!controls)
        return failed(controls.error());
    if (controls.value().empty() || !controls.value().front().id)
        return false;
    auto gCodes = m_db.getCodesByControlAndType(*controls.value().front().id, "G");
    if (!gCodes)
        return failed(gCodes.error());
    const std::size_t count = gCodes.value().size();
    if (count < 30) {
        debugLog("SIEMENS initialization check: false (" + std::to_string(count) + " G codes found)");
        return false;
    }
    const bool placeholder = std::any_of(gCodes.value().begin(), gCodes.value().end(),
                                         [](const Code& code) { return hasPlaceholderDescription(code); });
    if (placeholder) {
        debugLog("SIEMENS: rilevati valori placeholder — forzo reinizializzazione");
        for (const Control& control : controls.value())
            if (isSystemControl(control) && control.id)
                if (auto done = m_db.deleteSeedCodesOfControl(*control.id); !done)
                    return failed(done.error());
        return false;
    }
    debugLog("SIEMENS initialization check: true (" + std::to_string(count) + " G codes)");
    return true;
}

SinumerikCodes::CodeList SinumerikCodes::getCodesByTypeAndControl(const std::string& type,
                                                                  const std::string& controlName)
{
    const std::string key = controlName + "_" + type;
    bool startInitialisation = false;
    {
        std::lock_guard lock(m_mutex);
        if (auto it = m_cache.find(key); it != m_cache.end()) {
            debugLog("SIEMENS: Using cached codes for " + controlName + "/" + type + " ("
                     + std::to_string(it->second->size()) + " codes)");
            return it->second;
        }
        if (!m_initialised && !m_initialising) {
            m_initialising = true;
            startInitialisation = true;
        }
    }
    if (startInitialisation) {
        debugLog("SIEMENS: Starting initialization...");
        bool ok = true;
        if (!isSiemensInitialized()) {
            if (auto done = seedSiemensCodes(); !done) {
                debugLog("SIEMENS initialization error: " + done.error());
                ok = false;
            }
        }
        if (ok)
            debugLog("SIEMENS: Initialization completed successfully");
        std::lock_guard lock(m_mutex);
        m_initialised = ok;
        m_initialising = false;
    }

    auto empty = std::make_shared<const std::vector<Code>>();
    auto failed = [&](const std::string& error) {
        debugLog("Error getting SIEMENS codes: " + error);
        return empty;
    };
    auto brands = m_db.getAllBrands();
    if (!brands)
        return failed(brands.error());
    const Brand* brand = nullptr;
    for (const Brand& candidate : brands.value())
        if (candidate.name == "SIEMENS" && candidate.id) {
            brand = &candidate;
            break;
        }
    if (!brand) {
        debugLog("SIEMENS brand not found");
        return empty;
    }
    auto controls = m_db.getControlsByBrand(*brand->id);
    if (!controls)
        return failed(controls.error());
    if (controls.value().empty()) {
        debugLog("No SIEMENS controls found");
        return empty;
    }
    const Control* chosen = chooseSiemensControl(controls.value(), controlName);
    if (!chosen) {
        debugLog("No SIEMENS controls found");
        return empty;
    }
    if (!chosen->id)
        return failed("control without id");
    auto codes = m_db.getCodesByControlAndType(*chosen->id, type);
    if (!codes)
        return failed(codes.error());
    std::vector<Code> unique;
    std::set<std::string> seen;
    for (const Code& code : codes.value())
        if (seen.insert(code.code).second)
            unique.push_back(code);
    std::stable_sort(unique.begin(), unique.end(),
                     [](const Code& a, const Code& b) { return compareSiemensCodes(a, b) < 0; });
    auto list = std::make_shared<const std::vector<Code>>(std::move(unique));
    {
        std::lock_guard lock(m_mutex);
        m_cache[key] = list;
    }
    debugLog("SIEMENS getCodesByTypeAndControl(" + type + ", " + controlName + "): returning "
             + std::to_string(list->size()) + " unique codes");
    return list;
}

}  // namespace dorvilex::codes
