#include "app/controllers/generation/CodeWords.h"

#include "app/core/base/NumberText.h"

#include <cmath>

namespace dorvilex::controllers {

std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string paddedNumber(long long number, int width)
{
    std::string text = std::to_string(number);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

std::string coordinateWord(std::string_view letter, double value)
{
    return std::string(letter) + core::formatFixed(value, 3);
}

std::string fixedParamWord(std::string_view name, double value)
{
    return upper(name) + core::formatFixed(value, 2);
}

std::string siemensValue(std::string_view model, double value)
{
    return core::formatFixed(value, lower(model) == "840d sl" ? 4 : 3);
}

std::string siemensNumberWord(std::string_view model, std::string_view name, double value)
{
    return upper(name) + siemensValue(model, value);
}

std::string trimNumber(std::string text)
{
    if (text.find('.') == std::string::npos)
        return text;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

namespace {

std::string cycleValueText(const nlohmann::ordered_json& value)
{
    if (!value.is_number_float())
        return plainText(value);
    const double v = value.get<double>();
    if (std::isnan(v) || std::fabs(v) >= 1e21)
        return core::formatDouble(v);
    return trimNumber(core::formatFixed(v, 8));
}

}  // namespace

std::string cycleDefinitionBlock(int number, std::string_view name, const CycleParameters& parameters)
{
    std::string text = "CYCL DEF " + std::to_string(number) + " " + std::string(name);
    for (const auto& [parameter, value] : parameters)
        text += "\n" + upper(parameter) + "=" + cycleValueText(value);
    return text;
}

// Klartext has no spindle words of its own: the speed goes with a TOOL CALL
// (the axis and a speed without a tool number change only the speed) and
// M3, M4, M5 turn it.
std::string heidenhainSpindleCommand(std::string_view direction, long long speed)
{
    const std::string word = upper(direction);
    if (word == "ON" || word == "CW")
        return "TOOL CALL Z S" + std::to_string(speed) + "\nM3";
    if (word == "CCW")
        return "TOOL CALL Z S" + std::to_string(speed) + "\nM4";
    return "M5";
}

std::string klartextRapidTo(double x, double y)
{
    auto signedValue = [](double v) {
        std::string text = trimNumber(core::formatFixed(v, 4));
        return text.front() == '-' ? text : "+" + text;
    };
    return "L X" + signedValue(x) + " Y" + signedValue(y) + " R0 FMAX";
}

std::string plainText(const nlohmann::ordered_json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::number_integer:
        return std::to_string(value.get<long long>());
    case nlohmann::json::value_t::number_unsigned:
        return std::to_string(value.get<unsigned long long>());
    case nlohmann::json::value_t::number_float:
        return core::formatDouble(value.get<double>());
    case nlohmann::json::value_t::string:
        return value.get<std::string>();
    case nlohmann::json::value_t::array: {
        std::string text = "[";
        for (std::size_t i = 0; i < value.size(); ++i)
            text += (i ? ", " : "") + plainText(value[i]);
        return text + "]";
    }
    case nlohmann::json::value_t::object: {
        std::string text = "{";
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            text += (first ? "" : ", ") + key + ": " + plainText(item);
            first = false;
        }
        return text + "}";
    }
    default:
        return value.dump();
    }
}

}  // namespace dorvilex::controllers
