#include "app/codes/database/BrandDataServices.h"

#include "app/codes/database/BrandRules.h"
#include "app/core/base/Log.h"

#include <QString>

namespace dorvilex::codes {

using core::debugLog;

BrandDataService::BrandDataService(CodesDatabase& db, std::string brandWord, std::string errorPrefix)
    : m_db(db), m_brandWord(std::move(brandWord)), m_errorPrefix(std::move(errorPrefix))
{
}

BrandDataService BrandDataService::fanuc(CodesDatabase& db)
{
    return {db, "FANUC", "Error getting codes by type "};
}

BrandDataService BrandDataService::haas(CodesDatabase& db)
{
    return {db, "HAAS", "❌ Errore recupero codici Haas tipo "};
}

BrandDataService BrandDataService::mazak(CodesDatabase& db)
{
    return {db, "MAZAK", "Error getting codes by type "};
}

BrandDataService BrandDataService::okuma(CodesDatabase& db)
{
    return {db, "OKUMA", "Error getting OKUMA codes by type "};
}

BrandDataService BrandDataService::heidenhain(CodesDatabase& db)
{
    return {db, "HEIDENHAIN", "Error getting HEIDENHAIN codes by type "};
}

BrandDataService BrandDataService::mitsubishi(CodesDatabase& db)
{
    return {db, "MITSUBISHI", "Error getting codes by type "};
}

BrandDataService BrandDataService::vexmor(CodesDatabase& db)
{
    return {db, "VEXMOR", "VexmorDataService: errore getCodesByType("};
}

BrandDataService BrandDataService::pal(CodesDatabase& db)
{
    return {db, "PAL", "Error getting PAL codes by type "};
}

std::vector<Code> BrandDataService::getCodesByType(const std::string& type, const std::string& controlName)
{
    const bool isHaas = m_brandWord == "HAAS";
    const bool isVexmor = m_brandWord == "VEXMOR";
    auto failed = [&](const std::string& error) {
        if (isVexmor)
            debugLog(m_errorPrefix + type + "): " + error);
        else
            debugLog(m_errorPrefix + type + ": " + error);
        return std::vector<Code>{};
    };
    if (isHaas)
        debugLog("🔍 Recupero codici Haas di tipo: " + type);

    auto brands = m_db.getAllBrands();
    if (!brands)
        return failed(brands.error());
    const Brand* brand = nullptr;
    for (const Brand& candidate : brands.value())
        if (matchesBrandName(candidate, m_brandWord)) {
            brand = &candidate;
            break;
        }
    if (!brand) {
        if (isHaas) {
            debugLog("⚠️ Brand Haas non trovato per recupero codici");
            return {};
        }
        return failed("brand " + m_brandWord + " not found");
    }
    if (!brand->id)
        return failed("brand without id");
    auto controls = m_db.getControlsByBrand(*brand->id);
    if (!controls)
        return failed(controls.error());
    // The user's own controls hold no built-in codes: they are never the source.
    std::vector<const Control*> system;
    for (const Control& candidate : controls.value())
        if (isSystemControl(candidate))
            system.push_back(&candidate);
    if (system.empty()) {
        if (isHaas)
            debugLog("⚠️ Nessun controllo Haas trovato");
        return {};
    }
    // The seeders name their controls after the brand ("HEIDENHAIN TNC 640"); the
    // default data's controls ("CNC PILOT 620") hold only the generic codes and
    // must not stand in for the brand because they sort first.
    const Control* control = system.front();
    const std::string prefix = m_brandWord + " ";
    for (const Control* candidate : system)
        if (toUpper(candidate->name).rfind(prefix, 0) == 0) {
            control = candidate;
            break;
        }
    if (isVexmor)
        for (const Control* candidate : system)
            if (matchesUpperCaseText(*candidate, controlName)) {
                control = candidate;
                break;
            }
    // Compared as text, not bytes: the milling machine's name holds an "Ä".
    if (m_brandWord == "PAL")
        for (const Control* candidate : system)
            if (QString::fromStdString(candidate->name)
                    .compare(QString::fromStdString(controlName), Qt::CaseInsensitive)
                == 0) {
                control = candidate;
                break;
            }
    if (!control->id)
        return failed("control without id");
    auto codes = m_db.getCodesByControlAndType(*control->id, toUpper(type));
    if (!codes)
        return failed(codes.error());
    if (isHaas) {
        debugLog("📋 Trovati " + std::to_string(codes.value().size()) + " codici " + type
                 + " per controllo: " + control->name);
        debugLog("✅ Totale codici Haas tipo " + type + ": " + std::to_string(codes.value().size())
                 + " (senza duplicati)");
    }
    return std::move(codes).value();
}

}  // namespace dorvilex::codes
