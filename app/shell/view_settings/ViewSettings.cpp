#include "app/shell/view_settings/ViewSettings.h"

#include "app/core/base/PreferencesStore.h"

#include <QString>

#include <algorithm>
#include <exception>

namespace dorvilex::shell {
namespace {

QString keyOf(const char* field) { return QString::fromLatin1(ViewSettings::kPrefix) + QLatin1String(field); }

}  // namespace

// The fields in their stored order; load and save walk the same table.
#define DORVILEX_VIEW_SETTINGS_BOOLS(X)                                                                      \
    X(rapidMoves)                                                                                            \
    X(feedMoves) X(chuck) X(workpiece) X(grid) X(coordSystem) X(origin) X(sectionView) X(autoSectionView)    \
        X(toolLabel) X(coolantEffect)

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

void ViewSettings::load()
{
    try {
#define X(field)                                                                                             \
    if (auto v = m_store.getBool(keyOf(#field)))                                                             \
        field = *v;
        DORVILEX_VIEW_SETTINGS_BOOLS(X)
#undef X
        // An index outside the enum keeps the value in place.
        const qint64 material = m_store.getInt(keyOf("defaultMaterial")).value_or(0);
        if (material >= 0 && material <= static_cast<qint64>(WorkpieceMaterialType::plasticBlack))
            defaultMaterial = static_cast<WorkpieceMaterialType>(material);
        const qint64 units = m_store.getInt(keyOf("defaultUnitSystem")).value_or(0);
        if (units >= 0 && units <= static_cast<qint64>(UnitSystem::inch))
            defaultUnitSystem = static_cast<UnitSystem>(units);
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
#define X(field) m_store.setBool(keyOf(#field), field);
        DORVILEX_VIEW_SETTINGS_BOOLS(X)
#undef X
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

}  // namespace dorvilex::shell
