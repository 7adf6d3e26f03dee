#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"

namespace dorvilex::lathe::keyboard {

// The colours a key can have of its own.
enum class KeyColour { standard, red, blue, amber, teal, orange, green, purple, cyan, darkGrey };

// One key of the layout.
struct CncKeyDef {
    QString label;
    std::string value;
    QString shiftLabel;  // corner label; with SHIFT on, what the key sends
    int fontSize = 12;
    KeyColour colour = KeyColour::standard;
    int flex = 1;
};

inline constexpr int kKeyRows = 7;
inline constexpr int kKeyColumns = 9;
using KeyLayout = std::array<std::array<CncKeyDef, kKeyColumns>, kKeyRows>;

// The control codes the keyboard sends; the host applies them to the
// editor that has the focus.
namespace code {
inline constexpr char selectAll = 1, cut = 2, copy = 3, pageUp = 4, pageDown = 5, backspace = 8, left = 17,
                      right = 18, up = 19, down = 20, reset = 21, wordEdit = 22, resetPartCounter = 27,
                      resetCycleTime = 28, paste = 29, del = 127;
}

// Key height and spacing for a height the keyboard may take (none: unbounded).
struct KeyMetrics {
    double keyHeight = 45.0;
    double rowGap = 4.0;
    double margin = 6.0;
};
KeyMetrics keyMetrics(std::optional<double> availableHeight);

// The key model of the lathe's on-screen CNC keyboard: layout, SHIFT and
// case, the held-arrow repeat and the word-edit line. Text goes to the
// host's onKey; ALTER in word-edit mode hands the line to onSubmit.
class CncKeyboardModel : public core::ChangeNotifier {
public:
    static constexpr core::Milliseconds kFlash{150};
    static constexpr core::Milliseconds kRepeatDelay{400};
    static constexpr core::Milliseconds kRepeatPeriod{80};

    CncKeyboardModel(core::Scheduler& clock, std::function<void(const std::string&)> onKey,
                     std::function<void(const QString&)> onSubmit);
    ~CncKeyboardModel() override;

    // The layout as drawn now (the case, SHIFT and EDT keys follow the state).
    KeyLayout layout() const;

    bool wordEditMode() const { return m_wordEdit; }
    // A change either way empties the edit line; SHIFT and the case stay.
    void setWordEditMode(bool on);
    bool shiftOn() const { return m_shift; }
    bool lowerCase() const { return m_lower; }
    const std::optional<std::string>& pressedValue() const { return m_pressed; }
    const QString& editLine() const { return m_line; }
    int editCursor() const { return m_cursor; }

    // A key other than an arrow: finger down, up (handles it) or cancelled.
    void pressDown(const CncKeyDef& key);
    void pressUp(const CncKeyDef& key);
    void pressCancel();
    // An arrow key: handled at once, repeated after 400 ms every 80 ms.
    void arrowDown(const CncKeyDef& key);
    void arrowUp();
    static bool isArrow(const std::string& value);

    // One resolved value (what a tap leads to).
    void handle(const std::string& value);
    // The value a tap sends: the corner label with SHIFT on ("SP" is "SPACE").
    std::string resolve(const CncKeyDef& key) const;
    // The text onKey receives for a value (lower case applied).
    std::string textFor(const std::string& value) const;

private:
    void editLineWith(const std::string& value);
    void flash(const std::string& value);
    void changed() { notifyListeners(); }

    core::Scheduler& m_clock;
    std::function<void(const std::string&)> m_onKey;
    std::function<void(const QString&)> m_onSubmit;
    bool m_wordEdit = false;
    bool m_shift = false;
    bool m_lower = false;
    std::optional<std::string> m_pressed;
    core::Scheduler::TimerId m_repeat = 0;
    core::Scheduler::TimerId m_flash = 0;
    QString m_line;
    int m_cursor = 0;
};

}  // namespace dorvilex::lathe::keyboard
