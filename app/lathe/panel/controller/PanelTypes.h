#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/base/ChangeNotifier.h"

namespace dorvilex::lathe::panel {

// Pages of the program monitor, shared by the soft keys, the MDI key and
// the workspace; MDI mode is on exactly while the page is mdi.
namespace MonitorPage {
constexpr int overview = 0;
constexpr int program = 1;
constexpr int edit = 2;
constexpr int position = 3;
constexpr int saved = 4;
constexpr int mdi = 5;
}  // namespace MonitorPage

// Stage of the guided demo: which key the coach highlights.
enum class DemoCoach { none, mem, start };

// A value shared between the workspace and the panel, with change notification.
template <typename T>
class SharedValue : public core::ChangeNotifier {
public:
    explicit SharedValue(T value = {}) : m_value(std::move(value)) {}
    const T& value() const { return m_value; }
    void set(T value)
    {
        if (value == m_value)
            return;
        m_value = std::move(value);
        notifyListeners();
    }

private:
    T m_value;
};

// An editable text the panel reads and writes: the workspace's editors in
// the application, a plain string in tests.
class TextField {
public:
    virtual ~TextField() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
};

class PlainTextField final : public TextField {
public:
    std::string text() const override { return m_text; }
    void setText(const std::string& text) override { m_text = text; }

private:
    std::string m_text;
};

// The panel's sounds; a missing one is silent.
struct PanelSounds {
    std::function<void()> click;
    std::function<void()> toggle;
    std::function<void()> alarm;
    std::function<void()> emergencyStop;
    std::function<void()> stopSpindle;
};

// What the workspace hands the panel when it builds it; a rebuild may pass
// new values. Call-backs left empty do nothing.
struct PanelInputs {
    int monitorPage = MonitorPage::overview;
    std::function<void(int page)> onMonitorPageChanged;
    std::function<void(int channel)> onSelectChannel;
    // The current texts of the channel 1 and 2 program editors.
    std::function<std::string()> readProgram1;
    std::function<std::string()> readProgram2;
    // A counter that changes with every edit of that editor. With it the
    // panel reads and splits a long program once per edit, not once per
    // notification.
    std::function<std::uint64_t()> programRevision1;
    std::function<std::uint64_t()> programRevision2;
    // Replace that editor's text (the workspace rebuilds).
    std::function<void(const std::string&)> writeProgram1;
    std::function<void(const std::string&)> writeProgram2;
    // The host's MDI editors; none: the panel keeps its own.
    TextField* mdiEditor1 = nullptr;
    TextField* mdiEditor2 = nullptr;
    DemoCoach demoStage = DemoCoach::none;
    // A positive value that differs from the previous one turns SYNC on.
    int syncRequest = 0;
    std::function<void(bool)> onSyncChanged;
    std::function<void()> onOpenKeyboard;
    std::function<void()> onResetAlarms;
    std::function<void()> onResetCamera;
    std::function<void(bool)> onMemChanged;
    std::function<void()> onCycleStart;
    std::function<void()> onCycleStop;
    std::function<void(bool)> onOptionalStopChanged;
    std::function<void(bool)> onSingleBlockChanged;
    std::function<void(bool rapid, bool feed)> onToolTraceChanged;
    std::function<void()> onShow3d;
};

// The operator's selections the panel owns; everything else it reads from
// the machine and the runner.
struct PanelState {
    int activeChannel = 1;
    std::string selectedAxis = "Z";
    double jogIncrement = 0.001;
    bool jogMode = false;
    bool memMode = false;
    bool mdiMode = false;
    bool syncMode = false;
    bool optionalStop = false;
    bool singleBlock = false;
    bool traceRapid = false;
    bool traceFeed = false;
    bool feedHold = false;
    bool programView = false;
    double spindleOverride = 100.0;
    double feedOverride = 100.0;
    double rapidOverride = 100.0;
    bool jogPlusPressed = false;
    bool jogMinusPressed = false;
    bool estopPressed = false;
    bool estopLatched = false;
    bool mdiRunning = false;
    int mdiChannel = 1;
    int mdiDone = 0;
    std::vector<std::string> mdiLines;
    int resetPressCount = 0;
    std::optional<std::int64_t> lastResetPressMs;
    bool lastSpindleRotating = false;
};

}  // namespace dorvilex::lathe::panel
