#pragma once

#include <algorithm>

// The milling pages' interface table (docs/MILLING_PAGE_INTERFACE.md) read
// into rows, and the check of one script against them: shared by the static
// check, the recorded runs and the check in a real web view.

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::milling::testing {

struct PageRow {
    std::string name;  // "setWorkpiece", "MillingMeasureTool.getAll"
    std::string form;  // short-circuit, short-circuit-plain, bare, query, member, flag
    std::string example;
    std::string answer;  // none, string, boolean
    std::string page;  // work, showcase, both
};
struct ActionRow {
    std::string name;
    std::string example;
};
struct PageTable {
    std::vector<PageRow> functions;
    std::vector<ActionRow> actions;

    bool onPage(const PageRow& r, std::string_view page) const { return r.page == "both" || r.page == page; }
};

inline std::string trimCell(std::string c)
{
    const auto a = c.find_first_not_of(' ');
    const auto b = c.find_last_not_of(' ');
    c = a == std::string::npos ? std::string() : c.substr(a, b - a + 1);
    if (c.size() >= 2 && c.front() == '`' && c.back() == '`')
        c = c.substr(1, c.size() - 2);
    return c;
}

// Cells split at " | " outside back-quotes (examples hold "|" only inside them).
inline std::vector<std::string> cells(const std::string& line)
{
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '`')
            quoted = !quoted;
        if (c == '|' && !quoted) {
            out.push_back(trimCell(cur));
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    return out;
}

inline PageTable readPageTable(const std::string& path)
{
    PageTable t;
    std::ifstream in(path);
    std::string line;
    enum { none, functions, actions } section = none;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) {
            section = line.find("Page functions") != std::string::npos ? functions
                      : line.find("Actions sent") != std::string::npos ? actions
                                                                       : none;
            continue;
        }
        if (line.rfind("| `", 0) != 0)
            continue;
        const auto c = cells(line);
        if (section == functions && c.size() == 6)
            t.functions.push_back({c[0], c[1], c[2], c[3], c[4]});
        else if (section == actions && c.size() == 3)
            t.actions.push_back({c[0], c[2]});
    }
    return t;
}

// The text a script of that form starts with.
inline std::vector<std::string> formPrefixes(const PageRow& r)
{
    const std::string& f = r.name;
    if (r.form == "short-circuit")
        return {"window." + f + " && window." + f + "("};
    if (r.form == "short-circuit-plain")
        return {"window." + f + " && " + f + "("};
    if (r.form == "bare")
        return {"window." + f + "("};
    if (r.form == "query")
        return {"window." + f + " ? window." + f + "("};
    if (r.form == "member") {
        const std::string m = f.substr(f.find('.') + 1);
        return {"if(window.MillingMeasureTool) MillingMeasureTool." + m + "(",
                "window.MillingMeasureTool ? MillingMeasureTool." + m + "("};
    }
    if (r.form == "flag")
        return {"window." + f + " = "};
    return {};
}

// What a flag is set to: switched on, or a whole number (a rate).
inline bool flagValue(std::string_view value)
{
    return value == "true" || (!value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
               return c >= '0' && c <= '9';
           }));
}

// The row whose form `script` has, or null.
inline const PageRow* rowOf(const PageTable& t, std::string_view script)
{
    for (const PageRow& r : t.functions)
        for (const std::string& p : formPrefixes(r))
            // Calls end with their argument list; queries as their rows show.
            if (script.substr(0, p.size()) == p
                && (r.form == "flag" ? flagValue(script.substr(p.size()))
                                     : script.back() == ')' || p.find(" ? ") != std::string::npos))
                return &r;
    return nullptr;
}

inline std::string readWhole(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace dorvilex::milling::testing
