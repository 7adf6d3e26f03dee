#include "app/controllers/generation/ModelLimits.h"

#include <algorithm>
#include <utility>

namespace dorvilex::controllers {

namespace {

using Y = bool;
constexpr Y y = true, n = false;

const std::vector<std::pair<const char*, FanucLimits>>& fanucRows()
{
    static const std::vector<std::pair<const char*, FanucLimits>> rows = {
        {"0i-F", {32, 9999, 15000.0, 4, n, n, n, n, n, "4MB", 2018, "entry_level", "Series 0i"}},
        {"0i-E", {32, 9999, 12000.0, 4, n, n, n, n, n, "2MB", 2015, "entry_level", "Series 0i"}},
        {"0i-D", {24, 9999, 10000.0, 4, n, n, n, n, n, "1MB", 2012, "entry_level", "Series 0i"}},
        {"15i", {99, 99999, 25000.0, 8, y, n, n, n, n, "8MB", 2008, "professional", "Series 15i"}},
        {"16i", {99, 9999, 30000.0, 8, y, n, n, n, n, "16MB", 2009, "professional", "Series 16i"}},
        {"18i", {200, 99999, 60000.0, 16, y, n, n, n, n, "32MB", 2010, "advanced", "Series 18i"}},
        {"20i", {99, 99999, 40000.0, 12, y, n, n, n, n, "20MB", 2011, "professional", "Series 20i"}},
        {"21i-B", {200, 99999, 50000.0, 16, y, n, n, n, n, "48MB", 2012, "professional", "Series 21i"}},
        {"30i", {200, 99999, 150000.0, 24, y, y, y, n, n, "160MB", 2014, "premium", "Series 30i"}},
        {"31i-A", {200, 99999, 240000.0, 32, y, y, y, y, n, "320MB", 2015, "premium", "Series 31i"}},
        {"31i-B", {200, 99999, 300000.0, 32, y, y, y, y, n, "320MB", 2016, "premium", "Series 31i"}},
        {"32i", {400, 99999, 500000.0, 64, y, y, y, y, y, "1GB", 2019, "next_gen", "Series 32i"}},
        {"35i-B", {500, 99999, 600000.0, 64, y, y, y, y, y, "2GB", 2020, "ultra_premium", "Series 35i"}},
        {"R-30i", {64, 50000, 100000.0, 32, y, n, n, n, n, "256MB", 2017, "robot_control", "R-Series"}},
        {"CNC Guide i", {99, 99999, 25000.0, 8, y, n, n, n, n, "64MB", 2018, "conversational", "CNC Guide"}},
        {"PMC-15i", {32, 25000, 15000.0, 4, n, n, n, n, n, "8MB", 2010, "machine_control", "PMC"}},
    };
    return rows;
}

const std::vector<std::pair<const char*, OkumaLimits>>& okumaRows()
{
    static const std::vector<std::pair<const char*, OkumaLimits>> rows = {
        {"OSP-E100L", {32, 8000, 25000.0, 3, n, n, n, n, n, n, "16MB", 2018, "entry_level", "OSP-E Series"}},
        {"OSP-P200L",
         {99, 20000, 120000.0, 5, y, y, y, y, y, n, "64MB", 2019, "professional", "OSP-P Series"}},
        {"OSP-P300L",
         {99, 30000, 150000.0, 5, y, y, y, y, y, n, "128MB", 2020, "high_performance", "OSP-P Series"}},
        {"OSP-U100L", {99, 25000, 100000.0, 7, y, y, y, y, y, y, "128MB", 2021, "universal", "OSP-U Series"}},
        {"MULTUS",
         {200, 40000, 240000.0, 11, y, y, y, y, y, y, "256MB", 2017, "multi_tasking", "MULTUS Series"}},
        {"GENOS",
         {200, 35000, 200000.0, 5, y, y, y, y, y, n, "256MB", 2022, "compact_premium", "GENOS Series"}},
    };
    return rows;
}

template <typename Row>
const auto& rowOf(const std::vector<std::pair<const char*, Row>>& rows, std::string_view model,
                  std::string_view fallback)
{
    for (const auto& [key, row] : rows)
        if (model == key)
            return row;
    for (const auto& [key, row] : rows)
        if (fallback == key)
            return row;
    return rows.front().second;
}

const std::vector<int> kGBase
    = {0,  1,  2,  3,  4,  17, 18, 19, 20, 21, 27, 28, 29, 30, 40, 41, 42, 43, 49, 54, 55,
       56, 57, 58, 59, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 94, 95, 98, 99};
const std::vector<int> kMBase
    = {0, 1, 2, 30, 3, 4, 5, 19, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 41, 42, 98, 99};
const std::vector<int> kFanucMExtension = {43, 44, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109};

std::vector<int> joined(std::vector<int> list, std::initializer_list<int> more)
{
    list.insert(list.end(), more);
    return list;
}

bool isOneOf(std::string_view text, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), text) != names.end();
}

}  // namespace

const FanucLimits& fanucModelLimits(std::string_view model) { return rowOf(fanucRows(), model, "31i-B"); }

std::string fanucCategory(std::string_view model)
{
    const char* category = fanucModelLimits(model).category;
    return category && *category ? category : "unknown";
}

const OkumaLimits& okumaModelLimits(std::string_view model) { return rowOf(okumaRows(), model, "OSP-P200L"); }

std::string okumaCategory(std::string_view model)
{
    const char* category = okumaModelLimits(model).category;
    return category && *category ? category : "unknown";
}

std::vector<int> allowedGCodesForCategory(std::string_view category)
{
    // G65 (the macro call the FANUC subprogram call writes with arguments) is
    // standard on every FANUC series: a list without it refuses the control's own call.
    const std::vector<int> base = joined(kGBase, {65});
    const std::vector<int> professional = joined(base, {73, 74, 76, 107, 108, 110, 111, 112, 113});
    const std::vector<int> premium
        = joined(professional, {114, 115, 116, 117, 160, 161, 162, 163, 164, 180, 181, 182, 183, 184, 185});
    if (isOneOf(category, {"professional", "advanced"}))
        return professional;
    if (category == "premium")
        return premium;
    if (isOneOf(category, {"next_gen", "ultra_premium"}))
        return joined(premium, {5, 118, 119, 165, 166, 167, 186, 187, 188, 189});
    return base;
}

std::vector<int> allowedMCodesForCategory(std::string_view category)
{
    std::vector<int> professional = kMBase;
    professional.insert(professional.end(), kFanucMExtension.begin(), kFanucMExtension.end());
    const std::vector<int> premium = joined(
        professional, {110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 200, 201, 202, 203, 204, 205});
    if (isOneOf(category, {"professional", "advanced"}))
        return professional;
    if (category == "premium")
        return premium;
    if (isOneOf(category, {"next_gen", "ultra_premium"}))
        return joined(premium, {206, 207, 208, 209, 210});
    return kMBase;
}

std::vector<int> okumaAllowedGCodes(std::string_view category)
{
    // Every OSP takes its thread pass (G33), its axial drilling cycle (G74)
    // and constant spindle speed (G97): the lathe's tap and drill are written
    // with them.
    const std::vector<int> base = joined(kGBase, {33, 74, 97});
    const std::vector<int> professional = joined(base, {73, 76, 107, 108, 110, 111, 112, 113, 114, 115});
    if (isOneOf(category, {"professional", "high_performance", "universal"}))
        return professional;
    if (isOneOf(category, {"multi_tasking", "compact_premium"})) {
        std::vector<int> list = joined(
            professional, {116, 117, 118, 119, 120, 121, 122, 123, 124, 130, 131, 132, 140, 141, 142, 143});
        // The GENOS mill selects its work offset with G15 H, as every OSP mill does.
        if (category == "compact_premium")
            list.push_back(15);
        return list;
    }
    return base;
}

const std::map<int, const char*>& siemensGCodeDescriptions()
{
    static const std::map<int, const char*> table = {
        {0, "Rapid positioning"},
        {1, "Linear interpolation"},
        {2, "Circular interpolation CW"},
        {3, "Circular interpolation CCW"},
        {17, "XY plane"},
        {18, "ZX plane"},
        {19, "YZ plane"},
        {40, "Tool radius compensation OFF"},
        {41, "Tool radius compensation LEFT"},
        {42, "Tool radius compensation RIGHT"},
        {43, "Tool length compensation positive"},
        {44, "Tool length compensation negative"},
        {49, "Tool length compensation OFF"},
        {54, "Work coordinate system 1"},
        {55, "Work coordinate system 2"},
        {56, "Work coordinate system 3"},
        {57, "Work coordinate system 4"},
        {58, "Work coordinate system 5"},
        {59, "Work coordinate system 6"},
        {70, "Inch programming (SIEMENS)"},
        {71, "Metric programming (SIEMENS)"},
        {80, "Cancel fixed cycles"},
        {90, "Absolute programming"},
        {91, "Incremental programming"},
        {93, "Inverse time feed"},
        {94, "Feed per minute"},
        {95, "Feed per revolution"},
        {96, "Constant surface speed"},
        {97, "Constant spindle speed"},
        {64, "Path blending mode"},
    };
    return table;
}

const std::map<int, const char*>& siemensMCodeDescriptions()
{
    static const std::map<int, const char*> table = {
        {3, "Spindle CW"},
        {4, "Spindle CCW"},
        {5, "Spindle stop"},
        {19, "Spindle orientation"},
        {6, "Tool change"},
        {7, "Mist coolant ON"},
        {8, "Flood coolant ON"},
        {9, "All coolant OFF"},
        {17, "End of subroutine"},
        {30, "Program end and rewind"},
        {99, "End of main program"},
        {88, "Through spindle coolant"},
        {10, "Clamp all axes"},
        {11, "Unclamp all axes"},
        {48, "Enable feed/speed override"},
        {49, "Disable feed/speed override"},
    };
    return table;
}

TncLimits tnc7Limits(std::string_view model)
{
    struct Row {
        const char* model;
        int toolRangeMax;
        int maxSpindleSpeed;
    };
    static const Row rows[] = {
        {"TNC7", 9999, 99999},    {"TNC7 basic", 999, 40000},   {"TNC7 go", 99, 20000},
        {"TNC 640", 9999, 99999}, {"TNC 620", 999, 40000},      {"iTNC 530", 999, 40000},
        {"TNC 320", 99, 12000},   {"CNC PILOT 640", 999, 6000},
    };
    for (const Row& row : rows)
        if (model == row.model)
            return {row.toolRangeMax, row.maxSpindleSpeed};
    return {};
}

}  // namespace dorvilex::controllers
