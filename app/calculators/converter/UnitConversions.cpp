/*
 * Turns the text typed in one field of a unit pair into the text for the other, and holds the
 * tables that describe the pairs and their categories. convertTypedText evens out the decimal
 * separator, readTyped parses strictly, computeConversion applies the factor, and the result is
 * written with the decimals of the type's table row. Rows are found by the enum's integer value,
 * so enum and table must change together. The only state is constant tables built on first use.
 */
#include "app/calculators/converter/UnitConversions.h"

#include "app/core/base/NumberText.h"

#include <charconv>
#include <cmath>

namespace dorvilex::calculators {
namespace {

struct ConversionRow {
    const char16_t* left;
    const char16_t* right;
    int decimals;
    const char* label;
    const char* hint;
};

// The enum value is the row index, so the rows must stand in the order of ConversionType:
// celsiusToFahrenheit is 5 and finds the sixth row, °C and °F with 1 decimal. A new type needs its
// row at the same place.
const ConversionRow& rowOf(ConversionType type)
{
    static const ConversionRow rows[] = {
        {u"mm", u"in", 4, "converter.millimetriPollici", "converter.conversioneStandardCnc1"},
        {u"m", u"ft", 3, "converter.metriPiedi", "converter.lunghezzeMaggiori1Metro"},
        {u"μm", u"thou", 4, "converter.micronMillesimi", "converter.precisioniLavorazione1Thou"},
        {u"m/min", u"ft/min", 3, "converter.metriMinPiediMin", "converter.velocitaTaglioUtensili"},
        {u"mm/min", u"in/min", 4, "converter.mmMinPolliciMin", "converter.avanzamentiCncMetricImperial"},
        {u"°C", u"°F", 1, "converter.celsiusFahrenheit", "converter.temperatureLavorazioneAmbiente"},
        {u"°", u"rad", 6, "converter.gradiRadianti", "converter.angoliProgrammazioneMatematica"},
        {u"bar", u"psi", 2, "converter.barPsi", "converter.pressioniIdraulichePneumatiche"},
        {u"RPM", u"rad/s", 3, "converter.rpmRadS", "converter.velocitaAngolariFormuleDinamiche"},
        {u"kW", u"HP", 2, "converter.kilowattCavalli", "converter.potenzaMotoriMandrini"},
        {u"N⋅m", u"lb⋅ft", 2, "converter.newtonMLbFt", "converter.coppieSerraggioMotore"},
    };
    return rows[static_cast<int>(type)];
}

// A typed number: optional sign, digits with one optional point, optional
// exponent, blanks around; nothing for anything else.
std::optional<double> readTyped(const QString& text)
{
    const QString t = text.trimmed();
    // The cap of 64 characters keeps the copy inside the 65-byte buffer; from_chars takes an end
    // pointer, so no terminator is written.
    if (t.isEmpty() || t.size() > 64)
        return std::nullopt;
    char buffer[65];
    int n = 0;
    for (const QChar c : t) {
        // Tested before the cast to char, which would cut a wider character down to an unrelated
        // byte. Digits of other scripts are refused here.
        if (c.unicode() > 0x7F)
            return std::nullopt;
        buffer[n++] = char(c.unicode());
    }
    const char* begin = buffer;
    // from_chars takes a leading minus but no plus, so one plus is skipped by hand. The next test
    // then refuses a lone "+" and "++5".
    if (*begin == '+')
        ++begin;
    if (begin == buffer + n || *begin == '+')
        return std::nullopt;
    double value = 0;
    // from_chars ignores the locale and stops at the first character it cannot use, so it must
    // have reached the end of the text: "1..2" stops after "1." and is refused.
    const auto [end, ec] = std::from_chars(begin, buffer + n, value, std::chars_format::general);
    // from_chars also reads "inf" and "nan": those are not lengths.
    if (ec != std::errc() || end != buffer + n || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

namespace {

// The factors by their definitions: the international foot is 0.3048 m and
// the pound 0.45359237 kg, standard gravity 9.80665 m/s^2 (NIST SP 811).
constexpr double kFoot = 0.3048;
constexpr double kInch = 0.0254;
constexpr double kPoundForce = 0.45359237 * 9.80665;  // N
// Force over area: about 4.44822 N / 0.00064516 m² = 6894.76 Pa.
constexpr double kPsi = kPoundForce / (kInch * kInch);  // Pa
constexpr double kBar = 1e5;  // Pa
constexpr double kHorsepower = 550.0 * kFoot * kPoundForce;  // W, mechanical hp (550 ft·lbf/s)
constexpr double kPoundFoot = kPoundForce * kFoot;  // N·m
constexpr double kPi = 3.141592653589793;

}  // namespace

double computeConversion(ConversionType type, ConversionDirection direction, double x)
{
    const bool fwd = direction == ConversionDirection::forward;
    switch (type) {
    case ConversionType::mmToInches:
    case ConversionType::micronsToThou:
    case ConversionType::mmMinToInMin:
        // One thou is 25.4 μm just as one inch is 25.4 mm, so the three types share a factor.
        return fwd ? x / 25.4 : x * 25.4;
    case ConversionType::mToFeet:
    case ConversionType::mMinToFtMin:
        return fwd ? x / kFoot : x * kFoot;
    case ConversionType::celsiusToFahrenheit:
        // The offset comes after the scaling one way and before it the other: 100 gives 180 + 32 =
        // 212, and 212 gives 180 * 5 / 9 = 100.
        return fwd ? x * 9 / 5 + 32 : (x - 32) * 5 / 9;
    case ConversionType::degreesToRadians:
        return fwd ? x * kPi / 180 : x * 180 / kPi;
    case ConversionType::barToPsi:
        // Goes through pascals: 6 bar is 600000 Pa, and 600000 / 6894.76 gives 87.02 psi.
        return fwd ? x * kBar / kPsi : x * kPsi / kBar;
    case ConversionType::rpmToRadSec:
        return fwd ? x * 2 * kPi / 60 : x * 60 / (2 * kPi);
    case ConversionType::kwToHp:
        return fwd ? x * 1000 / kHorsepower : x * kHorsepower / 1000;
    case ConversionType::nmToLbFt:
        return fwd ? x / kPoundFoot : x * kPoundFoot;
    }
    return x;
}

ConversionUnits conversionUnits(ConversionType type)
{
    const ConversionRow& row = rowOf(type);
    return {QString::fromUtf16(row.left), QString::fromUtf16(row.right)};
}

int conversionDecimals(ConversionType type) { return rowOf(type).decimals; }
const char* conversionLabel(ConversionType type) { return rowOf(type).label; }
const char* conversionHint(ConversionType type) { return rowOf(type).hint; }

const std::vector<ConversionCategory>& converterCategories()
{
    using T = ConversionType;
    static const std::vector<ConversionCategory> categories = {
        {"length",
         "converter.lunghezza",
         "assets/icon/icons8-straighten-50.png",
         {T::mmToInches, T::mToFeet, T::micronsToThou}},
        {"speed", "converter.velocita", "assets/icon/icons8-speed-50.png", {T::mMinToFtMin, T::mmMinToInMin}},
        {"temperature",
         "converter.temperatura",
         "assets/icon/icons8-temperature-50.png",
         {T::celsiusToFahrenheit}},
        {"angles", "converter.angoli", "assets/icon/icons8-angle-50.png", {T::degreesToRadians}},
        {"pressure", "converter.pressione", "assets/icon/icons8-pressure-50.png", {T::barToPsi}},
        {"rotation", "converter.rotazione", "assets/icon/icons8-rotate-50.png", {T::rpmToRadSec}},
        {"power", "converter.potenza", "assets/icon/icons8-power-50.png", {T::kwToHp}},
        {"torque", "converter.coppia", "assets/icon/icons8-torque-50.png", {T::nmToLbFt}},
    };
    return categories;
}

QString categoryLabel(const QString& id)
{
    for (const ConversionCategory& c : converterCategories())
        if (id == QLatin1String(c.id))
            return QString::fromLatin1(c.labelKey);
    return {};
}

std::optional<QString> convertTypedText(ConversionType type, ConversionDirection direction,
                                        const QString& text)
{
    // An emptied field is a success with an empty string. Blanks alone get past this test, and
    // readTyped returns nothing for them.
    if (text.isEmpty())
        return QString();
    const bool comma = text.contains(QLatin1Char(','));
    QString dotted = text;
    // Each comma becomes a point, so "1,2,3" turns into "1.2.3" and is refused rather than read as
    // grouped digits.
    dotted.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<double> value = readTyped(dotted);
    if (!value)
        return std::nullopt;
    const double converted = computeConversion(type, direction, *value);
    if (!std::isfinite(converted))
        return std::nullopt;  // 1e308 m in feet: no number to write
    QString written = QString::fromStdString(core::formatFixed(converted, conversionDecimals(type)));
    if (comma)
        written.replace(QLatin1Char('.'), QLatin1Char(','));
    return written;
}

}  // namespace dorvilex::calculators
