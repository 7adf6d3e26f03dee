#include "app/lathe/view_settings/ViewSettings.h"

#include "app/core/base/PreferencesStore.h"

#include <QString>

#include <algorithm>
#include <exception>

namespace dorvilex::lathe {
namespace {

QString keyOf(const char* field) { return QString::fromLatin1(ViewSettings::kPrefix) + QLatin1String(field); }

}  // namespace

// The boolean fields before the material, in their stored order.
struct BoolField {
    const char* name;
    bool ViewSettings::*member;
};
const BoolField kLeadingBools[] = {
    {"rapidMoves", &ViewSettings::rapidMoves},
    {"feedMoves", &ViewSettings::feedMoves},
    {"chuck", &ViewSettings::chuck},
    {"workpiece", &ViewSettings::workpiece},
    {"grid", &ViewSettings::grid},
    {"coordSystem", &ViewSettings::coordSystem},
    {"origin", &ViewSettings::origin},
    {"sectionView", &ViewSettings::sectionView},
    {"autoSectionView", &ViewSettings::autoSectionView},
    {"toolLabel", &ViewSettings::toolLabel},
    {"coolantEffect", &ViewSettings::coolantEffect},
};

ViewSettings::ViewSettings(core::PreferencesStore& store, core::LogSink log)
    : m_store(store), m_log(std::move(log))
{
}

void ViewSettings::log(const std::string& line) const
{
    if (m_log)
        m_log(line);
    else
        core::debugLog(line);
}

void ViewSettings::restoreDefaults()
{
    rapidMoves = feedMoves = chuck = workpiece = grid = coordSystem = origin = true;
    sectionView = false;
    autoSectionView = toolLabel = true;
    coolantEffect = false;
    defaultMaterial = cnc::WorkpieceMaterialType::steel;
    defaultUnitSystem = cnc::UnitSystem::metric;
    viewZoom = 1.0;
    viewPanX = 0.0;
    viewPanY = 0.0;
    hudScale = 1.0;
    save();
    notifyListeners();
}

void ViewSettings::load()
{
    try {
        for (const BoolField& f : kLeadingBools)
            if (auto v = m_store.getBool(keyOf(f.name)))
                this->*f.member = *v;
        // An index outside the enum keeps the value in place.
        const qint64 material = m_store.getInt(keyOf("defaultMaterial")).value_or(0);
        if (material >= 0 && material <= static_cast<qint64>(cnc::WorkpieceMaterialType::plasticBlack))
            defaultMaterial = static_cast<cnc::WorkpieceMaterialType>(material);
        const qint64 units = m_store.getInt(keyOf("defaultUnitSystem")).value_or(0);
        if (units >= 0 && units <= static_cast<qint64>(cnc::UnitSystem::inch))
            defaultUnitSystem = static_cast<cnc::UnitSystem>(units);
        if (auto v = m_store.getBool(keyOf("xIsDiametral")))
            xIsDiametral = *v;
        viewZoom = m_store.getDouble(keyOf("viewZoom")).value_or(1.0);
        viewPanX = m_store.getDouble(keyOf("viewPanX")).value_or(0.0);
        viewPanY = m_store.getDouble(keyOf("viewPanY")).value_or(0.0);
        hudScale = std::clamp(m_store.getDouble(keyOf("hudScale")).value_or(1.0), kHudScaleMin, kHudScaleMax);
        if (auto v = m_store.getBool(keyOf("autoToolGeometry")))
            autoToolGeometry = *v;
        notifyListeners();
        log("ViewSettings: Impostazioni caricate");
    } catch (const std::exception& e) {
        log(std::string("ViewSettings: Errore nel caricamento: ") + e.what());
    }
}

void ViewSettings::save()
{
    try {
        for (const BoolField& f : kLeadingBools)
            m_store.setBool(keyOf(f.name), this->*f.member);
        m_store.setInt(keyOf("defaultMaterial"), static_cast<qint64>(defaultMaterial));
        m_store.setInt(keyOf("defaultUnitSystem"), static_cast<qint64>(defaultUnitSystem));
        m_store.setBool(keyOf("xIsDiametral"), xIsDiametral);
        m_store.setDouble(keyOf("viewZoom"), viewZoom);
        m_store.setDouble(keyOf("viewPanX"), viewPanX);
        m_store.setDouble(keyOf("viewPanY"), viewPanY);
        m_store.setDouble(keyOf("hudScale"), hudScale);
        m_store.setBool(keyOf("autoToolGeometry"), autoToolGeometry);
        log("ViewSettings: Impostazioni salvate");
    } catch (const std::exception& e) {
        log(std::string("ViewSettings: Errore nel salvataggio: ") + e.what());
    }
}

}  // namespace dorvilex::lathe
