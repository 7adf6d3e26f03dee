/*
 * Text handling and bounds shared by the setup forms: typed characters are filtered, the text is
 * parsed with a fallback, and the numbers are then checked. A check returns nothing on success,
 * otherwise a Refusal with the bounds as text.
 */
#include "app/milling/setup/SetupFields.h"

#include "app/core/base/NumberText.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::milling::setup {

std::string filterTyped(std::string_view typed, FieldChars chars)
{
    if (chars == FieldChars::any)
        return std::string(typed);
    std::string out;
    out.reserve(typed.size());
    for (char c : typed) {
        // Characters are judged one by one, not the number they form, so "1..2" passes and is left
        // for readNumber to replace.
        const bool digit = c >= '0' && c <= '9';
        const bool keep = digit || (c == '.' && chars != FieldChars::digits)
                          || (c == '-' && chars == FieldChars::signedDecimal);
        if (keep)
            out.push_back(c);
    }
    return out;
}

double readNumber(std::string_view text, double fallback, bool commaAsPoint)
{
    std::string t(text);
    if (commaAsPoint)
        std::replace(t.begin(), t.end(), ',', '.');
    const std::optional<double> v = core::parseDouble(t);
    // An infinity or NaN also takes the fallback, so callers get a finite number as long as their
    // fallback is one.
    return v && std::isfinite(*v) ? *v : fallback;
}

int readWhole(std::string_view text, int fallback)
{
    // Large counts are clamped, not replaced: 99999999999 becomes 2147483647, which checkToolSlots
    // then refuses.
    const std::optional<long long> v = core::parseInt(text);
    if (!v)
        return fallback;
    // A count past the int range is still a count, for the bounds to refuse.
    return static_cast<int>(std::clamp<long long>(*v, -2147483647LL, 2147483647LL));
}

std::optional<Refusal> checkTravels(double x, double y, double z)
{
    const std::pair<const char*, double> travels[] = {{"X", x}, {"Y", y}, {"Z", z}};
    // Only the first axis out of range is reported, in the order X, Y, Z.
    for (const auto& [axis, travel] : travels)
        if (!(travel >= kMinTravel && travel <= kMaxTravel))
            return Refusal{"fresa.st_travelRange",
                           {{"axis", axis},
                            {"min", core::formatFixed(kMinTravel, 0)},
                            {"max", core::formatFixed(kMaxTravel, 0)}}};
    return std::nullopt;
}

std::optional<Refusal> checkToolSlots(int count)
{
    if (count >= kMinToolSlots && count <= kMaxToolSlots)
        return std::nullopt;
    return Refusal{"fresa.st_slotsRange",
                   {{"min", std::to_string(kMinToolSlots)}, {"max", std::to_string(kMaxToolSlots)}}};
}

// The lower bound is 0, not kMinToolSlots: -4 gives no rows and 2000000 gives 100.
int carouselRowCount(int maxTools) { return std::clamp(maxTools, 0, kMaxToolSlots); }

}  // namespace dorvilex::milling::setup
