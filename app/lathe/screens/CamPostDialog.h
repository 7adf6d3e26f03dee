#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe/workspace/CamPostForm.h"

#include <functional>
#include <optional>

class QWidget;

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::lathe::screens {

// The cutting data asked before the lathe programs are generated from the
// drawing: only the sections the job needs, the second channel when the
// machine has one. Window-modal; `done` gets the answer built from the
// fields on generate, or none when the dialog is cancelled or dismissed.
void showCamPostDialog(QWidget* parent, const core::Services& services,
                       const workspace::CamPostDialogInputs& inputs,
                       std::function<void(std::optional<workspace::CamPostSettings>)> done);

}  // namespace dorvilex::lathe::screens
