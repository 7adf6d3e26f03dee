// The minimal default data: default brands, their default controls and the
// generic G and M codes, added wherever they are missing (never changed).
#include "app/codes/database/DefaultDataInitializer.h"

#include "app/codes/database/BrandRules.h"
#include "app/codes/database/SeedTableSource.h"
#include "app/core/base/Log.h"

#include <QDateTime>

#include <algorithm>

namespace dorvilex::codes {

using core::debugLog;

Status DefaultDataInitializer::ensureBrandsExist()
{
    return m_db.inOneCommit([this] {
        if (auto done = addDefaultBrands(); !done)
            return done;
        return addDefaultControls();
    });
}

Status DefaultDataInitializer::initializeDefaults()
{
    return m_db.inOneCommit([this] { return initializeDefaultsRows(); });
}

Status DefaultDataInitializer::initializeDefaultsRows()
{
    debugLog("🔧 Inizializzazione dati predefiniti CNC...");
    for (Status (DefaultDataInitializer::*step)() :
         {&DefaultDataInitializer::addDefaultBrands, &DefaultDataInitializer::addDefaultControls,
          &DefaultDataInitializer::addDefaultCodes}) {
        if (auto done = (this->*step)(); !done) {
            debugLog("❌ Errore durante l'inizializzazione: " + done.error());
            return done;
        }
    }
    debugLog("✅ Dati predefiniti inizializzati con successo!");
    return Done{};
}

Status DefaultDataInitializer::addDefaultBrands()
{
    debugLog("📊 Caricamento brand esistenti...");
    if (auto done = loadBrands(); !done)
        return done;
    const std::vector<Brand> existing = brands();
    for (const Brand& entry : SeedTableRegistry::instance().defaultBrands()) {
        const bool found = std::any_of(existing.begin(), existing.end(), [&](const Brand& brand) {
            return toUpper(brand.name) == toUpper(entry.name);
        });
        if (found) {
            debugLog("⭐️ Brand già esistente: " + entry.name);
            continue;
        }
        debugLog("➕ Aggiunta brand: " + entry.name);
        if (auto done = addBrand(entry.name, entry.logoPath.value_or("")); !done)
            return done;
    }
    return Done{};
}

Status DefaultDataInitializer::addDefaultControls()
{
    debugLog("🎛️ Inizializzazione controlli predefiniti...");
    if (auto done = loadBrands(); !done)
        return done;
    // Only the default brands get default controls: the brands the seeders
    // create (PAL, DMG MORI) bring their own, and a "Default" control there
    // would stand beside them.
    std::vector<std::string> defaultNames;
    for (const Brand& entry : SeedTableRegistry::instance().defaultBrands())
        defaultNames.push_back(toUpper(entry.name));
    for (const Brand& brand : brands()) {
        if (!brand.isDefault || !brand.id)
            continue;
        if (std::find(defaultNames.begin(), defaultNames.end(), toUpper(brand.name)) == defaultNames.end())
            continue;
        debugLog("🔧 Elaborazione controlli per: " + brand.name);
        if (auto done = loadControls(*brand.id); !done)
            return done;
        const std::vector<Control> existing = controls();
        for (const std::string& name : SeedTableRegistry::instance().defaultControlsForBrand(brand.name)) {
            const bool found = std::any_of(existing.begin(), existing.end(), [&](const Control& c) {
                return toLower(c.name) == toLower(name);
            });
            if (found) {
                debugLog("  ⭐️ Controllo già esistente: " + name);
                continue;
            }
            debugLog("  ➕ Aggiunta controllo: " + name);
            if (auto done = addControl(name, *brand.id, seededMachineType(brand.name, name)); !done)
                return done;
        }
    }
    return Done{};
}

Status DefaultDataInitializer::addDefaultCodes()
{
    debugLog("📝 Inizializzazione codici G/M predefiniti...");
    if (auto done = loadBrands(); !done)
        return done;
    const SeedTableRegistry& tables = SeedTableRegistry::instance();
    for (const Brand& brand : brands()) {
        if (!brand.isDefault || !brand.id)
            continue;
        debugLog("📋 Elaborazione codici per brand: " + brand.name);
        if (auto done = loadControls(*brand.id); !done)
            return done;
        const std::string upperName = toUpper(brand.name);
        for (const Control& control : controls()) {
            if (!control.id)
                continue;
            debugLog("  🎯 Controllo: " + control.name);
            if (auto done = loadCodes(*control.id); !done)
                return done;
            std::vector<Code> existing = gCodes();
            for (Code& code : mCodes())
                existing.push_back(std::move(code));
            std::vector<Code> candidates = tables.codes(SeedTable::genericG, *control.id);
            auto append = [&candidates](std::vector<Code> more) {
                candidates.insert(candidates.end(), std::make_move_iterator(more.begin()),
                                  std::make_move_iterator(more.end()));
            };
            append(tables.codes(SeedTable::genericM, *control.id));
            if (upperName == "FANUC")
                append(tables.codes(SeedTable::genericG43, *control.id));
            else if (upperName == "FAGOR")
                append(tables.codes(SeedTable::genericG05, *control.id));
            // Inserted as addCode does, with the control's lists reloaded once
            // after its additions rather than after each one.
            std::vector<Code> missing;
            for (Code& candidate : candidates) {
                const bool found = std::any_of(existing.begin(), existing.end(), [&](const Code& c) {
                    return toUpper(c.code) == toUpper(candidate.code);
                });
                if (!found)
                    missing.push_back(std::move(candidate));
            }
            const auto added = missing.size();
            // One transaction per control: one disk sync for its rows, not one per row.
            if (auto done = m_db.inOneCommit([&] { return m_db.insertBuiltInCodes(missing); }); !done)
                return done;
            if (added > 0)
                if (auto done = loadCodes(*control.id); !done)
                    return done;
            if (added == 0)
                debugLog("    ⭐️ Tutti i codici già esistenti");
            else
                debugLog("    ✅ Aggiunti " + std::to_string(added) + " codici");
        }
    }
    return Done{};
}

Status DefaultDataInitializer::addBrand(const std::string& name, const std::string& logoPath)
{
    Brand brand;
    brand.name = name;
    brand.logoPath = logoPath;
    brand.isDefault = true;
    brand.createdAt
        = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
    if (auto id = m_db.insertBrand(brand); !id)
        return Status::failure(id.error());
    return loadBrands();
}

Status DefaultDataInitializer::addControl(const std::string& name, std::int64_t brandId,
                                          cnc::MachineKind machineType)
{
    Control control;
    control.brandId = brandId;
    control.name = name;
    control.machineType = machineType;
    control.inheritBrandLogo = true;
    if (auto id = m_db.insertControl(control); !id)
        return Status::failure(id.error());
    return loadControls(brandId);
}

Status DefaultDataInitializer::addCode(const Code& code)
{
    // Default codes are built-in data: seed rows, not the user's.
    if (auto done = m_db.insertBuiltInCode(code); !done)
        return Status::failure(done.error());
    return loadCodes(code.controlId);
}

template <typename T>
std::vector<T> DefaultDataInitializer::copyOf(const std::vector<T>& list) const
{
    std::lock_guard lock(m_listsMutex);
    return list;
}

template <typename T>
Status DefaultDataInitializer::keep(core::Result<std::vector<T>> rows, std::vector<T>& list)
{
    if (!rows)
        return Status::failure(rows.error());
    {
        std::lock_guard lock(m_listsMutex);
        list = std::move(rows).value();
    }
    changed();
    return Done{};
}

Status DefaultDataInitializer::loadBrands() { return keep(m_db.getAllBrands(), m_brands); }

Status DefaultDataInitializer::loadControls(std::int64_t brandId)
{
    return keep(m_db.getControlsByBrand(brandId), m_controls);
}

Status DefaultDataInitializer::loadCodes(std::int64_t controlId)
{
    auto g = m_db.getCodesByControlAndType(controlId, "G");
    if (!g)
        return Status::failure(g.error());
    auto m = m_db.getCodesByControlAndType(controlId, "M");
    if (!m)
        return Status::failure(m.error());
    {
        std::lock_guard lock(m_listsMutex);
        m_gCodes = std::move(g).value();
        m_mCodes = std::move(m).value();
    }
    changed();
    return Done{};
}

std::vector<Brand> DefaultDataInitializer::brands() const { return copyOf(m_brands); }

std::vector<Control> DefaultDataInitializer::controls() const { return copyOf(m_controls); }

std::vector<Code> DefaultDataInitializer::gCodes() const { return copyOf(m_gCodes); }

std::vector<Code> DefaultDataInitializer::mCodes() const { return copyOf(m_mCodes); }

}  // namespace dorvilex::codes
