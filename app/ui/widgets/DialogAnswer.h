#pragma once

#include "app/core/base/UiOnly.h"

#include <functional>

class QDialog;
class QPushButton;

namespace dorvilex::ui {

// A yes-or-no question in a dialog, answered once: `yes` accepts the dialog
// and answers true; `no`, Escape or closing the window answers false. A
// dialog deleted with its parent before an answer answers nothing.
void answerYesOrNo(QDialog* dialog, QPushButton* yes, QPushButton* no, std::function<void(bool)> done);

}  // namespace dorvilex::ui
