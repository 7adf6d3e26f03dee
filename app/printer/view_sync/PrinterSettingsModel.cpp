#include "app/printer/view_sync/PrinterSettingsModel.h"

#include "app/core/base/Log.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace dorvilex::printer {

PrinterSettingsModel::PrinterSettingsModel(Store store) : m_store(std::move(store)) {}

void PrinterSettingsModel::load()
{
    const std::optional<std::string> text = m_store.read ? m_store.read() : std::nullopt;
    if (text && !text->empty()) {
        try {
            const auto j = nlohmann::ordered_json::parse(*text);
            if (!j.is_object())
                throw std::runtime_error("not an object");
            double speed = kFactorySpeed;
            if (j.contains("speed")) {
                if (!j["speed"].is_number())
                    throw std::runtime_error("speed is not a number");
                speed = nearestSpeedMultiplier(j["speed"].get<double>());
            }
            SlicerSettings slicer;
            if (j.contains("slicer")) {
                const auto& s = j["slicer"];
                if (!s.is_object())
                    throw std::runtime_error("slicer is not an object");
                for (const auto& [key, value] : s.items())
                    if (!value.is_number())
                        throw std::runtime_error("slicer." + key + " is not a number");
                slicer = SlicerSettings::fromJson(s).clamped();
            }
            m_speed = speed;
            m_slicer = slicer;
        } catch (const std::exception& e) {
            core::debugLog(std::string("PrinterSettings: lettura fallita, valori di fabbrica (") + e.what()
                           + ")");
            m_speed = kFactorySpeed;
            m_slicer = SlicerSettings{};
        }
    }
    m_loaded = true;
    notifyListeners();
}

std::string PrinterSettingsModel::toText() const
{
    nlohmann::ordered_json j;
    j["speed"] = m_speed;
    j["slicer"] = m_slicer.toJson();
    return j.dump();
}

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
    if (snapped == m_speed)
        return;
    m_speed = snapped;
    changed();
}

void PrinterSettingsModel::setSlicerValue(const std::string& key, double value)
{
    nlohmann::ordered_json j = m_slicer.toJson();
    if (key == "topBottom") {
        j["topLayers"] = value;
        j["bottomLayers"] = value;
    } else {
        j[key] = value;
    }
    m_slicer = SlicerSettings::fromJson(j).clamped();
    changed();
}

void PrinterSettingsModel::reset()
{
    m_speed = kFactorySpeed;
    m_slicer = SlicerSettings{};
    changed();
}

}  // namespace dorvilex::printer
