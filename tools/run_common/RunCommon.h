// What the headless run tools share: reading an input file whole, a JSON
// file, and answering a bad command line.
#pragma once

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace dorvilex::tools {

// The whole file, bytes as they are; false where it cannot be read.
inline bool readFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    text.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(text.data(), size));
}

// A JSON file parsed into `json`; what went wrong, or nothing.
inline std::string readJsonFile(const std::string& path, nlohmann::ordered_json& json)
{
    std::string text;
    if (!readFile(path, text))
        return "cannot read " + path;
    json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded())
        return path + " is not JSON";
    return {};
}

// `text` as a whole number of at least one, all of it (a step limit); false
// for anything else (a sign, a fraction, trailing letters, a number too
// large), and then `count` is left as it was.
inline bool readPositiveCount(std::string_view text, std::int64_t& count)
{
    std::int64_t value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || value < 1)
        return false;
    count = value;
    return true;
}

// "TOOL: PROBLEM" and the usage on stderr; 2, the exit code of a bad command line.
inline int usageError(const char* tool, const std::string& problem, const char* usage)
{
    std::cerr << tool << ": " << problem << "\n" << usage;
    return 2;
}

}  // namespace dorvilex::tools
