#include "app/printer/storage/PrinterSettingsStore.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "app/core/base/PreferencesStore.h"
#include "app/core/services/Services.h"

namespace dorvilex::printer {
namespace {

const QString kKey = QStringLiteral("printer_settings_v1");

}  // namespace

PrinterSettingsValue printerSettingsFromText(const std::string& text, const PrinterSettingsValue& current,
                                             const std::function<void(const std::string& line)>& log)
{
    try {
        const auto json = nlohmann::ordered_json::parse(text);
        if (!json.is_object())
            return current;
        PrinterSettingsValue value = current;
        if (const auto speed = json.find("speed"); speed != json.end()) {
            if (!speed->is_number())
                throw std::runtime_error("speed non numerico");
            value.speed = nearestSpeedMultiplier(speed->get<double>());
        } else {
            value.speed = nearestSpeedMultiplier(value.speed);
        }
        if (const auto slicer = json.find("slicer"); slicer != json.end() && slicer->is_object()) {
            nlohmann::ordered_json numbers = nlohmann::ordered_json::object();
            for (const auto& [key, member] : slicer->items()) {
                if (!member.is_number())
                    throw std::runtime_error(key + " non numerico");
                numbers[key] = member.get<double>();
            }
            value.slicer = SlicerSettings::fromJson(numbers).clamped();
        }
        return value;
    } catch (const std::exception& e) {
        if (log)
            log(std::string("PrinterSettings: lettura fallita, valori di fabbrica (") + e.what() + ")");
        return {};
    }
}

PrinterSettingsValue loadPrinterSettings(const core::Services& services, const PrinterSettingsValue& current)
{
    const auto text = services.preferences.getString(kKey);
    if (!text || text->isEmpty())
        return current;
    return printerSettingsFromText(text->toStdString(), current,
                                   [&services](const std::string& line) { services.debugLog(line); });
}

std::string printerSettingsText(const PrinterSettingsValue& value)
{
    nlohmann::ordered_json json;
    json["speed"] = value.speed;
    json["slicer"] = value.slicer.toJson();
    return json.dump();
}

void savePrinterSettings(const core::Services& services, const PrinterSettingsValue& value)
{
    try {
        services.preferences.setString(kKey, QString::fromStdString(printerSettingsText(value)));
    } catch (const std::exception& e) {
        services.debugLog(std::string("PrinterSettings: salvataggio fallito (") + e.what() + ")");
    }
}

}  // namespace dorvilex::printer
