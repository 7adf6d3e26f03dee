// What the headless run tools share: reading an input file whole, a JSON
// file, their command lines, and answering a bad one.
#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// One option of a run tool's command line: its word, whether its value is
// the next word, and what it does with the value (null for a flag); what is
// wrong with the value, or nothing.
struct CommandOption {
    std::string_view word;
    bool takesValue;
    std::function<std::string(const char* value)> apply;
};

// A flag that sets `on`.
inline CommandOption flagOption(std::string_view word, bool& on)
{
    return {word, false, [&on](const char*) {
                on = true;
                return std::string();
            }};
}

// --max-steps N: the step limit into `count`.
inline CommandOption maxStepsOption(std::int64_t& count)
{
    return {"--max-steps", true, [&count](const char* value) {
                return readPositiveCount(value, count)
                           ? std::string()
                           : std::string("--max-steps needs a positive whole number");
            }};
}

// WORD FILE: the JSON file handed to `use`, which takes what it wants from it
// or puts what is wrong with it into `error` and answers false; a file that
// cannot be read or holds no JSON stops before it.
inline CommandOption
jsonFileOption(std::string_view word,
               std::function<bool(const nlohmann::ordered_json& json, std::string& error)> use)
{
    return {word, true, [use = std::move(use)](const char* file) {
                nlohmann::ordered_json json;
                if (std::string problem = readJsonFile(file, json); !problem.empty())
                    return problem;
                std::string error;
                return use(json, error) ? std::string() : std::string(file) + ": " + error;
            }};
}

// The words after the tool's name, in order: each option of `options` where
// it stands (one that wants a value and stands last is no option), and one
// word that is not an option as `input`; what is wrong, or nothing.
inline std::string readCommandLine(int argc, char** argv, const std::vector<CommandOption>& options,
                                   std::string& input)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        const auto option = std::find_if(options.begin(), options.end(), [&](const CommandOption& o) {
            return o.word == arg && (hasValue || !o.takesValue);
        });
        if (option != options.end()) {
            if (std::string problem = option->apply(option->takesValue ? argv[++i] : nullptr);
                !problem.empty())
                return problem;
        } else if (!arg.empty() && arg.front() != '-' && input.empty()) {
            input = std::string(arg);
        } else {
            return "unexpected argument " + std::string(arg);
        }
    }
    return {};
}

// "TOOL: PROBLEM" and the usage on stderr; 2, the exit code of a bad command line.
inline int usageError(const char* tool, const std::string& problem, const char* usage)
{
    std::cerr << tool << ": " << problem << "\n" << usage;
    return 2;
}

}  // namespace dorvilex::tools
