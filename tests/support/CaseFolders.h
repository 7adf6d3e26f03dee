#pragma once

// The golden cases of tests/cases/<machine>, which the engines' run tools are
// checked against: one folder a case.

#include "tests/support/SourcePaths.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace dorvilex::testing {

// The folder of the case `name` of `machine` ("lathe", "milling"), or the
// machine's folder of cases when no name is given.
inline std::filesystem::path caseFolder(const char* machine, const std::string& name = {})
{
    const auto folder = std::filesystem::path(sourceRoot().toStdString()) / "tests/cases" / machine;
    return name.empty() ? folder : folder / name;
}

// The names of the cases of `machine` whose folders hold every one of `files`,
// in name order, so that a test's cases keep their order on every machine.
inline std::vector<std::string> caseNames(const char* machine, std::initializer_list<const char*> files)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(caseFolder(machine)))
        if (entry.is_directory() && std::all_of(files.begin(), files.end(), [&](const char* file) {
                return std::filesystem::exists(entry.path() / file);
            }))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace dorvilex::testing
