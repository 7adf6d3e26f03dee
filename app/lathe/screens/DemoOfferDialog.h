#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cnc/panel/DemoOffer.h"
#include "app/cnc/panel/DemoRunTracker.h"

#include <functional>
#include <optional>

class QWidget;

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::lathe::screens {

// The guided-demo offer over `parent`: "Don't ask again" on the left, "Later"
// and "Start the demo" on the right. Window-modal, never closed by a click
// outside; `done` gets the answer, or none when the dialog went without one.
void showDemoOffer(QWidget* parent, const core::Services& services,
                   std::function<void(std::optional<cnc::DemoOfferAnswer>)> done);
// Whether to resume a demo left unfinished at `step`: "No, thanks" and "Resume
// the demo" at the end of the row. A dialog that goes without an answer is a no.
void showDemoResume(QWidget* parent, const core::Services& services, cnc::DemoStep step,
                    std::function<void(bool resume)> done);

}  // namespace dorvilex::lathe::screens
