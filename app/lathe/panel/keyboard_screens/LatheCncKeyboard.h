#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cnc/panel_screens/CncKeyboard.h"

namespace dorvilex::lathe::keyboard_screens {

// The lathe's on-screen CNC keyboard: seven rows of nine keys.
class LatheCncKeyboard : public cnc::CncKeyboard {
    Q_OBJECT
public:
    LatheCncKeyboard(core::Scheduler& clock, std::function<void(const std::string&)> onKey,
                     std::function<void()> onClose, std::function<void(const QString&)> onSubmit,
                     QWidget* parent = nullptr);
};

}  // namespace dorvilex::lathe::keyboard_screens
