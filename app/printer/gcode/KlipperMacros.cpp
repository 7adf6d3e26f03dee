/*
 * Rewrites Klipper macro lines as Marlin text and leaves other lines as they are.
 * translateKlipperProgram first scans the text for a known macro and returns it untouched if there
 * is none; otherwise each line goes through translateKlipperLine. That function looks the name up
 * in the macro table, reads the NAME=value pairs and emits one or more lines ending in a comment
 * that names the macro. The table decides what counts as a macro, and the branches in
 * translateKlipperLine decide what it becomes, so the two have to be kept in step.
 */
#include "app/printer/gcode/KlipperMacros.h"

#include "app/core/base/BlankText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace dorvilex::printer {

namespace {

using core::isBlank;

// Digits and lower-case letters cannot start a name, so "g28" or a line beginning with a number is
// never looked up.
bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
bool isWordChar(char c) { return isNameChar(c) || (c >= 'a' && c <= 'z'); }

std::string_view beforeComment(std::string_view line)
{
    // Without a ";" find gives npos, the largest size, and min brings it back to the line's
    // length. "PRINT_START ; go" becomes "PRINT_START".
    return core::trimmedBlanks(line.substr(0, std::min(line.find(';'), line.size())));
}

std::string lowered(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Lines split at "\r?\n"; a final break yields a last empty line.
template <typename F>
void forEachLine(std::string_view text, F&& f)
{
    // The callback returns whether to go on. An empty text still gives one call with an empty
    // line, and "a\n" gives "a" and then "".
    std::size_t start = 0;
    while (true) {
        const auto nl = text.find('\n', start);
        std::string_view line
            = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        // Only a "\r" right before a "\n" belongs to the break; one at the very end of the text
        // stays in the line.
        if (nl != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!f(line) || nl == std::string_view::npos)
            return;
        start = nl + 1;
    }
}

std::optional<std::string> param(const std::map<std::string, std::string>& params, std::string_view name)
{
    const auto it = params.find(std::string(name));
    if (it == params.end())
        return std::nullopt;
    return it->second;
}

std::optional<double> firstNumber(const std::map<std::string, std::string>& params,
                                  std::initializer_list<std::string_view> names)
{
    // The order of names is their priority, and a value that is no number does not end the search:
    // with EXTRUDER=abc EXTRUDER_TEMP=200 the result is 200.
    for (const auto name : names)
        if (const auto number = klipperNumber(param(params, name)))
            return number;
    return std::nullopt;
}

}  // namespace

const std::array<KlipperMacro, 20>& klipperMacros()
{
    static const std::array<KlipperMacro, 20> table{{
        {"SET_HEATER_TEMPERATURE", "M104 / M140"},
        {"TEMPERATURE_WAIT", "M109 / M190"},
        {"SET_FAN_SPEED", "M106 / M107"},
        {"TURN_OFF_HEATERS", "M104 S0 · M140 S0"},
        {"PRINT_START", "M140 · M104 · G28 · M190 · M109"},
        {"START_PRINT", "M140 · M104 · G28 · M190 · M109"},
        {"PRINT_END", "M104 S0 · M140 S0 · M107 · M84"},
        {"END_PRINT", "M104 S0 · M140 S0 · M107 · M84"},
        {"BED_MESH_CALIBRATE", "G29"},
        {"BED_MESH_PROFILE", "G29"},
        {"SET_PRESSURE_ADVANCE", ""},
        {"SET_VELOCITY_LIMIT", ""},
        {"SET_GCODE_OFFSET", ""},
        {"SET_PRINT_STATS_INFO", ""},
        {"SET_GCODE_VARIABLE", ""},
        {"EXCLUDE_OBJECT_DEFINE", ""},
        {"EXCLUDE_OBJECT_START", ""},
        {"EXCLUDE_OBJECT_END", ""},
        {"RESPOND", ""},
        {"SAVE_CONFIG", ""},
    }};
    return table;
}

std::optional<std::string_view> klipperMacroName(std::string_view line)
{
    const std::string_view head = beforeComment(line);
    if (head.empty() || !isNameStart(head.front()))
        return std::nullopt;
    // The whole run of name characters is taken before the lookup, so PRINT_START_2 does not pass
    // for PRINT_START, and G28 is read as a name that the table lacks.
    std::size_t end = 1;
    while (end < head.size() && isNameChar(head[end]))
        ++end;
    // "\b" after the name: a lower-case letter would continue the word.
    if (end < head.size() && isWordChar(head[end]))
        return std::nullopt;
    const std::string_view name = head.substr(0, end);
    // The view handed back is the table's own, not a piece of line, so it stays valid after the
    // caller's text is gone.
    for (const auto& macro : klipperMacros())
        if (macro.name == name)
            return macro.name;
    return std::nullopt;
}

bool isKlipperProgram(std::string_view text)
{
    bool found = false;
    forEachLine(text, [&](std::string_view line) {
        // Returning false on the first hit ends the walk, and found keeps that hit.
        found = klipperMacroName(line).has_value();
        return !found;
    });
    return found;
}

std::map<std::string, std::string> klipperMacroParams(std::string_view line)
{
    // The macro's own name needs no special care: no "=" follows it, so the loop passes over it.
    // When a name comes twice, the later value wins.
    std::map<std::string, std::string> params;
    const std::string_view s = beforeComment(line);
    std::size_t i = 0;
    while (i < s.size()) {
        if (!isNameStart(s[i])) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < s.size() && isNameChar(s[end]))
            ++end;
        std::size_t p = end;
        while (p < s.size() && isBlank(s[p]))
            ++p;
        // A word without "=" is no parameter; the search resumes right behind it, at the blank or
        // character that ended it.
        if (p >= s.size() || s[p] != '=') {
            i = end;
            continue;
        }
        ++p;
        while (p < s.size() && isBlank(s[p]))
            ++p;
        std::size_t valueEnd = p;
        std::string value;
        // A quoted value may hold blanks, but only if the closing quote exists: MSG="a b" gives "a
        // b". With the closing quote missing, the value ends at the first blank and gives "a".
        if (p < s.size() && s[p] == '"' && s.find('"', p + 1) != std::string_view::npos) {
            valueEnd = s.find('"', p + 1) + 1;
        } else {
            while (valueEnd < s.size() && !isBlank(s[valueEnd]))
                ++valueEnd;
        }
        // Reached only when nothing follows the "=", so the name is left out of the map. An
        // explicit "" is two characters long and is stored as an empty value.
        if (valueEnd == p) {
            i = end;
            continue;
        }
        for (std::size_t k = p; k < valueEnd; ++k)
            if (s[k] != '"')
                value.push_back(s[k]);
        params[std::string(s.substr(i, end - i))] = std::move(value);
        i = valueEnd;
    }
    return params;
}

std::optional<double> klipperNumber(const std::optional<std::string>& value)
{
    if (!value)
        return std::nullopt;
    // from_chars takes neither leading blanks nor a "+", so both are removed first.
    std::string_view s = core::trimmedBlanks(*value);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double out = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The number has to use up the whole text, so "200C" gives none. from_chars also reads "inf"
    // and "nan", which the last test turns away.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(out))
        return std::nullopt;
    return out;
}

std::string formatKlipperNumber(double value)
{
    char buffer[64];
    // The shortest form of 100000 would be "1e+05", so whole values go through an integer. The
    // 1e15 bound keeps the cast well inside long long.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
        return std::string(buffer, r.ptr);
    }
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

std::string translateKlipperLine(std::string_view line)
{
    const auto name = klipperMacroName(line);
    if (!name)
        return std::string(line);
    const auto params = klipperMacroParams(line);
    const std::string tag = "; " + std::string(*name);
    std::vector<std::string> out;
    const auto code = [&](const std::string& text) { out.push_back(text + " " + tag); };
    const auto num = [](double v) { return formatKlipperNumber(v); };

    // The bed's code for a heater named "...bed...", else the extruder's
    // ("extruder1" is T1).
    const auto heaterCode
        = [&](const std::string& heater, const char* bed, const char* extruder, double value) {
              // The search is for lower-case "bed", so callers lower the name first. "heater_bed"
              // at 60 gives "M140 S60", and "extruder1" at 200 gives "M104 T1 S200".
              if (heater.find("bed") != std::string::npos)
                  code(std::string(bed) + " S" + num(value));
              else
                  code(std::string(extruder) + " " + (!heater.empty() && heater.back() == '1' ? "T1 " : "")
                       + "S" + num(value));
          };

    if (*name == "SET_HEATER_TEMPERATURE") {
        // A missing or unreadable target counts as 0, which switches the heater off.
        const double target = firstNumber(params, {"TARGET"}).value_or(0.0);
        heaterCode(lowered(param(params, "HEATER").value_or("extruder")), "M140", "M104", target);
    } else if (*name == "TEMPERATURE_WAIT") {
        const std::string sensor = lowered(param(params, "SENSOR").value_or("extruder"));
        // MAXIMUM is used only when MINIMUM gives no number.
        heaterCode(sensor, "M190", "M109", firstNumber(params, {"MINIMUM", "MAXIMUM"}).value_or(0.0));
    } else if (*name == "SET_FAN_SPEED") {
        // Klipper's 0 to 1 becomes Marlin's 0 to 255: 0.5 is 127.5 and rounds to S128, while 2 is
        // clamped to 1 and gives S255.
        const double speed = std::clamp(firstNumber(params, {"SPEED"}).value_or(0.0), 0.0, 1.0);
        if (speed > 0.0)
            code("M106 S" + num(std::round(speed * 255.0)));
        else
            out.push_back("M107 " + tag);
    } else if (*name == "TURN_OFF_HEATERS") {
        out.push_back("M104 S0 " + tag);
        out.push_back("M140 S0 " + tag);
    } else if (*name == "PRINT_START" || *name == "START_PRINT") {
        // These stay optional rather than falling back to 0, so a start macro without temperatures
        // homes and sends no heating codes.
        const auto extruder = firstNumber(params, {"EXTRUDER", "EXTRUDER_TEMP", "HOTEND", "HOTEND_TEMP"});
        const auto bed = firstNumber(params, {"BED", "BED_TEMP"});
        out.push_back("; " + std::string(*name) + " -> start sequence (machine macro, assumed)");
        // M140 and M104 start the heating without waiting, homing runs meanwhile, and M190 and
        // M109 wait afterwards. Moving the waits before G28 would lose that overlap.
        if (bed)
            code("M140 S" + num(*bed));
        if (extruder)
            code("M104 S" + num(*extruder));
        out.push_back("G28 " + tag);
        if (bed)
            code("M190 S" + num(*bed));
        if (extruder)
            code("M109 S" + num(*extruder));
    } else if (*name == "PRINT_END" || *name == "END_PRINT") {
        out.push_back("; " + std::string(*name) + " -> end sequence (machine macro, assumed)");
        for (const char* c : {"M104 S0 ", "M140 S0 ", "M107 ", "M84 "})
            out.push_back(c + tag);
    } else if (*name == "BED_MESH_CALIBRATE" || *name == "BED_MESH_PROFILE") {
        out.push_back("G29 " + tag);
    } else {
        // Macros with an empty equivalent in the table end here, as would a new table entry
        // without a branch of its own. The comment keeps the macro visible in the output.
        out.push_back("; " + std::string(*name) + " (accepted, no effect)");
    }
    std::string joined;
    // Breaks go only between lines; translateKlipperProgram adds the one in front of each result,
    // so a trailing break here would leave blank lines.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i)
            joined += '\n';
        joined += out[i];
    }
    return joined;
}

std::string translateKlipperProgram(std::string_view text)
{
    // Translated text starts its lines with Marlin codes or comments, so a second pass finds no
    // macro and returns it unchanged.
    if (!isKlipperProgram(text))
        return std::string(text);
    // No break ends this header because the loop puts one before each line. "\r\n" breaks come out
    // as "\n".
    std::string out = "; TRANSLATED FROM KLIPPER - machine macros rendered as the usual sequence";
    forEachLine(text, [&](std::string_view line) {
        out += '\n';
        out += translateKlipperLine(line);
        return true;
    });
    return out;
}

}  // namespace dorvilex::printer
