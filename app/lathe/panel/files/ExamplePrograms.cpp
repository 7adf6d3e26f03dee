/*
 * Supplies the panel's lists of example programs and work cycles, with the texts to show for them.
 * An example is tied to its translation keys by file name; its title or description is looked up
 * under the key, and the text stored in the entry is used when no translation is found. An example
 * without a row in the key table therefore still has a title.
 */
#include "app/lathe/panel/files/ExamplePrograms.h"

#include "app/core/base/EnumTable.h"

namespace dorvilex::lathe::panel {

const std::vector<ExampleProgram>& examplePrograms() { return project::latheExamplePrograms(); }

// Returns a pointer into a static table, valid for the rest of the run, or null when no row has
// exactly this file name. The array size has to follow the number of rows: too many do not
// compile, too few leave empty rows at the end.
const ExampleKeys* exampleKeys(const ExampleProgram& entry)
{
    // Written whole, so that the check of the shipped keys sees them.
    static const std::array<ExampleKeys, 11> keys{{
        {"filettatura_m8.nc", "lathe.ex_filettatura_m8_name", "lathe.ex_filettatura_m8_desc"},
        {"foratura1.nc", "lathe.ex_foratura1_name", "lathe.ex_foratura1_desc"},
        {"sgrossatura_esterna.nc", "lathe.ex_sgrossatura_esterna_name", "lathe.ex_sgrossatura_esterna_desc"},
        {"barenatura_g71.nc", "lathe.ex_barenatura_g71_name", "lathe.ex_barenatura_g71_desc"},
        {"sgrossatura_g02_g03.nc", "lathe.ex_sgrossatura_g02_g03_name", "lathe.ex_sgrossatura_g02_g03_desc"},
        {"sgrossatura_frontale_g72.nc", "lathe.ex_sgrossatura_frontale_g72_name",
         "lathe.ex_sgrossatura_frontale_g72_desc"},
        {"gole_radiali_g75.nc", "lathe.ex_gole_radiali_g75_name", "lathe.ex_gole_radiali_g75_desc"},
        {"peck_assiale_g74.nc", "lathe.ex_peck_assiale_g74_name", "lathe.ex_peck_assiale_g74_desc"},
        {"foratura_profonda_g83.nc", "lathe.ex_foratura_profonda_g83_name",
         "lathe.ex_foratura_profonda_g83_desc"},
        {"maschiatura_g84.nc", "lathe.ex_maschiatura_g84_name", "lathe.ex_maschiatura_g84_desc"},
        {"sgrossatura_pattern_g73.nc", "lathe.ex_sgrossatura_pattern_g73_name",
         "lathe.ex_sgrossatura_pattern_g73_desc"},
    }};
    for (const ExampleKeys& k : keys)
        if (QLatin1String(k.file) == QLatin1String(entry.file))
            return &k;
    return nullptr;
}

namespace {

QString keyOf(const ExampleProgram& entry, bool title)
{
    const ExampleKeys* keys = exampleKeys(entry);
    if (!keys)
        return {};
    return QString::fromUtf8(title ? keys->titleKey : keys->descriptionKey);
}

// The fallback is used when there is no lookup, no key or an empty answer, and also when the
// lookup hands the key back, so that "lathe.ex_foratura1_name" is never shown as a title.
QString translatedOr(const QString& key, const char* fallback, const TranslationLookup& lookup)
{
    const QString text = lookup && !key.isEmpty() ? lookup(key) : QString();
    if (text.isEmpty() || text == key)
        return QString::fromUtf8(fallback);
    return text;
}

constexpr core::EnumName<CncCiclo> kCycleNames[] = {{CncCiclo::tornitura, "tornitura"},
                                                    {CncCiclo::foratura, "foratura"},
                                                    {CncCiclo::filettatura, "filettatura"}};
// Stops the build when the rows above do not follow the order of the enum.
static_assert(core::rowsInEnumOrder(kCycleNames, &core::EnumName<CncCiclo>::value));

}  // namespace

QString exampleTitle(const ExampleProgram& entry, const TranslationLookup& lookup)
{
    return translatedOr(keyOf(entry, true), entry.name, lookup);
}

QString exampleDescription(const ExampleProgram& entry, const TranslationLookup& lookup)
{
    return translatedOr(keyOf(entry, false), entry.description, lookup);
}

const char* valueName(CncCiclo ciclo) { return core::nameIn(kCycleNames, ciclo, CncCiclo::tornitura); }

// The order here differs from that of kCycleNames, starting with threading, so a position in this
// list must not be used as a CncCiclo; take the value from the entry.
const std::array<WorkCycleEntry, 3>& workCycleEntries()
{
    static const std::array<WorkCycleEntry, 3> list{{
        {CncCiclo::filettatura, "lathe.g32_title", "lathe.mc_cycThreadingDesc", "settings_input_component",
         0xFF9C27B0},
        {CncCiclo::tornitura, "lathe.mc_cycOuterTurning", "lathe.mc_cycOuterTurningDesc", "rotate_right",
         0xFF2196F3},
        {CncCiclo::foratura, "lathe.toolType_drilling", "lathe.mc_cycDrillingDesc", "trip_origin",
         0xFFFF9800},
    }};
    return list;
}

}  // namespace dorvilex::lathe::panel
