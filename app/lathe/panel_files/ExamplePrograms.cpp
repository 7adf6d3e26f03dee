#include "app/lathe/panel_files/ExamplePrograms.h"

namespace dorvilex::lathe::panel {

const std::array<ExampleProgram, 11>& examplePrograms()
{
    static const std::array<ExampleProgram, 11> list{{
        {"Filettatura M8", "filettatura_m8.nc", "Filettatura esterna M8x1.25 con ciclo G76 su pezzo D8x105",
         "lathe.ex_filettatura_m8_name", "lathe.ex_filettatura_m8_desc"},
        {"Foratura Ø15", "foratura1.nc",
         "Foratura con punta Ø15mm su pezzo Ø50x125mm - 4 passate fino a 55mm", "lathe.ex_foratura1_name",
         "lathe.ex_foratura1_desc"},
        {"Sgrossatura Esterna", "sgrossatura_esterna.nc",
         "Sgrossatura esterna da Ø20 a Ø14 su pezzo L125mm - 3 passate", "lathe.ex_sgrossatura_esterna_name",
         "lathe.ex_sgrossatura_esterna_desc"},
        {"Barenatura G71", "barenatura_g71.nc",
         "Barenatura interna con ciclo G71 (sgrossatura) + G70 (finitura) su pezzo Ø50x125mm",
         "lathe.ex_barenatura_g71_name", "lathe.ex_barenatura_g71_desc"},
        {"Sgrossatura G02 G03", "sgrossatura_g02_g03.nc",
         "Sgrossatura con archi G02/G03 usando ciclo G71 + G42 su pezzo Ø47x50mm",
         "lathe.ex_sgrossatura_g02_g03_name", "lathe.ex_sgrossatura_g02_g03_desc"},
        {"Sgrossatura Frontale G72", "sgrossatura_frontale_g72.nc",
         "Sgrossatura frontale con ciclo G72 su pezzo Ø80x60mm", "lathe.ex_sgrossatura_frontale_g72_name",
         "lathe.ex_sgrossatura_frontale_g72_desc"},
        {"Gole Radiali G75", "gole_radiali_g75.nc", "Ciclo gole radiali G75 su pezzo Ø50x120mm",
         "lathe.ex_gole_radiali_g75_name", "lathe.ex_gole_radiali_g75_desc"},
        {"Peck Assiale G74", "peck_assiale_g74.nc", "Ciclo foratura/scarico assiale G74 su pezzo Ø50x80mm",
         "lathe.ex_peck_assiale_g74_name", "lathe.ex_peck_assiale_g74_desc"},
        {"Foratura Profonda G83", "foratura_profonda_g83.nc",
         "Ciclo foratura profonda G83 con scarico completo, punta Ø12mm",
         "lathe.ex_foratura_profonda_g83_name", "lathe.ex_foratura_profonda_g83_desc"},
        {"Maschiatura G84", "maschiatura_g84.nc", "Ciclo maschiatura sincrona G84, maschio M8x1.25",
         "lathe.ex_maschiatura_g84_name", "lathe.ex_maschiatura_g84_desc"},
        {"Sgrossatura Pattern G73", "sgrossatura_pattern_g73.nc",
         "Sgrossatura con pattern ripetuto G73 su pezzo pre-lavorato, 4 ripetizioni",
         "lathe.ex_sgrossatura_pattern_g73_name", "lathe.ex_sgrossatura_pattern_g73_desc"},
    }};
    return list;
}

namespace {

QString translatedOr(const QString& key, const char* fallback, const TranslationLookup& lookup)
{
    const QString text = lookup ? lookup(key) : QString();
    if (text.isEmpty() || text == key)
        return QString::fromUtf8(fallback);
    return text;
}

}  // namespace

QString exampleTitle(const ExampleProgram& entry, const TranslationLookup& lookup)
{
    return translatedOr(QString::fromUtf8(entry.titleKey), entry.name, lookup);
}

QString exampleDescription(const ExampleProgram& entry, const TranslationLookup& lookup)
{
    return translatedOr(QString::fromUtf8(entry.descriptionKey), entry.description, lookup);
}

const char* valueName(CncCiclo ciclo)
{
    switch (ciclo) {
    case CncCiclo::tornitura:
        return "tornitura";
    case CncCiclo::foratura:
        return "foratura";
    case CncCiclo::filettatura:
        return "filettatura";
    }
    return "tornitura";
}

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
