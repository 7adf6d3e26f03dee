#include "app/printer/view_sync/PrinterSettingsModel.h"

#include "app/core/base/Log.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace dorvilex::printer {

PrinterSettingsModel::PrinterSettingsModel(Store store) : m_store(std::move(store)) {}

void PrinterSettingsModel::load()
{
    const std::optional<std::string> text = m_store.read ? m_store.read() : std::nullopt;
    if (text && !text->empty())
        m_value
            = printerSettingsFromText(*text, m_value, [](const std::string& line) { core::debugLog(line); });
    m_loaded = true;
    notifyListeners();
}

std::string PrinterSettingsModel::toText() const { return printerSettingsText(m_value); }

void PrinterSettingsModel::changed()
{
    notifyListeners();
    if (!m_store.write)
        return;
    try {
        m_store.write(toText());
    } catch (const std::exception& e) {
        core::debugLog(std::string("PrinterSettings: salvataggio fallito (") + e.what() + ")");
    }
}

void PrinterSettingsModel::setSpeed(double value)
{
    const double snapped = nearestSpeedMultiplier(value);
    if (snapped == m_value.speed)
        return;
    m_value.speed = snapped;
    changed();
}

void PrinterSettingsModel::setSlicerValue(const std::string& key, double value)
{
    nlohmann::ordered_json j = m_value.slicer.toJson();
    if (key == "topBottom") {
        j["topLayers"] = value;
        j["bottomLayers"] = value;
    } else {
        j[key] = value;
    }
    m_value.slicer = SlicerSettings::fromJson(j).clamped();
    changed();
}

void PrinterSettingsModel::reset()
{
    m_value = PrinterSettingsValue{};
    changed();
}

}  // namespace dorvilex::printer
