#pragma once

#include "app/core/base/Folders.h"
#include "app/core/base/Result.h"

#include <QString>

#include <string_view>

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
// Whether `path`, resolved, stays inside `folder`: the second fence after the
// id check.
bool isInsideFolder(const QString& folder, const QString& path);

}  // namespace dorvilex::cad
