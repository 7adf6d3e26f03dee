/*
 * Turns a machine's equipment into a set of option names and uses that set to pick the rows of a
 * built-in code table that apply to it. latheActiveOptions() or millingActiveOptions() makes the
 * set, and filterMachineCodes() then returns pointers into the table, so the table must outlive
 * the result. Separately, translation keys are formed from code texts: lathe keys are looked up in
 * maps and can be absent, while milling keys are put together for whatever text comes in.
 */
#include "app/codes/machine_tables/MachineCodeTables.h"

#include <algorithm>
#include <map>

namespace dorvilex::codes::machine {

namespace {

// The code in lower case without its "." ("G68.1" → "g681").
std::string lowerWithoutDots(const std::string& code)
{
    std::string out;
    for (char c : code) {
        if (c == '.')
            continue;
        // Plain ASCII arithmetic, so the keys don't depend on the locale.
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

using KeyTable = std::map<std::string, std::string>;

// Both lathe key tables, built once from the two lathe tables. Three live-tool
// rows share a title with their second-tool twins.
const std::pair<KeyTable, KeyTable>& latheKeyTables()
{
    // Filled on the first call, which C++ guarantees happens once even with several threads, and
    // kept to the end of the program, so the returned reference stays valid.
    static const std::pair<KeyTable, KeyTable> tables = [] {
        static const std::map<std::string, std::string> sharedTitles
            = {{"M13", "info_m1323_desc"}, {"M14", "info_m1424_desc"}, {"M15", "info_m1525_desc"}};
        std::pair<KeyTable, KeyTable> out;
        for (const auto table : {latheGCodeTable(), latheMCodeTable()})
            for (const MachineCodeEntry& row : table) {
                const std::string part = lowerWithoutDots(row.code);
                const auto shared = sharedTitles.find(row.code);
                // M13 gets the title key info_m1323_desc but keeps info_m13_detail as its detail
                // key; G68.1 gets info_g681_desc.
                out.first[row.code]
                    = shared != sharedTitles.end() ? shared->second : "info_" + part + "_desc";
                out.second[row.code] = "info_" + part + "_detail";
            }
        return out;
    }();
    return tables;
}

std::optional<std::string> lookUp(const KeyTable& table, const std::string& code)
{
    const auto it = table.find(code);
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

}  // namespace

std::optional<std::string> latheTitleKey(const std::string& code)
{
    return lookUp(latheKeyTables().first, code);
}

std::optional<std::string> latheDetailKey(const std::string& code)
{
    return lookUp(latheKeyTables().second, code);
}

std::string codeKeyPart(const std::string& code)
{
    std::string out = code;
    for (char& c : out)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            c = '_';
    return out;
}

std::string millTitleKey(const std::string& code) { return "fresa.mcode_" + codeKeyPart(code) + "_desc"; }

std::string millDetailKey(const std::string& code) { return "fresa.mcode_" + codeKeyPart(code) + "_detail"; }

std::set<std::string> latheActiveOptions(const LatheConfiguration& lathe)
{
    std::set<std::string> axes;
    for (std::string name : lathe.axisNames) {
        for (char& c : name)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        // The copy is upper-cased by now, so "c" and "C" give one entry.
        axes.insert(name);
    }
    std::set<std::string> options;
    if (axes.count("C"))
        options.insert("cAxis");
    if (axes.count("B"))
        options.insert("bAxis");
    if (axes.count("Y"))
        options.insert("yAxis");
    // Must follow the axis checks, since it reads their results: X, Z and C give cAxis and then
    // liveTool.
    if (options.count("cAxis") || options.count("yAxis"))
        options.insert("liveTool");
    if (options.count("yAxis") && options.count("bAxis"))
        options.insert("5axis");
    if (lathe.subSpindle) {
        options.insert("subSpindle");
        options.insert("multiCh");
    }
    if (lathe.slidingHeadstock)
        options.insert("fantina");
    return options;
}

std::set<std::string> millingActiveOptions(bool hasAAxis, bool hasBAxis)
{
    std::set<std::string> options;
    if (hasAAxis)
        options.insert("4axis");
    // Here B alone is enough, unlike on the lathe, where 5axis also needs Y.
    if (hasBAxis)
        options.insert("5axis");
    return options;
}

std::vector<const MachineCodeEntry*> filterMachineCodes(std::span<const MachineCodeEntry> table,
                                                        const std::set<std::string>& active)
{
    std::vector<const MachineCodeEntry*> out;
    out.reserve(table.size());
    for (const MachineCodeEntry& row : table) {
        // A null slot is skipped before count(), which would otherwise build a std::string from a
        // null pointer.
        const bool listed
            = !row.needsOptions()
              || std::any_of(row.requiredOptions.begin(), row.requiredOptions.end(),
                             [&](const char* option) { return option && active.count(option); });
        if (listed)
            out.push_back(&row);
    }
    return out;
}

bool usesControlCodes(const std::vector<Code>& controlGCodes, const std::vector<Code>& controlMCodes)
{
    return !controlGCodes.empty() || !controlMCodes.empty();
}

std::string latheModelLabel(const std::optional<std::string>& controlName, std::size_t axisCount)
{
    // An empty name is treated like none: with 5 axes both give "KWL 5AX".
    if (controlName && !controlName->empty())
        return *controlName;
    return "KWL " + std::to_string(axisCount) + "AX";
}

}  // namespace dorvilex::codes::machine
