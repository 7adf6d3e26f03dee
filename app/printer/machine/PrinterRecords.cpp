/*
 * Converts slicer settings to JSON and back, brings them into range, snaps a speed factor to a
 * fixed step, and stores the part and time counters as one short text. Both JSON directions walk
 * the same field table, so a field added there is written and read alike. Reading is lenient: a
 * piece that cannot be used leaves its default and no error is reported. fromJson applies no
 * ranges, so a caller who needs them calls clamped on the result.
 */
#include "app/printer/machine/PrinterRecords.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <type_traits>

namespace dorvilex::printer {

namespace {

// One table for both directions keeps the keys and their order in one place.
template <typename Settings, typename F>
void forEachSlicerField(Settings& s, F&& f)
{
    f("layerHeight", s.layerHeight);
    f("lineWidth", s.lineWidth);
    f("perimeters", s.perimeters);
    f("infillPct", s.infillPct);
    f("topLayers", s.topLayers);
    f("bottomLayers", s.bottomLayers);
    f("nozzleTemp", s.nozzleTemp);
    f("bedTemp", s.bedTemp);
    f("tool", s.tool);
    f("scalePct", s.scalePct);
    f("perimeterSpeed", s.perimeterSpeed);
    f("infillSpeed", s.infillSpeed);
    f("travelSpeed", s.travelSpeed);
    f("firstLayerSpeed", s.firstLayerSpeed);
    f("filamentDiameter", s.filamentDiameter);
    f("retract", s.retract);
    f("bedX", s.bedX);
    f("bedY", s.bedY);
    f("maxZ", s.maxZ);
}

}  // namespace

nlohmann::ordered_json SlicerSettings::toJson() const
{
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    forEachSlicerField(*this,
                       [&](const char* key, const auto& value) { j[key] = static_cast<double>(value); });
    return j;
}

SlicerSettings SlicerSettings::fromJson(const nlohmann::ordered_json& map)
{
    SlicerSettings s;
    if (!map.is_object())
        return s;
    forEachSlicerField(s, [&](const char* key, auto& value) {
        const auto it = map.find(key);
        if (it == map.end() || !it->is_number())
            return;
        const double v = it->template get<double>();
        // Converting a double outside int's range is undefined, so the clamp comes before the
        // cast: 3e9 gives 2147483647. A non-finite number leaves the default.
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, int>) {
            // Truncated toward zero, saturating instead of overflowing.
            if (std::isfinite(v))
                value = static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
        } else {
            value = v;
        }
    });
    return s;
}

SlicerSettings SlicerSettings::clamped() const
{
    SlicerSettings s = *this;
    s.layerHeight = std::clamp(layerHeight, 0.05, 1.0);
    s.perimeters = std::clamp(perimeters, 1, 10);
    s.infillPct = std::clamp(infillPct, 0.0, 100.0);
    s.topLayers = std::clamp(topLayers, 0, 20);
    s.bottomLayers = std::clamp(bottomLayers, 0, 20);
    s.nozzleTemp = std::clamp(nozzleTemp, 0.0, 300.0);
    s.bedTemp = std::clamp(bedTemp, 0.0, 120.0);
    s.tool = std::clamp(tool, 0, 1);
    return s;
}

double nearestSpeedMultiplier(double value)
{
    static constexpr std::array<double, 6> kSteps{1, 2, 5, 10, 25, 50};
    if (std::isnan(value))
        return 1.0;
    // The strict comparison below keeps the earlier step on a tie: 17.5 lies 7.5 from both 10 and
    // 25 and gives 10.
    double best = kSteps[0];
    for (const double s : kSteps)
        if (std::fabs(s - value) < std::fabs(best - value))
            best = s;
    return best;
}

std::string formatPrinterCounters(int parts, double seconds)
{
    // Halves away from zero at the first decimal, independent of the locale.
    const double tenths = std::round(seconds * 10.0);
    // 3600.5 s is 36005 tenths, split into 3600 and 5. The remainder takes the sign of the
    // dividend, hence the absolute value.
    const long long whole = static_cast<long long>(tenths) / 10;
    const long long decimal = std::llabs(static_cast<long long>(tenths) % 10);
    // A whole part of 0 carries no minus, so it is added here: -0.3 prints as -0.3, while -0.04
    // rounds to zero tenths and prints as 0.0.
    return std::to_string(parts) + "|" + (tenths < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + "."
           + std::to_string(decimal);
}

PrinterCountersValue parsePrinterCounters(std::string_view text)
{
    PrinterCountersValue v;
    if (text.empty())
        return v;
    const auto bar = text.find('|');
    // from_chars skips no leading blanks, and the checks that a number fills its piece would
    // reject trailing ones.
    const auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.remove_suffix(1);
        return s;
    };
    const std::string_view first = trim(text.substr(0, bar));
    // 12x leaves the parts at 0, and so does a number too large for int.
    int parts = 0;
    if (const auto r = std::from_chars(first.data(), first.data() + first.size(), parts);
        r.ec == std::errc() && r.ptr == first.data() + first.size())
        v.parts = parts < 0 ? 0 : parts;
    // Without this test npos + 1 would wrap to 0 and the parts would be read again as seconds.
    if (bar != std::string_view::npos) {
        std::string_view second = text.substr(bar + 1);
        // A further bar ends the seconds, so 5|6|7 reads as 5 and 6.
        second = trim(second.substr(0, second.find('|')));
        double seconds = 0.0;
        if (const auto r = std::from_chars(second.data(), second.data() + second.size(), seconds);
            r.ec == std::errc() && r.ptr == second.data() + second.size() && std::isfinite(seconds))
            v.seconds = seconds < 0.0 ? 0.0 : seconds;
    }
    return v;
}

}  // namespace dorvilex::printer
