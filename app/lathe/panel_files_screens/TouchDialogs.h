#pragma once

#include "app/core/base/UiOnly.h"

#include <functional>

#include "app/lathe/panel_files/TouchOff.h"
#include "app/lathe/panel_files_screens/PanelDialog.h"

class QLineEdit;

namespace dorvilex::lathe::panel {

using MessageSink = std::function<void(const PanelMessage&)>;

// Touch Y0 / Z0 with the work-zero frame on: the touched part coordinate
// becomes the Y or Z of the active work offset of the panel's channel.
class TouchWorkZeroDialog : public PanelDialog {
    Q_OBJECT
public:
    TouchWorkZeroDialog(const ui::AppPalette& palette, TouchOff& touch, TouchAxis axis, int panelChannel,
                        MessageSink done);
    QLineEdit* field() const { return m_field; }
    // The Set button: closes the dialog when the field holds a number.
    void apply();
    // Z only: Z0 on the free face of the channel's part.
    void applyFreeFace();

private:
    TouchOff& m_touch;
    TouchAxis m_axis;
    int m_channel;
    MessageSink m_done;
    QLineEdit* m_field;
};

// Touch X0: the measured diameter becomes the X offset of the tool the
// label names.
class TouchXDialog : public PanelDialog {
    Q_OBJECT
public:
    TouchXDialog(const ui::AppPalette& palette, TouchOff& touch, int panelChannel, MessageSink done);
    QLineEdit* field() const { return m_field; }
    void apply();

private:
    TouchOff& m_touch;
    int m_channel;
    MessageSink m_done;
    QLineEdit* m_field;
};

// What the panel's three touch keys do, given the view they sit in (for the
// dialogs and toasts) and the panel's channel.
void pressTouchKey(QWidget* view, const ui::AppPalette& palette, TouchOff& touch, TouchAxis axis,
                   int panelChannel);

}  // namespace dorvilex::lathe::panel
