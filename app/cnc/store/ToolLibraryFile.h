#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace dorvilex::cnc {

// A machine's tool library on disk: an envelope of "version", "channel"
// (only when given), "lastModified" (local time, to the millisecond) and
// "toolTable", which is the machine's own JSON of its tools. Compact, written
// atomically; the folders above the file are made. False on any error.
bool writeToolLibraryFile(const QString& path, const nlohmann::ordered_json& toolTable,
                          std::optional<int> channel, const QDateTime& now);

// A missing file reads as nothing and answers true. A file with a
// "toolTable" object hands it to `apply`; without one it changes nothing. A
// file that does not decode is set aside as "<file>.corrotto-<time>" and
// answers false, so the next save does not silently replace the user's
// tools; so is a file whose `apply` throws on a damaged record (what `apply`
// took before it stays applied). A file that cannot be opened answers false
// and stays where it is.
bool readToolLibraryFile(const QString& path, const QDateTime& now,
                         const std::function<void(const nlohmann::ordered_json& toolTable)>& apply);

}  // namespace dorvilex::cnc
