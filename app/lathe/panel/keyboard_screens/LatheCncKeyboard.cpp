#include "app/lathe/panel/keyboard_screens/LatheCncKeyboard.h"

namespace dorvilex::lathe::keyboard_screens {

LatheCncKeyboard::LatheCncKeyboard(core::Scheduler& clock, std::function<void(const std::string&)> onKey,
                                   std::function<void()> onClose,
                                   std::function<void(const QString&)> onSubmit, QWidget* parent)
    : cnc::CncKeyboard(cnc::latheKeyboardLayout(), QStringLiteral("lathe.kb_typeText"), clock,
                       std::move(onKey), std::move(onClose), std::move(onSubmit), parent)
{
    setObjectName(QStringLiteral("latheCncKeyboard"));
}

}  // namespace dorvilex::lathe::keyboard_screens
