#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dorvilex::controllers {

// The number words the generators write. Every number text is locale-free,
// fixed-point with the decimals stated, halves away from zero.

// "X10.000": the letter and the value with 3 decimals.
std::string coordinateWord(std::string_view letter, double value);
// "RTP2.00": the name in upper case and the value with 2 decimals.
std::string fixedParamWord(std::string_view name, double value);
// The value with the decimals of a SINUMERIK model: 4 on "840D sl" alone, else 3.
std::string siemensValue(std::string_view model, double value);
// The name in upper case and siemensValue.
std::string siemensNumberWord(std::string_view model, std::string_view name, double value);
// Trailing zeros after a point removed, then a trailing point ("10.0000" -> "10").
std::string trimNumber(std::string text);

// One parameter of a HEIDENHAIN cycle definition; a real is written with 8
// decimals and trimmed, anything else in its plain text form.
using CycleParameters = std::vector<std::pair<std::string, nlohmann::ordered_json>>;
// "CYCL DEF 206 TAPPING" and one "Q…=value" line per parameter; no CYCL CALL.
std::string cycleDefinitionBlock(int number, std::string_view name, const CycleParameters& parameters);
// "ON"/"CW" and "CCW" start the spindle, anything else stops it.
std::string heidenhainSpindleCommand(std::string_view direction, long long speed);
// The positioning block before a HEIDENHAIN cycle call: "L X+10 Y+20 R0 FMAX".
std::string klartextRapidTo(double x, double y);

// A value's plain text form: reals shortest with ".0" for whole values,
// integers without a point, texts unchanged, "null", "true"/"false", lists and
// maps as "[a, b]" and "{key: value}".
std::string plainText(const nlohmann::ordered_json& value);

std::string upper(std::string_view text);
std::string lower(std::string_view text);
// Left-padded with "0" to at least `width` characters.
std::string paddedNumber(long long number, int width);

}  // namespace dorvilex::controllers
