/*
 * Turns keyboard keys into edits of one of four editors' text and selection. onKeyboardKey reads
 * the target slot into a copy, makes its offsets valid and maps control codes to names; then the
 * host performs a reset, wordMode picks a word or applyEditorKey edits. The copy goes back through
 * the port only if it differs from what was read. The slot is worked out from the host's channel
 * and the page at each key, so none is remembered between keys.
 */
#include "app/cnc/panel/ProgramEditorKeys.h"

namespace dorvilex::cnc {
namespace {

// Keys arrive as strings, and these codes are one-character ones. Arrow and delete codes are
// absent because mapEditorKey turns them into names first.
constexpr QChar kSelectAll(0x01), kCut(0x02), kCopy(0x03), kPageUp(0x04), kPageDown(0x05);
constexpr QChar kBackspace(0x08), kReset(0x15), kEdit(0x16), kResetParts(0x1B), kResetTime(0x1C);
constexpr QChar kPaste(0x1D);
constexpr int kPageLines = 10;

bool isKey(const QString& key, QChar code) { return key.size() == 1 && key[0] == code; }
bool wordBreak(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\n'); }

// The caret is the extent, the end that moves as a selection is made.
int caretOf(const EditorText& e) { return e.extent; }

// Needs from <= to, both inside the text, as start() and end() are after makeSelectionValid. Equal
// offsets insert; replacing 3 to 6 by "X5" leaves the caret at 5.
void replaceRange(EditorText& e, int from, int to, const QString& with)
{
    e.text.replace(from, to - from, with);
    e.caret(from + static_cast<int>(with.size()));
}

void removeSelection(EditorText& e)
{
    const int from = e.start();
    e.text.remove(from, e.end() - from);
    e.caret(from);
}

// Line breaks counted from the caret: back to the n-th one before it
// (the end of the line n lines up), or forward to just after the n-th one.
int pageUp(const QString& t, int caret)
{
    int found = 0;
    // Starting at caret - 1 passes over the break at which an earlier page up stopped, so a
    // repeated press does not count it again.
    for (int i = caret - 1; i >= 0; --i)
        if (t[i] == QLatin1Char('\n') && ++found == kPageLines)
            return i;
    return 0;
}
int pageDown(const QString& t, int caret)
{
    int found = 0;
    for (int i = caret; i < t.size(); ++i)
        if (t[i] == QLatin1Char('\n') && ++found == kPageLines)
            return i + 1;
    return static_cast<int>(t.size());
}

int lineUp(const QString& t, int caret)
{
    // Qt's lastIndexOf takes a start of -1 as the last character, so without the guard a caret at
    // 0 would search the whole text.
    const int b = caret > 0 ? static_cast<int>(t.lastIndexOf(QLatin1Char('\n'), caret - 1)) : -1;
    if (b < 0)
        return 0;
    const int a = b > 0 ? static_cast<int>(t.lastIndexOf(QLatin1Char('\n'), b - 1)) : -1;
    const int column = caret - (b + 1);
    // Keeps the column, cut to the upper line's length: in "AB\nCDEF" with the caret at 6, b is 2,
    // a is -1 and the column is 3, which is clamped to 2, the end of "AB".
    return std::clamp(a + 1 + column, a + 1, b);
}

std::optional<int> lineDown(const QString& t, int caret)
{
    const int e = static_cast<int>(t.indexOf(QLatin1Char('\n'), caret));
    // On the last line there is no line below; none makes the caller leave caret and selection
    // alone.
    if (e < 0)
        return std::nullopt;
    int f = static_cast<int>(t.indexOf(QLatin1Char('\n'), e + 1));
    if (f < 0)
        f = static_cast<int>(t.size());
    const int lineStart = caret > 0 ? static_cast<int>(t.lastIndexOf(QLatin1Char('\n'), caret - 1)) + 1 : 0;
    const int column = caret - lineStart;
    return std::clamp(e + 1 + column, e + 1, f);
}

}  // namespace

QString mapEditorKey(const QString& key)
{
    if (key.size() != 1)
        return key;
    switch (key[0].unicode()) {
    case 0x11:
        return QStringLiteral("LEFT");
    case 0x12:
        return QStringLiteral("RIGHT");
    case 0x13:
        return QStringLiteral("UP");
    case 0x14:
        return QStringLiteral("DOWN");
    case 0x7F:
        return QStringLiteral("DELETE");
    default:
        return key;
    }
}

void makeSelectionValid(EditorText& e)
{
    const int length = static_cast<int>(e.text.size());
    // Tested before clamping, which would turn -1 into 0 and make a missing selection look like a
    // caret at the start.
    if (e.start() < 0) {
        e.caret(length);
        return;
    }
    e.base = std::clamp(e.base, 0, length);
    e.extent = std::clamp(e.extent, 0, length);
}

// Expects offsets that are already valid, as it uses them on the text unchecked. The answer is
// true for a key it handles even when nothing changes, such as a copy with an empty selection.
bool applyEditorKey(EditorText& e, const QString& key, const EditorClipboard& clipboard)
{
    const QString& t = e.text;
    const int length = static_cast<int>(t.size());
    const int caret = caretOf(e);
    if (isKey(key, kSelectAll)) {
        e.base = 0;
        e.extent = length;
    } else if (isKey(key, kCopy) || isKey(key, kCut)) {
        if (e.collapsed())
            return true;
        if (clipboard.write)
            clipboard.write(t.mid(e.start(), e.end() - e.start()));
        if (isKey(key, kCut))
            removeSelection(e);
    } else if (isKey(key, kPaste)) {
        const std::optional<QString> pasted = clipboard.read ? clipboard.read() : std::nullopt;
        if (pasted && !pasted->isEmpty())
            replaceRange(e, e.start(), e.end(), *pasted);
    } else if (isKey(key, kPageUp)) {
        e.caret(pageUp(t, caret));
    } else if (isKey(key, kPageDown)) {
        e.caret(pageDown(t, caret));
    } else if (isKey(key, kReset) || isKey(key, kResetParts) || isKey(key, kResetTime) || isKey(key, kEdit)) {
        return false;
    } else if (key == QLatin1String("UP")) {
        if (caret > 0)
            e.caret(lineUp(t, caret));
    } else if (key == QLatin1String("DOWN")) {
        if (const auto to = lineDown(t, caret))
            e.caret(*to);
    } else if (key == QLatin1String("LEFT")) {
        // Cursor keys move from the extent and drop the selection: base 2 and extent 5 become a
        // caret at 4.
        if (caret > 0)
            e.caret(caret - 1);
    } else if (key == QLatin1String("RIGHT")) {
        if (caret < length)
            e.caret(caret + 1);
    } else if (key == QLatin1String("DELETE")) {
        if (!e.collapsed())
            removeSelection(e);
        else if (caret < length)
            e.text.remove(caret, 1);
    } else if (isKey(key, kBackspace)) {
        if (!e.collapsed()) {
            removeSelection(e);
        } else if (caret > 0) {
            e.text.remove(caret - 1, 1);
            e.caret(caret - 1);
        }
    } else {
        replaceRange(e, e.start(), e.end(), key);
    }
    return true;
}

// --- the workspace's editors ------------------------------------------------------

ProgramEditorKeys::ProgramEditorKeys(EditorKeysHost& host, EditorPort& editors, EditorKeyHooks hooks)
    : m_host(host), m_editors(editors), m_hooks(std::move(hooks))
{
}

int ProgramEditorKeys::activeChannel() const { return m_host.activeChannel(); }

EditorSlot ProgramEditorKeys::target() const
{
    const bool two = activeChannel() == 2;
    if (m_monitorPage == kMdiPage)
        return two ? EditorSlot::mdi2 : EditorSlot::mdi1;
    return two ? EditorSlot::program2 : EditorSlot::program1;
}

void ProgramEditorKeys::openKeyboard()
{
    m_keyboardShown = true;
    const EditorSlot slot = target();
    m_editors.focus(slot);
    EditorText e = m_editors.read(slot);
    if (e.base < 0) {
        e.caret(0);
        m_editors.write(slot, e);
    }
    changed();
}

void ProgramEditorKeys::closeKeyboard()
{
    m_keyboardShown = false;
    m_editors.focus(std::nullopt);
    changed();
}

void ProgramEditorKeys::onKeyboardKey(const QString& rawKey)
{
    const EditorSlot slot = target();
    EditorText e = m_editors.read(slot);
    // Taken before the offsets are repaired, so a repair alone counts as a change and is written
    // back, even on a reset key.
    const EditorText before = e;
    makeSelectionValid(e);
    const QString key = mapEditorKey(rawKey);
    const int channel = activeChannel();
    // The host's reset is evaluated as an argument of this lambda, so it takes place with or
    // without a toast hook.
    auto toast = [this](const std::string& text, std::uint32_t argb) {
        if (m_hooks.toast)
            m_hooks.toast(text, argb, kToastMs);
    };
    if (isKey(key, kReset)) {
        toast(m_host.resetAlarms(), kAlarmsResetColor);
    } else if (isKey(key, kResetParts)) {
        toast(m_host.resetPartCount(channel), kCounterResetColor);
    } else if (isKey(key, kResetTime)) {
        toast(m_host.resetCycleTime(channel), kCounterResetColor);
    } else if (isKey(key, kEdit)) {
        wordMode(e);
    } else {
        applyEditorKey(e, key, m_hooks.clipboard);
    }
    if (!(e == before))
        m_editors.write(slot, e);
}

void ProgramEditorKeys::wordMode(EditorText& e)
{
    if (m_wordSelected) {
        e.caret(e.end());
        m_wordSelected = false;
        m_selectedWord.clear();
        changed();
        return;
    }
    const QString& t = e.text;
    int left = e.start();
    int right = left;
    // In "G0 X10" with the caret at 4, left runs back to 3 and right on to 6, which selects "X10".
    while (left > 0 && !wordBreak(t[left - 1]))
        --left;
    while (right < t.size() && !wordBreak(t[right]))
        ++right;
    // Breaks or text edges on both sides: there is no word to select.
    if (left == right)
        return;
    e.base = left;
    e.extent = right;
    m_wordSelected = true;
    m_selectedWord = t.mid(left, right - left);
    changed();
}

void ProgramEditorKeys::replaceSelectedWord(const QString& text)
{
    const EditorSlot slot = activeChannel() == 2 ? EditorSlot::program2 : EditorSlot::program1;
    EditorText e = m_editors.read(slot);
    // Both offsets are tested before makeSelectionValid, which would turn base -1 and extent 5
    // into a caret at the end, where the text would then be inserted.
    if (e.base >= 0 && e.extent >= 0 && !e.collapsed()) {
        makeSelectionValid(e);
        replaceRange(e, e.start(), e.end(), text);
        m_editors.write(slot, e);
    }
    m_wordSelected = false;
    m_selectedWord.clear();
    changed();
}

void ProgramEditorKeys::setActiveEditChannel(int channel)
{
    // Set before changed(), because target() asks the host and a listener may call it.
    m_host.setActiveChannel(channel);
    changed();
    if (m_hooks.measuring && m_hooks.measuring() && m_hooks.sendMeasureUnits)
        m_hooks.sendMeasureUnits();
}

void ProgramEditorKeys::setPanelMode(int page)
{
    m_monitorPage = page;
    changed();
}

}  // namespace dorvilex::cnc
