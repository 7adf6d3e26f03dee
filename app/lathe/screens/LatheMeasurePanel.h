#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheAlarm.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;

namespace dorvilex::ui {
class FlashLabel;
}
class QToolButton;
class QVBoxLayout;

namespace dorvilex::lathe {
class MeasureToolState;
}

namespace dorvilex::lathe::screens {

// The measuring panel across the top of the lathe 3D view: the caliper, one
// button per mode, the mode and the points picked, the undo, clear,
// front-view, list and close actions, and, while its list is open, the
// measurements with a copy and a delete action each. It keeps only whether
// its list is open; everything else it reads from the state whenever that
// notifies, and it shows nothing, taking no room, while measuring is off.
class LatheMeasurePanel : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(std::optional<std::string> mode)> setMode;
        std::function<void(int index)> remove;
        std::function<void()> frontView, clear, undo;
        // The text of one measurement, or of all joined by line breaks.
        std::function<void(const QString& text)> copy;
    };

    LatheMeasurePanel(MeasureToolState& state, LatheText text, Actions actions, core::Scheduler& clock,
                      QWidget* parent = nullptr);
    ~LatheMeasurePanel() override;

    void setCopyHandler(std::function<void(const QString& text)> copy) { m_actions.copy = std::move(copy); }
    // Texts again (language change) and the theme's colours.
    void refresh();
    // Whether the host shows the panel at all (not over the CAD-CAM view).
    void setAllowed(bool allowed);
    bool listOpen() const { return m_listOpen; }
    void toggleList();
    // The floating "copied" note for 2 s.
    void showCopied();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuildList();
    void paintIcons();
    void fitContent();
    void applyColours();

    MeasureToolState& m_state;
    LatheText m_text;
    core::Scheduler& m_clock;
    Actions m_actions;
    core::Subscription m_sub;
    std::vector<QToolButton*> m_modeButtons;
    QLabel* m_count = nullptr;
    QWidget* m_commands = nullptr;
    QToolButton* m_front = nullptr;
    QToolButton* m_undo = nullptr;
    QToolButton* m_clear = nullptr;
    QToolButton* m_copyAll = nullptr;
    QToolButton* m_off = nullptr;
    QToolButton* m_caliper = nullptr;
    QToolButton* m_listButton = nullptr;
    QLabel* m_listTitle = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_rows = nullptr;
    QWidget* m_scroll = nullptr;
    bool m_listOpen = false;
    bool m_allowed = true;
    QWidget* m_listBox = nullptr;
    QVBoxLayout* m_list = nullptr;
    QLabel* m_hint = nullptr;
    ui::FlashLabel* m_copied = nullptr;
    std::optional<bool> m_colouredDark;
};

}  // namespace dorvilex::lathe::screens
