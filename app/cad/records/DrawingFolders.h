#pragma once

#include "app/core/base/Folders.h"
#include "app/core/base/Result.h"

#include <QString>

namespace dorvilex::cad {

// The folders of the drawing editors under the user's Documents folder,
// created when missing. Asked anew for every file operation, so a folder
// removed while the application runs comes back on the next use.
core::Result<QString> savedDrawingsDir(const core::Folders& folders);  // "saved_drawings": lathe
core::Result<QString> millingDrawingsDir(const core::Folders& folders);  // "milling_drawings"

}  // namespace dorvilex::cad
