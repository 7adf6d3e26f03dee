// The CNC keyboard's keys on the workspace's editors: a table of keys with
// their effect on text and cursor, then the choice of the edited editor, the
// reset keys, word mode and the keyboard's focus.
//
// Editors are written as text with markers: '|' a caret, '[' the selection's
// base and ']' its extent (so "a]bc[d" was selected right to left); no marker
// means the editor has no selection.

#include "app/cnc/panel/ProgramEditorKeys.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <vector>

using namespace dorvilex;
using namespace dorvilex::cnc;

namespace {

// Markers are left out of the text, and each takes the length collected so far as its offset.
// "a]bc[d" becomes the text "abcd" with extent 1 and base 3. With no marker, base and extent keep
// the defaults of EditorText, which is how the cases write a lost selection.
EditorText parse(const QString& marked)
{
    EditorText e;
    for (QChar c : marked) {
        const int at = static_cast<int>(e.text.size());
        if (c == QLatin1Char('|'))
            e.base = e.extent = at;
        else if (c == QLatin1Char('['))
            e.base = at;
        else if (c == QLatin1Char(']'))
            e.extent = at;
        else
            e.text += c;
    }
    return e;
}

// Turns an EditorText back into marked text. An offset outside 0 to the text's length prints no
// marker, so a missing marker in a failure message means a bad or lost offset. Line breaks are
// swapped for ⏎ after the markers are placed, so an expected literal must hold ⏎ unless it went
// through this function too.
QString show(const EditorText& e)
{
    QString out;
    // Runs one step past the last character, because a caret may stand behind it: "abc|" has its
    // caret at 3, the length of the text.
    for (int i = 0; i <= e.text.size(); ++i) {
        if (e.base == i && e.extent == i)
            out += QLatin1Char('|');
        else if (e.base == i)
            out += QLatin1Char('[');
        else if (e.extent == i)
            out += QLatin1Char(']');
        if (i < e.text.size())
            out += e.text[i];
    }
    return out.replace(QLatin1Char('\n'), QStringLiteral("⏎"));
}

// Builds n numbered lines with no break after the last one; 's' puts a caret at the start and 'e'
// at the end. lines(3, 'e') is "L0\nL1\nL2|".
QString lines(int n, QChar caretAt = QChar())
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QStringLiteral("L%1").arg(i);
    QString text = l.join(QLatin1Char('\n'));
    if (caretAt == QLatin1Char('s'))
        text.prepend(QLatin1Char('|'));
    if (caretAt == QLatin1Char('e'))
        text.append(QLatin1Char('|'));
    return text;
}

// Special keys are strings of one control character, so they arrive through the same parameter as
// typed text such as "G".
const QString kSelectAll(QChar(0x01)), kCut(QChar(0x02)), kCopy(QChar(0x03)), kPageUp(QChar(0x04));
const QString kPageDown(QChar(0x05)), kBackspace(QChar(0x08)), kLeftCode(QChar(0x11)),
    kRightCode(QChar(0x12));
const QString kUpCode(QChar(0x13)), kDownCode(QChar(0x14)), kDeleteCode(QChar(0x7F)), kPaste(QChar(0x1D));
const QString kReset(QChar(0x15)), kEdit(QChar(0x16)), kResetParts(QChar(0x1B)), kResetTime(QChar(0x1C));

// For the clipboard, nullopt and "" are different inputs: nullopt is a clipboard that holds no
// text, "" one that holds an empty text. In clipboardOut, nullopt demands that nothing was copied.
struct KeyCase {
    const char* name;
    QString key;
    QString before;
    QString after;
    std::optional<QString> clipboardIn = std::nullopt;
    std::optional<QString> clipboardOut = std::nullopt;  // what was copied
};

TEST(EditorKeyTable, EachKeyMovesTheCaretOrEditsTheText)
{
    // Moves start from the extent: left on "a[bc]d" goes from 3 to 2. For the page keys, twelve
    // lines have eleven breaks. Page up from the end counts the break after L10 as the first and
    // stops in front of the tenth, after L1. Page down counts from the break after L0 and goes
    // past the tenth, after L9, to the start of L10.
    const KeyCase cases[] = {
        {"select all", kSelectAll, "ab|c", "[abc]"},
        {"left", kLeftCode, "ab|c", "a|bc"},
        {"left at 0", kLeftCode, "|abc", "|abc"},
        {"right", kRightCode, "a|bc", "ab|c"},
        {"right at the end", kRightCode, "abc|", "abc|"},
        {"left collapses a selection at its caret", kLeftCode, "a[bc]d", "ab|cd"},
        {"up keeps the column", kUpCode, "abcd\nef|gh", "ab|cd\nefgh"},
        {"up on the first line goes to 0", kUpCode, "ab|c\nde", "|abc\nde"},
        {"up from column 12 into a line of 5 ends at its end", kUpCode, "abcde\n0123456789AB|C",
         "abcde|\n0123456789ABC"},
        {"up into an empty line", kUpCode, "a\n\nxy|z", "a\n|\nxyz"},
        {"up at 0 does nothing", kUpCode, "|ab\ncd", "|ab\ncd"},
        {"down keeps the column", kDownCode, "a|bc\nde", "abc\nd|e"},
        {"down clamps to the next line's end", kDownCode, "abc|d\nx\ny", "abcd\nx|\ny"},
        {"down on the last line does nothing", kDownCode, "ab\ncd|e", "ab\ncd|e"},
        {"down from the end of a line", kDownCode, "ab|\ncd", "ab\ncd|"},
        {"page up with fewer lines goes to 0", kPageUp, "a\nb\nc|", "|a\nb\nc"},
        {"page down with fewer lines goes to the end", kPageDown, "|a\nb\nc", "a\nb\nc|"},
        {"page up stops on the 10th line break", kPageUp, lines(12, 'e'),
         lines(12).replace(QStringLiteral("L1\n"), QStringLiteral("L1|\n"))},
        {"page down stops after the 10th line break", kPageDown, lines(12, 's'),
         lines(12).replace(QStringLiteral("\nL10"), QStringLiteral("\n|L10"))},
        {"delete the character after the caret", kDeleteCode, "ab|cd", "ab|d"},
        {"delete at the end does nothing", kDeleteCode, "abc|", "abc|"},
        {"delete a selection", kDeleteCode, "a[bc]d", "a|d"},
        {"backspace the character before the caret", kBackspace, "ab|cd", "a|cd"},
        {"backspace at 0 does nothing", kBackspace, "|abc", "|abc"},
        {"backspace a selection made right to left", kBackspace, "a]bc[d", "a|d"},
        {"typing inserts at the caret", "G", "X1|0", "X1G|0"},
        {"typing replaces exactly a right-to-left selection", "XY", "a]bc[d", "aXY|d"},
        {"enter is a line break", "\n", "G0|X0", "G0\n|X0"},
        {"a lost selection types at the end", "X", "G00", "G00X|"},
        {"a lost selection moves from the end", kLeftCode, "G00", "G0|0"},
        {"copy without a selection copies nothing", kCopy, "ab|c", "ab|c", std::nullopt, std::nullopt},
        {"copy keeps the text", kCopy, "a]bc[d", "a]bc[d", std::nullopt, "bc"},
        {"cut removes what it copies", kCut, "a[bc]d", "a|d", std::nullopt, "bc"},
        {"cut without a selection does nothing", kCut, "ab|c", "ab|c", std::nullopt, std::nullopt},
        {"paste at the caret", kPaste, "a|d", "aZZ|d", "ZZ"},
        {"paste over a selection", kPaste, "a[bc]d", "aZ|d", "Z"},
        {"an empty clipboard pastes nothing", kPaste, "a[bc]d", "a[bc]d", ""},
        {"a clipboard without text pastes nothing", kPaste, "a|d", "a|d", std::nullopt},
    };
    for (const KeyCase& c : cases) {
        EditorText e = parse(c.before);
        // Declared inside the loop, so a copy made by one case can't satisfy the next.
        std::optional<QString> copied;
        EditorClipboard clipboard{[&] { return c.clipboardIn; }, [&](const QString& s) { copied = s; }};
        // Must come before the key is applied: it gives a case without markers its caret at the
        // end, which is why "G00" plus X is expected as "G00X|".
        makeSelectionValid(e);
        applyEditorKey(e, mapEditorKey(c.key), clipboard);
        // The expected text also goes through parse and show, so its line breaks turn into ⏎ on
        // both sides of the comparison.
        EXPECT_EQ(show(e), show(parse(c.after))) << c.name;
        EXPECT_EQ(copied, c.clipboardOut) << c.name;
    }
}

TEST(EditorKeyTable, OffsetsOutsideTheTextAreClampedFirst)
{
    // An extent of 9 in a text of 3 characters is cut to 3 while the base stays at 2, giving
    // "ab[c]".
    EditorText e{QStringLiteral("abc"), 2, 9};
    makeSelectionValid(e);
    EXPECT_EQ(show(e), QStringLiteral("ab[c]"));
    // A negative base is not raised to 0: it counts as a lost selection, and the valid extent 1 is
    // dropped with it in favour of a caret at the end.
    EditorText lost{QStringLiteral("abc"), -1, 1};
    makeSelectionValid(lost);
    EXPECT_EQ(show(lost), QStringLiteral("abc|"));
}

// --- the workspace's four editors --------------------------------------------------

struct FakeEditors final : EditorPort {
    std::map<EditorSlot, EditorText> editors;
    // Empty after focus(nullopt), the call that takes the focus away, as well as before the first
    // call.
    std::optional<EditorSlot> focused;
    int focusCalls = 0;
    // A slot that was never written reads as a default EditorText, and the const read adds no
    // entry to the map.
    EditorText read(EditorSlot slot) const override
    {
        auto it = editors.find(slot);
        return it == editors.end() ? EditorText{} : it->second;
    }
    void write(EditorSlot slot, const EditorText& e) override { editors[slot] = e; }
    void focus(std::optional<EditorSlot> slot) override
    {
        focused = slot;
        ++focusCalls;
    }
    QString shown(EditorSlot slot) const { return show(read(slot)); }
};

// The machine's side: the channel, and each reset as a call with its channel.
struct FakeHost final : EditorKeysHost {
    int channel = 1;
    // Kept in call order, so a test can check the sequence of the resets as well as their
    // channels.
    std::vector<std::string> resets;
    int activeChannel() const override { return channel; }
    void setActiveChannel(int c) override { channel = c; }
    std::string resetAlarms() override { return log("alarms"); }
    std::string resetPartCount(int c) override { return log("parts " + std::to_string(c)); }
    std::string resetCycleTime(int c) override { return log("time " + std::to_string(c)); }
    // Records the bare call but returns it with " reset" added. The two forms let a test tell the
    // call ("parts 2") from the message that reaches the toast ("parts 2 reset").
    std::string log(std::string what)
    {
        resets.push_back(what);
        return what + " reset";
    }
};

// Wires the keys to a fake host, fake editors and hooks that write into the fixture. The keys are
// declared last and therefore destroyed first, while the objects their hooks point at still exist.
struct EditorKeysFixture : ::testing::Test {
    FakeHost ws;
    FakeEditors editors;
    struct Toast {
        std::string text;
        std::uint32_t argb;
        int ms;
    };
    std::vector<Toast> toasts;
    // The hook reads this flag when it is called, so a test can switch measuring on after SetUp.
    bool measuring = false;
    int unitsSent = 0;
    std::unique_ptr<ProgramEditorKeys> keys;

    void SetUp() override
    {
        EditorKeyHooks hooks;
        hooks.toast = [this](const std::string& t, std::uint32_t c, int ms) { toasts.push_back({t, c, ms}); };
        hooks.measuring = [this] { return measuring; };
        hooks.sendMeasureUnits = [this] { ++unitsSent; };
        keys = std::make_unique<ProgramEditorKeys>(ws, editors, std::move(hooks));
        // The starting texts differ from slot to slot, so a key that lands in the wrong editor
        // shows up in the comparison.
        editors.editors[EditorSlot::program1] = parse("P1|");
        editors.editors[EditorSlot::program2] = parse("P2|");
        editors.editors[EditorSlot::mdi1] = parse("M1|");
        editors.editors[EditorSlot::mdi2] = parse("M2|");
    }
};

// The target follows from two values, channel and page: in the table, page 5 leads to the
// channel's MDI text and pages 0, 2 and 3 to its program.
TEST_F(EditorKeysFixture, KeysEditTheActiveChannelsProgramOrItsMdiTextOnTheMdiPage)
{
    struct Case {
        int channel, page;
        EditorSlot target;
    };
    const Case cases[] = {{1, 0, EditorSlot::program1},
                          {2, 2, EditorSlot::program2},
                          {1, 5, EditorSlot::mdi1},
                          {2, 5, EditorSlot::mdi2},
                          {2, 3, EditorSlot::program2}};
    // One object runs through all the cases, so the target has to follow later changes of channel
    // and page, not just the first.
    for (const Case& c : cases) {
        keys->setActiveEditChannel(c.channel);
        keys->setPanelMode(c.page);
        EXPECT_EQ(keys->target(), c.target) << c.channel << "/" << c.page;
    }
    keys->setActiveEditChannel(2);
    keys->setPanelMode(ProgramEditorKeys::kMdiPage);
    keys->onKeyboardKey("X");
    EXPECT_EQ(editors.shown(EditorSlot::mdi2), "M2X|");
    EXPECT_EQ(editors.shown(EditorSlot::program2), "P2|");
    // Choosing the edit channel also switches the host's active channel, which started at 1.
    EXPECT_EQ(ws.channel, 2);
}

// The channel is set to 2 because the host starts on 1: a reset that ignored the switch would be
// logged with the wrong number. The alarm reset carries no channel.
TEST_F(EditorKeysFixture, ResetKeysActOnTheHostsActiveChannelWithTheirToasts)
{
    keys->setActiveEditChannel(2);
    // A copy taken before the keys, compared at the end: reset keys must change neither the text
    // nor the selection of the edited program.
    const EditorText before = editors.read(EditorSlot::program2);
    keys->onKeyboardKey(kResetParts);
    keys->onKeyboardKey(kResetTime);
    keys->onKeyboardKey(kReset);
    EXPECT_EQ(ws.resets, (std::vector<std::string>{"parts 2", "time 2", "alarms"}));

    // An ASSERT, because the lines below index the list and would read past its end if a toast
    // were missing.
    ASSERT_EQ(toasts.size(), 3u);
    EXPECT_EQ(toasts[0].text, "parts 2 reset");
    EXPECT_EQ(toasts[0].argb, 0xFF00BCD4u);
    EXPECT_EQ(toasts[1].text, "time 2 reset");
    EXPECT_EQ(toasts[1].argb, 0xFF00BCD4u);
    EXPECT_EQ(toasts[2].text, "alarms reset");
    EXPECT_EQ(toasts[2].argb, 0xFF4CAF50u);
    for (const Toast& x : toasts)
        EXPECT_EQ(x.ms, 1000);
    EXPECT_EQ(editors.read(EditorSlot::program2), before);
}

TEST_F(EditorKeysFixture, EditSelectsTheWordAtTheCaretAndASecondEditLeavesWordMode)
{
    // The caret at 6 lies inside X40.5, which runs from 4 to 9. The word is therefore searched in
    // both directions from the caret.
    editors.editors[EditorSlot::program1] = parse("G01 X4|0.5 Z-3\nM30");
    keys->onKeyboardKey(kEdit);
    EXPECT_TRUE(keys->wordSelected());
    EXPECT_EQ(keys->selectedWord(), "X40.5");
    EXPECT_EQ(editors.shown(EditorSlot::program1), "G01 [X40.5] Z-3⏎M30");
    // Leaving word mode keeps the text and collapses the selection to its end, offset 9, not back
    // to the caret's old place at 6.
    keys->onKeyboardKey(kEdit);
    EXPECT_FALSE(keys->wordSelected());
    EXPECT_EQ(keys->selectedWord(), "");
    EXPECT_EQ(editors.shown(EditorSlot::program1), "G01 X40.5| Z-3⏎M30");

    // A word ends at a line break as at a space.
    editors.editors[EditorSlot::program1] = parse("Z-3\nM3|0");
    keys->onKeyboardKey(kEdit);
    EXPECT_EQ(keys->selectedWord(), "M30");

    // Between two spaces there is no word.
    keys->onKeyboardKey(kEdit);
    // The edit key just before ended the word mode left on by M30; without it the next press would
    // leave that mode instead of looking for a word here. The caret now has a space on both sides.
    editors.editors[EditorSlot::program1] = parse("G0  | X1");
    keys->onKeyboardKey(kEdit);
    EXPECT_FALSE(keys->wordSelected());
    EXPECT_EQ(editors.shown(EditorSlot::program1), "G0  | X1");
}

TEST_F(EditorKeysFixture, ReplacingTheWordEditsTheProgramWhateverThePageAndEndsWordMode)
{
    editors.editors[EditorSlot::program1] = parse("G01 X4|0 F0.2");
    keys->onKeyboardKey(kEdit);
    // From here typed keys would go to the MDI text, but the replacement still has to reach the
    // program in which the word was selected.
    keys->setPanelMode(ProgramEditorKeys::kMdiPage);
    keys->replaceSelectedWord("X42.5");
    // X40 at 4 to 7 gives way to the longer X42.5, and the caret lands behind the new word, at 9.
    EXPECT_EQ(editors.shown(EditorSlot::program1), "G01 X42.5| F0.2");
    EXPECT_EQ(editors.shown(EditorSlot::mdi1), "M1|");
    EXPECT_FALSE(keys->wordSelected());

    // Without a selection nothing changes, but word mode still ends.
    keys->replaceSelectedWord("Y0");
    // The caret stays collapsed at 9, and Y0 is not inserted there as a typed key would be.
    EXPECT_EQ(editors.shown(EditorSlot::program1), "G01 X42.5| F0.2");
}

// With a selection, both keys remove just the selected range and leave its neighbours alone. "G0[1
// X]5" loses the three characters from 2 to 5 and becomes "G0|5"; a second backspace finds a plain
// caret and takes the 0.
TEST_F(EditorKeysFixture, BackspaceAndDeleteRemoveExactlyTheSelectionAlsoAfterSelectAll)
{
    struct Case {
        const char* name;
        const char* before;
        std::vector<QString> keys;
        const char* after;
    };
    const Case cases[] = {
        {"select all, backspace", "G00 X1\nM30", {kSelectAll, kBackspace}, "|"},
        {"select all, delete", "G00 X1\nM30", {kSelectAll, kDeleteCode}, "|"},
        {"select all on a loaded text, backspace", "G00 X1", {kSelectAll, kBackspace}, "|"},
        {"backspace keeps the character before a selection", "G0[1 X]5", {kBackspace}, "G0|5"},
        {"delete keeps the character after a selection", "G0[1 X]5", {kDeleteCode}, "G0|5"},
        {"a second backspace then takes one more", "G0[1 X]5", {kBackspace, kBackspace}, "G|5"},
    };
    for (const Case& c : cases) {
        editors.editors[EditorSlot::program1] = parse(QString::fromUtf8(c.before));
        for (const QString& key : c.keys)
            keys->onKeyboardKey(key);
        EXPECT_EQ(editors.shown(EditorSlot::program1), QString::fromUtf8(c.after)) << c.name;
    }
}

TEST_F(EditorKeysFixture, OpeningTheKeyboardFocusesTheTargetAndClosingTakesTheFocusAway)
{
    editors.editors[EditorSlot::program1] = parse("G00");  // loaded: no selection
    int redraws = 0;
    // Counts the notifications of the keys: the total of 2 at the end is one for opening and one
    // for closing.
    core::Subscription sub(*keys, [&] { ++redraws; });
    keys->openKeyboard();
    EXPECT_TRUE(keys->keyboardShown());
    EXPECT_EQ(editors.focused, std::optional<EditorSlot>(EditorSlot::program1));
    // Opening puts the caret of a text without a selection at 0, whereas a key pressed on such a
    // text works from its end.
    EXPECT_EQ(editors.shown(EditorSlot::program1), "|G00");
    keys->closeKeyboard();
    EXPECT_FALSE(keys->keyboardShown());
    EXPECT_FALSE(editors.focused);
    EXPECT_EQ(redraws, 2);
}

// The first switch, made while not measuring, must send nothing; the same call with the flag set
// sends the units once.
TEST_F(EditorKeysFixture, ChannelSwitchResendsMeasureUnitsOnlyWhileMeasuring)
{
    keys->setActiveEditChannel(2);
    EXPECT_EQ(unitsSent, 0);
    measuring = true;
    keys->setActiveEditChannel(1);
    EXPECT_EQ(unitsSent, 1);
    EXPECT_EQ(ws.channel, 1);
}

}  // namespace
