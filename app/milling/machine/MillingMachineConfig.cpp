/*
 * Turns the machine's configuration into saved JSON and back, and derives the values other code
 * reads from it. Saving and loading share one set of keys, so a key changed on one side must
 * change on the other. Loading starts from a default configuration and overwrites what the JSON
 * holds, passing letters, the table diameter and the origin name through checks that replace
 * unusable values instead of failing.
 */
#include "app/milling/machine/MillingMachineConfig.h"

#include "app/cnc/store/StrictJson.h"
#include "app/core/base/NumberText.h"

#include <QString>

#include <cmath>

namespace dorvilex::milling {

using Json = nlohmann::ordered_json;

Point3 MillingMachineConfig::travelCenter(double z) const
{
    // The ranges come as (max, min), so the names are bound in that order. With a travel of 500
    // the middle is 250 for a corner origin and 0 for the centre origin, where the range is 250 ..
    // -250.
    const auto [xMax, xMin] = xRange();
    const auto [yMax, yMin] = yRange();
    return {(xMin + xMax) / 2.0, (yMin + yMax) / 2.0, z};
}

Json MillingMachineConfig::toJson() const
{
    // The tool change type and unit system are saved as numbers, so reordering those enums would
    // change the meaning of saved states. The origin is saved by name and has no such tie.
    return Json{{"travelX", travelX},
                {"travelY", travelY},
                {"travelZ", travelZ},
                {"rotaryTableDiameter", rotaryTableDiameter},
                {"maxSpindleRpm", maxSpindleRpm},
                {"spindlePowerKw", spindlePowerKw},
                {"maxFeedRate", maxFeedRate},
                {"rapidRate", rapidRate},
                {"maxTools", maxTools},
                {"toolChangeType", static_cast<int>(toolChangeType)},
                {"unitSystem", static_cast<int>(unitSystem)},
                {"hasAAxis", hasAAxis},
                {"hasBAxis", hasBAxis},
                {"axisXPositive", axisXPositive},
                {"axisYPositive", axisYPositive},
                {"axisZPositive", axisZPositive},
                {"axisAPositive", axisAPositive},
                {"axisBPositive", axisBPositive},
                {"machineName", machineName},
                {"controlName", controlName},
                {"machineOrigin", std::string(valueName(machineOrigin))},
                {"axisXLetter", axisXLetter},
                {"axisYLetter", axisYLetter},
                {"axisZLetter", axisZLetter},
                {"axis4Letter", axis4Letter},
                {"axis5Letter", axis5Letter}};
}

namespace {

// Trimmed and upper-cased, kept only when exactly one letter A-Z.
std::string axisLetter(const cnc::json::StrictReader& r, const char* key, const char* fallback)
{
    const auto text = r.text(key);
    if (!text)
        return fallback;
    // " c " gives "C", while "XY", "1", an empty text or an accented letter gives the fallback.
    // Only the content is forgiven here.
    const QString letter = QString::fromStdString(*text).trimmed().toUpper();
    if (letter.size() == 1 && letter[0] >= QLatin1Char('A') && letter[0] <= QLatin1Char('Z'))
        return letter.toStdString();
    return fallback;
}

}  // namespace

MillingMachineConfig MillingMachineConfig::fromJson(const Json& j)
{
    const cnc::json::StrictReader r(j, "machineConfig");
    MillingMachineConfig c;
    c.travelX = r.number("travelX").value_or(c.travelX);
    c.travelY = r.number("travelY").value_or(c.travelY);
    c.travelZ = r.number("travelZ").value_or(c.travelZ);
    // A saved diameter outside the accepted range is corrected on loading, so 800 arrives as 500.
    c.rotaryTableDiameter = normalizeRotaryTableDiameter(r.number("rotaryTableDiameter").value_or(430.0));
    c.maxSpindleRpm = r.number("maxSpindleRpm").value_or(c.maxSpindleRpm);
    c.spindlePowerKw = r.number("spindlePowerKw").value_or(c.spindlePowerKw);
    c.maxFeedRate = r.number("maxFeedRate").value_or(c.maxFeedRate);
    c.rapidRate = r.number("rapidRate").value_or(c.rapidRate);
    c.maxTools = r.whole("maxTools").value_or(c.maxTools);
    c.toolChangeType = static_cast<ToolChangeType>(r.index("toolChangeType", 2).value_or(1));
    c.unitSystem = static_cast<MillingUnitSystem>(r.index("unitSystem", 2).value_or(0));
    c.hasAAxis = r.boolean("hasAAxis").value_or(false);
    c.hasBAxis = r.boolean("hasBAxis").value_or(false);
    c.axisXPositive = r.boolean("axisXPositive").value_or(true);
    c.axisYPositive = r.boolean("axisYPositive").value_or(true);
    c.axisZPositive = r.boolean("axisZPositive").value_or(true);
    c.axisAPositive = r.boolean("axisAPositive").value_or(true);
    c.axisBPositive = r.boolean("axisBPositive").value_or(true);
    c.machineName = r.text("machineName").value_or(c.machineName);
    c.controlName = r.text("controlName").value_or(c.controlName);
    // A missing key keeps the default origin, and a name that is not recognised becomes frontLeft
    // instead of an error.
    if (const auto origin = r.text("machineOrigin"))
        c.machineOrigin = machineOriginFromName(*origin).value_or(MillingMachineOrigin::frontLeft);
    c.axisXLetter = axisLetter(r, "axisXLetter", "X");
    c.axisYLetter = axisLetter(r, "axisYLetter", "Y");
    c.axisZLetter = axisLetter(r, "axisZLetter", "Z");
    c.axis4Letter = axisLetter(r, "axis4Letter", "C");
    c.axis5Letter = axisLetter(r, "axis5Letter", "A");
    return c;
}

std::string MillingMachineConfig::axisSignature() const
{
    auto flag = [](bool b) { return b ? "1" : "0"; };
    // The separators and the fixed order of the flags keep two different set-ups from giving the
    // same text. The defaults give X|Y|Z|C|A|1110101| and then the diameter. AxisConfigWatch
    // compares only a hash of this text, so a new field that matters to the page's axes has to be
    // added here or its change goes unnoticed.
    return axisXLetter + "|" + axisYLetter + "|" + axisZLetter + "|" + axis4Letter + "|" + axis5Letter + "|"
           + flag(axisXPositive) + flag(axisYPositive) + flag(axisZPositive) + flag(hasAAxis)
           + flag(axisAPositive) + flag(hasBAxis) + flag(axisBPositive) + "|"
           + core::formatDouble(rotaryTableDiameter);
}

double normalizeRotaryTableDiameter(double diameter)
{
    // NaN and infinity are caught first, since neither could be held to a range sensibly. So 0 and
    // -5 give 430, but 50 gives 100.
    if (!std::isfinite(diameter) || !(diameter > 0.0))
        return 430.0;
    if (diameter < 100.0)
        return 100.0;
    if (diameter > 500.0)
        return 500.0;
    return diameter;
}

std::string stripNamePrefix(const std::string& brand, const std::string& name)
{
    // With a blank brand the name comes back exactly as given; in the other cases it comes back
    // trimmed.
    const QString b = QString::fromStdString(brand).trimmed();
    if (b.isEmpty())
        return name;
    const QString n = QString::fromStdString(name).trimmed();
    if (!n.startsWith(b, Qt::CaseInsensitive))
        return n.toStdString();
    // Spaces, hyphens and underscores after the brand go too, in any mix: "FANUC - 0i" with the
    // brand "Fanuc" gives "0i". A name that is just the brand gives an empty text.
    qsizetype i = b.size();
    while (i < n.size() && (n[i].isSpace() || n[i] == QLatin1Char('-') || n[i] == QLatin1Char('_')))
        ++i;
    return n.mid(i).toStdString();
}

}  // namespace dorvilex::milling
