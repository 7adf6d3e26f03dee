// What the run tools' tests read from a case folder of tests/cases.
#pragma once

#include "tests/support/FileText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace dorvilex::tools {

// The set-up in the JSON file `file` read by `fromJson` (which answers the
// set-up, or none with what is wrong in its error) into `setup`; one that
// does not read fails the test and leaves `setup` as it was.
template <class Setup, class FromJson>
void readCaseSetup(const std::filesystem::path& file, FromJson fromJson, Setup& setup)
{
    std::string error;
    const auto read = fromJson(nlohmann::ordered_json::parse(dorvilex::testing::readFileText(file)), error);
    EXPECT_TRUE(read) << error;
    if (read)
        setup = *read;
}

// The word a case's file holds (a dialect's name), without the line's end.
inline std::string caseWord(const std::filesystem::path& file)
{
    std::string word = dorvilex::testing::readFileText(file);
    while (!word.empty() && (word.back() == '\n' || word.back() == ' '))
        word.pop_back();
    return word;
}

}  // namespace dorvilex::tools
