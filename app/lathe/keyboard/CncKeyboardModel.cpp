/*
 * Turns touches on the lathe's on-screen keys into text for the host or edits of a one-word line.
 * A touch is resolved to a value, handle() decides what that value does, and textFor() makes the
 * character or control code that is sent. SHIFT, case, word-edit mode and the pressed key are the
 * state that layout() and the view read, so changes to them end in a notification. Two timers on
 * the shared scheduler drive the arrow repeat and the short key highlight.
 */
#include "app/lathe/keyboard/CncKeyboardModel.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace dorvilex::lathe::keyboard {
namespace {

// A key that sends its own label, or the corner label when SHIFT is on.
CncKeyDef letter(const char* label, const char* corner)
{
    return CncKeyDef{QString::fromUtf8(label), label, QString::fromUtf8(corner), 12, KeyColour::standard, 1};
}
CncKeyDef plain(const char* label)
{
    return CncKeyDef{QString::fromUtf8(label), label, {}, 12, KeyColour::standard, 1};
}
// The value is separate from the label because many of these keys send something else: CAN sends
// "DELETE" and DELETE sends "BACKSPACE".
CncKeyDef command(const char* label, std::string value, int size, KeyColour colour = KeyColour::standard)
{
    return CncKeyDef{QString::fromUtf8(label), std::move(value), {}, size, colour, 1};
}
// Fills a gap in the grid. Its value is empty, and handle() sends nothing for that.
CncKeyDef blank() { return CncKeyDef{{}, {}, {}, 12, KeyColour::darkGrey, 1}; }

}  // namespace

// Divides the height left after 56 among the seven rows and keeps the result within 20 to 45. A
// height of 301 gives keys of exactly 35 and the wide spacing; 300 gives about 34.9 and the narrow
// one. No height, or an infinite one, keeps the default of 45.
KeyMetrics keyMetrics(std::optional<double> availableHeight)
{
    KeyMetrics m;
    if (availableHeight && std::isfinite(*availableHeight))
        m.keyHeight = std::clamp((*availableHeight - 56.0) / 7.0, 20.0, 45.0);
    const bool roomy = m.keyHeight >= 35.0;
    m.rowGap = roomy ? 4.0 : 2.0;
    m.margin = roomy ? 6.0 : 4.0;
    return m;
}

CncKeyboardModel::CncKeyboardModel(core::Scheduler& clock, std::function<void(const std::string&)> onKey,
                                   std::function<void(const QString&)> onSubmit)
    : m_clock(clock), m_onKey(std::move(onKey)), m_onSubmit(std::move(onSubmit))
{
}

// Both timers call back into this object, so they must not outlive it.
CncKeyboardModel::~CncKeyboardModel()
{
    m_clock.cancel(m_repeat);
    m_clock.cancel(m_flash);
}

// Built anew from the current state on each call, so a copy kept by the caller goes stale after
// the next change.
KeyLayout CncKeyboardModel::layout() const
{
    CncKeyDef caseKey{m_lower ? QStringLiteral("abc") : QStringLiteral("/abc"),
                      "CASE_TOGGLE",
                      QStringLiteral("ABC"),
                      12,
                      m_lower ? KeyColour::amber : KeyColour::standard,
                      1};
    return KeyLayout{{
        {command("RESET", "RESET", 9, KeyColour::red), letter("O", "("), letter("N", ")"), letter("G", "E"),
         letter("P", "Q"), plain("7"), plain("8"), plain("9"), command("ALTER", "ALTER", 9)},
        {command("EDT", "EDT", 9, m_wordEdit ? KeyColour::amber : KeyColour::blue), letter("X", "A"),
         letter("Z", "B"), letter("C", "D"), letter("Y", "?"), plain("4"), plain("5"), plain("6"),
         command("INSERT", "\n", 9)},
        {blank(), letter("U", ","), letter("W", "J"), letter("H", "@"), letter("V", "_"), plain("1"),
         plain("2"), plain("3"), command("DELETE", "BACKSPACE", 9)},
        {caseKey, letter("M", "#"), letter("S", "="), letter("T", "*"), letter("L", "+"), plain("-"),
         plain("0"), plain("."), blank()},
        {command("SHIFT", "SHIFT", 9, m_shift ? KeyColour::amber : KeyColour::standard), letter("I", "["),
         letter("K", "]"), letter("R", "&"), letter("F", "SP"), plain("/"), command("EOB", ";", 9),
         command("CAN", "DELETE", 9), blank()},
        {command("←", "LEFT", 16), command("↑", "UP", 16), command("→", "RIGHT", 16),
         command("PgUp", "PAGE_UP", 8, KeyColour::teal),
         command("SEL\nALL", "SELECT_ALL", 8, KeyColour::blue), command("CUT", "CUT", 9, KeyColour::orange),
         command("COPY", "COPY", 9, KeyColour::green), command("PASTE", "PASTE", 8, KeyColour::purple),
         command("C P ↺", "RESET_CP", 8, KeyColour::cyan)},
        {blank(), command("↓", "DOWN", 16), blank(), command("PgDn", "PAGE_DOWN", 8, KeyColour::teal),
         blank(), blank(), blank(), blank(), command("T C ↺", "RESET_TC", 8, KeyColour::cyan)},
    }};
}

void CncKeyboardModel::setWordEditMode(bool on)
{
    // Setting the mode it already has must not wipe a half-typed word.
    if (m_wordEdit == on)
        return;
    m_wordEdit = on;
    // A word selected or let go: what was typed for the last one does not carry over.
    m_line.clear();
    // The cursor has to stay within 0 and the line's length, so it goes back whenever the line is
    // emptied.
    m_cursor = 0;
    changed();
}

bool CncKeyboardModel::isArrow(const std::string& value)
{
    return value == "LEFT" || value == "RIGHT" || value == "UP" || value == "DOWN";
}

// Only marks the key. Nothing is sent before the finger lifts, which is why pressCancel() can
// simply drop the mark.
void CncKeyboardModel::pressDown(const CncKeyDef& key)
{
    m_pressed = key.value;
    changed();
}

void CncKeyboardModel::pressUp(const CncKeyDef& key)
{
    // Cleared before handle(), which sets it again for the highlight; the other way round the
    // highlight would be lost at once. SHIFT counts as it stands when the finger lifts.
    m_pressed.reset();
    handle(resolve(key));
    changed();
}

void CncKeyboardModel::pressCancel()
{
    m_pressed.reset();
    changed();
}

void CncKeyboardModel::arrowDown(const CncKeyDef& key)
{
    m_pressed = key.value;
    // Stops a repeat still running from another arrow; its id is about to be overwritten.
    m_clock.cancel(m_repeat);
    // The timers run after this call has returned, so they capture a copy and not the key
    // reference.
    const std::string value = key.value;
    handle(value);
    // The delay timer handles nothing itself; it starts the repeating one and puts that id in the
    // same field. arrowUp() can thus stop the arrow in either phase.
    m_repeat = m_clock.singleShot(kRepeatDelay, [this, value] {
        m_repeat = m_clock.repeating(kRepeatPeriod, [this, value] { handle(value); });
    });
    changed();
}

void CncKeyboardModel::arrowUp()
{
    m_clock.cancel(m_repeat);
    m_repeat = 0;
    m_pressed.reset();
    changed();
}

std::string CncKeyboardModel::resolve(const CncKeyDef& key) const
{
    // With SHIFT on, O sends "(" and F sends "SPACE". A key without a corner label sends its usual
    // value.
    if (m_shift && !key.shiftLabel.isEmpty())
        return key.shiftLabel == QLatin1String("SP") ? std::string("SPACE") : key.shiftLabel.toStdString();
    return key.value;
}

std::string CncKeyboardModel::textFor(const std::string& value) const
{
    static const std::map<std::string, char> codes = {
        {"RESET", code::reset},
        {"RESET_CP", code::resetPartCounter},
        {"RESET_TC", code::resetCycleTime},
        {"EDT", code::wordEdit},
        {"LEFT", code::left},
        {"RIGHT", code::right},
        {"UP", code::up},
        {"DOWN", code::down},
        {"BACKSPACE", code::backspace},
        {"DELETE", code::del},
        {"SPACE", ' '},
        {"SELECT_ALL", code::selectAll},
        {"CUT", code::cut},
        {"COPY", code::copy},
        {"PASTE", code::paste},
        {"PAGE_UP", code::pageUp},
        {"PAGE_DOWN", code::pageDown},
    };
    // Named keys are looked up first and become a single character.
    if (auto it = codes.find(value); it != codes.end())
        return std::string(1, it->second);
    // Only a single letter A to Z is lowered, so "G" becomes "g", while digits, signs and longer
    // values pass unchanged.
    if (m_lower && value.size() == 1 && value[0] >= 'A' && value[0] <= 'Z')
        return std::string(1, static_cast<char>(value[0] - 'A' + 'a'));
    return value;
}

// Marks the value as pressed for 150 ms. It does not notify, so handle() has to do so on each of
// its paths.
void CncKeyboardModel::flash(const std::string& value)
{
    m_pressed = value;
    // Without this, the timer of an earlier key would end the new highlight too soon.
    m_clock.cancel(m_flash);
    m_flash = m_clock.singleShot(kFlash, [this] {
        m_flash = 0;
        m_pressed.reset();
        changed();
    });
}

// The order of the checks matters: toggles and resets are dealt with before the mode is looked at,
// so they work the same in both modes. The paths that return early leave SHIFT on.
void CncKeyboardModel::handle(const std::string& value)
{
    flash(value);
    if (value.empty()) {
        changed();
        return;
    }
    if (value == "SHIFT" || value == "CASE_TOGGLE") {
        (value == "SHIFT" ? m_shift : m_lower) = !(value == "SHIFT" ? m_shift : m_lower);
        changed();
        return;
    }
    if (value == "RESET" || value == "RESET_CP" || value == "RESET_TC" || value == "EDT") {
        if (m_onKey)
            m_onKey(textFor(value));
        changed();
        return;
    }
    if (value == "ALTER") {
        if (m_wordEdit) {
            // The line is copied and emptied before the callback, so a host that reads or changes
            // this model from onSubmit finds the word already gone.
            const QString line = m_line;
            m_line.clear();
            m_cursor = 0;
            if (m_onSubmit)
                m_onSubmit(line);
        }
        changed();
        return;
    }
    if (!m_wordEdit) {
        if (m_onKey)
            m_onKey(textFor(value));
    } else {
        // The clipboard and page keys have no meaning on the one-word line.
        static const char* const ignored[] = {"SELECT_ALL", "CUT", "COPY", "PASTE", "PAGE_UP", "PAGE_DOWN"};
        if (std::find(std::begin(ignored), std::end(ignored), value) != std::end(ignored)) {
            changed();
            return;
        }
        editLineWith(value);
    }
    // SHIFT holds for one key only.
    m_shift = false;
    changed();
}

// Edits the line at the cursor, which stays within 0 and the length. UP and DOWN do nothing, as
// there is only one line.
void CncKeyboardModel::editLineWith(const std::string& value)
{
    if (value == "LEFT") {
        if (m_cursor > 0)
            --m_cursor;
    } else if (value == "RIGHT") {
        if (m_cursor < m_line.size())
            ++m_cursor;
    } else if (value == "UP" || value == "DOWN") {
    } else if (value == "BACKSPACE") {
        // Removes the character before the cursor: in "X10" with the cursor at 2, "X0" remains and
        // the cursor is at 1. DELETE takes the character at the cursor and leaves the cursor in
        // place.
        if (m_cursor > 0) {
            m_line.remove(m_cursor - 1, 1);
            --m_cursor;
        }
    } else if (value == "DELETE") {
        if (m_cursor < m_line.size())
            m_line.remove(m_cursor, 1);
    } else {
        // Goes through textFor() so that the case setting applies here as it does to text sent to
        // the host.
        const QString text = QString::fromStdString(textFor(value));
        m_line.insert(m_cursor, text);
        m_cursor += static_cast<int>(text.size());
    }
}

}  // namespace dorvilex::lathe::keyboard
