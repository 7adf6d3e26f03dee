#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cnc/panel/SavedPrograms.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/panel/keyboard_screens/LatheJogHandwheel.h"
#include "app/lathe/panel/pages/JogKeys.h"
#include "app/lathe/panel/pages_screens/JogArea.h"
#include "app/lathe/panel/pages_screens/ProgramMonitor.h"
#include "app/lathe/panel/pages_screens/ProgramView.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <memory>
#include <vector>

class QPlainTextEdit;
class QWidget;

namespace dorvilex::lathe::panel_screens {
class LatheControlPanel;
}

namespace dorvilex::cnc {
class JogKeysController;
class OverrideDial;
}  // namespace dorvilex::cnc

namespace dorvilex::lathe::pages {

class JogArea;
class ProgramMonitor;
class ProgramView;

// The pages of the operator panel put into its slots and keys: the program
// monitor and its enlarged view, the three override dials, the jog area,
// the axis keys and the cursor keys. Follows every notification of the
// panel, the machine and the runner; a notification costs microseconds
// whatever the program's length (the lines are split once per text).
class PanelPages : public QObject {
    Q_OBJECT
public:
    // The monitor's texts, handed on to it.
    struct Host : MonitorTexts {
        // What the saved-programs source reads from, kept as long as the pages.
        std::shared_ptr<void> library;
    };

    PanelPages(panel_screens::LatheControlPanel& panel, LatheText text, Host host);
    ~PanelPages() override;

    void refresh();
    // The arrow keys: the listing's line cursor on the program page, else
    // the caret of the text the keys edit.
    void cursorKey(CursorMove move);
    // The editor the cursor keys move: the active channel's program editor,
    // or its MDI text in MDI mode.
    QPlainTextEdit* editTarget() const;

    ProgramMonitor* monitor() const { return m_monitor; }
    ProgramView* programView() const { return m_view; }
    const std::array<cnc::OverrideDial*, 3>& dials() const { return m_dials; }
    JogArea* jogArea() const { return m_jog; }
    keyboard_screens::LatheJogHandwheel* wheel() const { return m_wheel; }
    cnc::JogKeysController& jogKeys() { return *m_jogKeys; }

private:
    void installKeys();
    void changeOverride(int which, double value);

    panel_screens::LatheControlPanel& m_panel;
    Host m_host;
    QPointer<ProgramMonitor> m_monitor;
    QPointer<ProgramView> m_view;
    QPointer<QWidget> m_overrides;
    std::array<cnc::OverrideDial*, 3> m_dials{};
    QPointer<JogArea> m_jog;
    QPointer<keyboard_screens::LatheJogHandwheel> m_wheel;
    std::unique_ptr<cnc::JogKeysController> m_jogKeys;
    std::vector<core::Subscription> m_subs;
    bool m_viewShown = false;
};

}  // namespace dorvilex::lathe::pages
