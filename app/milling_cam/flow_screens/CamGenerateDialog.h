#pragma once

#include "app/core/base/UiOnly.h"

#include "app/milling_cam/flow/SketchCamFlow.h"

#include <functional>
#include <optional>

class QWidget;

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::milling_cam::screens {

// The confirmation before the sketch's program goes to the mill: the target
// control, the program number, the stock, the grip, the cutter and the
// tapping data, with the proposal's warnings. Window-modal; `done` gets the
// answer once, or none when cancelled or dismissed. When the typed cutter's
// number holds another tool the dialog asks first: replace it, or mount the
// cutter under the free number.
void showCamGenerateDialog(QWidget* parent, const core::Services& services, const CamDialogRequest& request,
                           std::function<void(std::optional<CamGenerateResult>)> done);

}  // namespace dorvilex::milling_cam::screens
