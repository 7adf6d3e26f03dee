#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::milling {

// "VEXMOR/KWM 5AX" or "VEXMOR/KWM 3AX".
std::string makerMachineFolder(bool fiveAxis);
// The nine characters a file name may not hold (< > : " / \ | ? *) become
// "_", then the ends are trimmed. Applied twice it changes nothing more.
std::string sanitizeMillingFileName(std::string_view name);
// The saved programs' folder key of a brand and control: "BRAND/Control",
// or the maker's folder for no brand, the maker's brand or no control. Each
// level is one safe path component whatever the texts hold, so a brand
// "../../X" or a control ".." stays a folder of its own under the root.
std::string millingStorageKey(std::string_view brand, std::string_view control, bool fiveAxis);

// The folder of `key` under `root`: none when a level of the key is not one
// safe path component, or when the path, links resolved, leaves `root`.
// With `create` the folder is made when missing (and checked once made).
std::optional<QString> millingFolderUnder(const QString& root, std::string_view key, bool create);

}  // namespace dorvilex::milling
