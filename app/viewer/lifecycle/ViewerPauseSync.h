#pragma once

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/viewer/bridge/ViewerFocusStack.h"
#include "app/viewer/server/MachineViewers.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace dorvilex::viewer {

enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

// A work screen's side of the pause rules: its token on the focus stack, the
// window state and whether its 3D view is the one shown. Every change, and
// every push or removal by another screen, sends the page its state again.
class ViewerPauseSync {
public:
    // `machine` gives the rules its page follows. `send` runs a script through
    // the screen's viewer (nothing when the viewer does not exist yet);
    // `saveState` saves the screen's work when the application goes inactive
    // or paused, where the machine's rules ask for it.
    ViewerPauseSync(const MachineViewer& machine, ViewerFocusStack& stack, core::Scheduler& clock,
                    std::function<void(const QString& script)> send, std::function<void()> saveState = {});
    ~ViewerPauseSync();
    ViewerPauseSync(const ViewerPauseSync&) = delete;
    ViewerPauseSync& operator=(const ViewerPauseSync&) = delete;

    void open();
    void close();
    // The screen shows its 3D view (lathe3d, milling3d, the printer's 3D view).
    void setShowing3d(bool showing);
    void onAppLifecycle(AppLifecycleState state);

    bool paused() const;
    bool hidden() const { return m_hidden; }
    std::optional<int> token() const { return m_token; }
    QString script() const;
    void sync();

private:
    PauseRules m_rules;
    ViewerFocusStack& m_stack;
    core::Scheduler& m_clock;
    std::function<void(const QString&)> m_send;
    std::function<void()> m_save;
    std::optional<int> m_token;
    bool m_hidden = false;
    bool m_showing3d = true;
    core::Subscription m_sub;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace dorvilex::viewer
