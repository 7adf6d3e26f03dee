#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace dorvilex::printer {

// Asks before leaving a section for the home screen: true for "leave",
// false for "stay", none when the dialog is dismissed otherwise.
// `onShown` (tests, pictures) gets the dialog once it is up.
std::optional<bool> showLeaveToHomeDialog(QWidget* over, const std::function<QString(const QString&)>& tr,
                                          const std::function<void(QWidget* dialog)>& onShown = {});

// The dialog, and on "leave" back to the first screen of the navigation,
// when `from` still exists.
void confirmLeaveToHome(QWidget* from, const std::function<QString(const QString&)>& tr);

}  // namespace dorvilex::printer
