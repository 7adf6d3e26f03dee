#pragma once

#include "app/core/prefs_guard/PrefsGuard.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::projects {

using core::PrefsFileVerdict;

// Why a user file's text did not decode.
struct JsonFileError {
    std::string message;  // the decoder's error text
    // Where the damaged file now lies; none when it could not be moved aside.
    // A caller that would write the file again must not do so while this is
    // none: the write would replace what the user had with less.
    std::optional<QString> quarantinePath;
};

// The decoded value of a user JSON file, or why not. A text that is not JSON
// is moved aside first (quarantineCorruptJsonFile), so a file written later
// under the old name is a new file. A valid JSON value of any shape comes
// back: checking the shape is the caller's business and moves nothing.
//
// `label` names what the file holds in the warning ("programma stampante");
// without one the file's name is used.
struct JsonFileDecoded {
    std::optional<nlohmann::ordered_json> value;
    JsonFileError error;

    bool ok() const { return value.has_value(); }
};
JsonFileDecoded decodeJsonFile(const std::string& text, const QString& file, const core::Services& services,
                               const std::optional<QString>& label = std::nullopt);

// Renames `file` to "<file>.corrotto-<yyyyMMddTHHmmss>" (local time of the
// services' clock; "-2", "-3" … when taken, so an earlier copy is never
// replaced), logs "⚠️ File JSON corrotto messo da parte: …" and reports it as
// a warning. The new path, or none when the rename failed (logged; the file
// stays where it was). Never writes or deletes file content.
std::optional<QString> quarantineCorruptJsonFile(const QString& file, const std::string& text,
                                                 const core::Services& services,
                                                 const std::optional<QString>& label = std::nullopt);

// Empty: ok; a leading NUL: corruptNul; bytes that do not decode as JSON
// (malformed UTF-8 replaced first): corruptNotJson.
PrefsFileVerdict classifyJsonFileBytes(const QByteArray& bytes);

// Reads a whole file as UTF-8 text; none when it cannot be read.
std::optional<std::string> readTextFile(const QString& path, QString* error = nullptr);

}  // namespace dorvilex::projects
