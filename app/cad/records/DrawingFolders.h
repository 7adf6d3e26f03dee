#pragma once

#include "app/core/base/Folders.h"
#include "app/core/base/Result.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::cad {

// The folders of the drawing editors under the user's Documents folder,
// created when missing. Asked anew for every file operation, so a folder
// removed while the application runs comes back on the next use.
core::Result<QString> savedDrawingsDir(const core::Folders& folders);  // "saved_drawings": lathe
core::Result<QString> millingDrawingsDir(const core::Folders& folders);  // "milling_drawings"

// Whether `id` is `prefix` followed by one to nineteen digits (a time in
// milliseconds): the only names the editors give their drawings, so that an
// id read from a file or a caller never names another path.
bool isNumberedDrawingId(std::string_view id, std::string_view prefix);
// A new drawing's id: `prefix` and the time in milliseconds, counted on past
// the drawings already in `folder` (two saves within one millisecond must not
// share a file).
std::string freshDrawingId(const QString& folder, std::string_view prefix, const QDateTime& now);
// Whether `path`, resolved, stays inside `folder`: the second fence after the
// id check.
bool isInsideFolder(const QString& folder, const QString& path);

// A drawing, index or recovery file's JSON, read and decoded as the
// project files are (a damaged file is set aside); none with `error` set when
// it does not read.
std::optional<nlohmann::ordered_json> readDrawingJson(const QString& path, const core::Services& services,
                                                      std::string* error);

}  // namespace dorvilex::cad
