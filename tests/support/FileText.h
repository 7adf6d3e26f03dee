#pragma once

// Whole files as text, for the tests that compare what a tool wrote or read.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace dorvilex::testing {

// The file's bytes; empty when it cannot be read.
inline std::string readFileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file's bytes with `text`.
inline void writeFileText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace dorvilex::testing
