#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace dorvilex::cnc {

// The arguments of a translation key, by placeholder name.
using KeyTextArgs = std::map<std::string, std::string>;
// The application's translation of a key with its arguments, as a machine model gets it.
using KeyTranslator = std::function<std::string(std::string_view key, const KeyTextArgs& args)>;

// The text of `key` through `translator`; without one (tests, tools) the key
// itself, followed by " name=value" for each argument.
inline std::string keyText(const KeyTranslator& translator, std::string_view key, const KeyTextArgs& args)
{
    if (translator)
        return translator(key, args);
    std::string text(key);
    for (const auto& [name, value] : args)
        text += " " + name + "=" + value;
    return text;
}

}  // namespace dorvilex::cnc
