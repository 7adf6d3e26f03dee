#pragma once

#include "app/core/base/ChangeNotifier.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace dorvilex::cnc {

// One editor's text and selection. Offsets count UTF-16 units, as the text
// widgets do; base and extent may run backwards; -1 means no selection.
struct EditorText {
    QString text;
    int base = -1;
    int extent = -1;

    int start() const { return std::min(base, extent); }
    int end() const { return std::max(base, extent); }
    bool collapsed() const { return base == extent; }
    void caret(int at) { base = extent = at; }
    bool operator==(const EditorText&) const = default;
};

// Applies one key of the CNC keyboard to an editor: cursor keys, page keys,
// delete, backspace, select all, cut, copy, paste and typed text. Keys that
// do not edit text (resets, word mode) leave it alone and answer false.
// The clipboard calls are only made by CUT, COPY and PASTE.
struct EditorClipboard {
    std::function<std::optional<QString>()> read;
    std::function<void(const QString&)> write;
};
// The key after the keyboard's control codes were named ("LEFT", "DELETE"…).
QString mapEditorKey(const QString& key);
// First makes the selection valid: a missing end becomes a caret at the end
// of the text, other offsets are clamped into the text.
void makeSelectionValid(EditorText& editor);
bool applyEditorKey(EditorText& editor, const QString& mappedKey, const EditorClipboard& clipboard);

enum class EditorSlot { program1, program2, mdi1, mdi2 };

// Where the four editors of a workspace live: the screen's text widgets, or
// plain values in tests.
class EditorPort {
public:
    virtual ~EditorPort() = default;
    virtual EditorText read(EditorSlot slot) const = 0;
    virtual void write(EditorSlot slot, const EditorText& editor) = 0;
    // The input focus to one editor, or (none) away from all four.
    virtual void focus(std::optional<EditorSlot> slot) = 0;
};

// What the editor keys reach of the machine's workspace: its active channel
// and the machine behind the three reset keys.
class EditorKeysHost {
public:
    virtual ~EditorKeysHost() = default;
    virtual int activeChannel() const = 0;
    virtual void setActiveChannel(int channel) = 0;
    // Each reset acts on the machine and answers its toast, translated.
    virtual std::string resetAlarms() = 0;
    virtual std::string resetPartCount(int channel) = 0;
    virtual std::string resetCycleTime(int channel) = 0;
};

struct EditorKeyHooks {
    EditorClipboard clipboard;
    // A top toast: text already translated, colour 0xAARRGGBB, duration in ms.
    std::function<void(const std::string& text, std::uint32_t argb, int ms)> toast;
    // While the 3D page's measuring tool has a mode, a channel switch sends its units again.
    std::function<bool()> measuring;
    std::function<void()> sendMeasureUnits;
};

// The program editor keys of a workspace: the CNC keyboard hands every key
// to it and it edits the editor of the active channel — the channel's MDI
// text on the MDI page, else its program. The channel is the host's.
class ProgramEditorKeys : public core::ChangeNotifier {
public:
    static constexpr int kMdiPage = 5;
    static constexpr std::uint32_t kAlarmsResetColor = 0xFF4CAF50;
    static constexpr std::uint32_t kCounterResetColor = 0xFF00BCD4;
    static constexpr int kToastMs = 1000;

    ProgramEditorKeys(EditorKeysHost& host, EditorPort& editors, EditorKeyHooks hooks);

    int activeChannel() const;
    int monitorPage() const { return m_monitorPage; }
    bool keyboardShown() const { return m_keyboardShown; }
    bool wordSelected() const { return m_wordSelected; }
    const QString& selectedWord() const { return m_selectedWord; }
    EditorSlot target() const;

    void openKeyboard();
    void closeKeyboard();
    void onKeyboardKey(const QString& key);
    void replaceSelectedWord(const QString& text);
    void setActiveEditChannel(int channel);
    void setPanelMode(int page);

private:
    void wordMode(EditorText& editor);
    void changed() { notifyListeners(); }

    EditorKeysHost& m_host;
    EditorPort& m_editors;
    EditorKeyHooks m_hooks;
    int m_monitorPage = 0;
    bool m_keyboardShown = false;
    bool m_wordSelected = false;
    QString m_selectedWord;
};

}  // namespace dorvilex::cnc
