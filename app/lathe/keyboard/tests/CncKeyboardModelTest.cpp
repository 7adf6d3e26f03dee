// The CNC keyboard's key model on a manual clock: the layout tables, SHIFT
// and case, the codes sent, the held-arrow repeat and the word-edit line.

#include "app/lathe/keyboard/CncKeyboardModel.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dorvilex;
using namespace dorvilex::lathe::keyboard;

namespace {

// The clock and both vectors are declared before kb because the model is built on them; members
// are destroyed in reverse order, so they also outlive it.
struct KeyboardFixture : ::testing::Test {
    core::ManualScheduler clock;
    std::vector<std::string> sent;
    std::vector<QString> submitted;
    CncKeyboardModel kb{clock, [this](const std::string& t) { sent.push_back(t); },
                        [this](const QString& s) { submitted.push_back(s); }};

    // Looks a key up by the label it shows at the moment, so a key that changes its label must be
    // asked for by the new one. The first match in row order wins, which makes "" the blank key at
    // the left of the third row. A miss records a failure and returns a default key, and the test
    // carries on.
    CncKeyDef key(const QString& label) const
    {
        for (const auto& row : kb.layout())
            for (const auto& k : row)
                if (k.label == label)
                    return k;
        ADD_FAILURE() << "no key " << label.toStdString();
        return {};
    }
    // Presses and releases without moving the clock, so no time passes for a timer to fire. The
    // key is fetched once, and both calls get the same definition even if the press changes the
    // layout.
    void tap(const QString& label)
    {
        const CncKeyDef k = key(label);
        kb.pressDown(k);
        kb.pressUp(k);
    }
};

}  // namespace

TEST_F(KeyboardFixture, LayoutRowsAndCornerLabels)
{
    const KeyLayout l = kb.layout();
    // Sized by the model's own constants, so a table with more rows or columns than the layout
    // does not compile.
    const char* const rows[kKeyRows][kKeyColumns] = {
        {"RESET", "O", "N", "G", "P", "7", "8", "9", "ALTER"},
        {"EDT", "X", "Z", "C", "Y", "4", "5", "6", "INSERT"},
        {"", "U", "W", "H", "V", "1", "2", "3", "DELETE"},
        {"/abc", "M", "S", "T", "L", "-", "0", ".", ""},
        {"SHIFT", "I", "K", "R", "F", "/", "EOB", "CAN", ""},
        {"←", "↑", "→", "PgUp", "SEL\nALL", "CUT", "COPY", "PASTE", "C P ↺"},
        {"", "↓", "", "PgDn", "", "", "", "", "T C ↺"},
    };
    for (int r = 0; r < kKeyRows; ++r)
        for (int c = 0; c < kKeyColumns; ++c)
            EXPECT_EQ(l[r][c].label, QString::fromUtf8(rows[r][c])) << r << "," << c;

    const std::pair<const char*, const char*> corners[]
        = {{"O", "("}, {"N", ")"}, {"G", "E"}, {"P", "Q"}, {"X", "A"}, {"Z", "B"}, {"C", "D"},
           {"Y", "?"}, {"U", ","}, {"W", "J"}, {"H", "@"}, {"V", "_"}, {"M", "#"}, {"S", "="},
           {"T", "*"}, {"L", "+"}, {"I", "["}, {"K", "]"}, {"R", "&"}, {"F", "SP"}};
    // The corner label is what SHIFT selects; it is compared as shown, so F has "SP" here although
    // it sends a space.
    for (const auto& [label, corner] : corners)
        EXPECT_EQ(key(label).shiftLabel, QString::fromUtf8(corner)) << label;

    // The key labelled DELETE erases backwards, CAN forwards.
    EXPECT_EQ(key("DELETE").value, "BACKSPACE");
    EXPECT_EQ(key("CAN").value, "DELETE");
    EXPECT_EQ(key("INSERT").value, "\n");
    EXPECT_EQ(key("EOB").value, ";");
    EXPECT_EQ(key("RESET").colour, KeyColour::red);
    EXPECT_EQ(key("PgUp").fontSize, 8);
    EXPECT_EQ(key("←").fontSize, 16);
}

TEST_F(KeyboardFixture, CodesSentForEachKey)
{
    // Control keys send a single control character, while letters, digits and the minus sign send
    // their own label.
    const std::pair<const char*, std::string> cases[] = {
        {"RESET", "\x15"}, {"C P ↺", "\x1b"},    {"T C ↺", "\x1c"}, {"EDT", "\x16"},  {"DELETE", "\x08"},
        {"CAN", "\x7f"},   {"SEL\nALL", "\x01"}, {"CUT", "\x02"},   {"COPY", "\x03"}, {"PASTE", "\x1d"},
        {"PgUp", "\x04"},  {"PgDn", "\x05"},     {"INSERT", "\n"},  {"EOB", ";"},     {"X", "X"},
        {"7", "7"},        {"-", "-"},
    };
    for (const auto& [label, text] : cases) {
        // Emptied for each key, so the size check below proves that one tap sends exactly one
        // string.
        sent.clear();
        tap(label);
        // Must be an ASSERT, because the next line reads the first element.
        ASSERT_EQ(sent.size(), 1u) << label;
        EXPECT_EQ(sent[0], text) << label;
    }
    sent.clear();
    // Outside word edit ALTER neither sends a code nor submits a line, and a blank key is inert.
    tap("ALTER");
    tap("");
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(submitted.empty());
}

TEST_F(KeyboardFixture, ShiftAppliesToOneKeyAndCaseLowersLettersOnly)
{
    // The first O uses up the SHIFT and gives its corner character, so the second is plain again.
    tap("SHIFT");
    tap("O");
    tap("O");
    EXPECT_EQ(sent, (std::vector<std::string>{"(", "O"}));
    EXPECT_FALSE(kb.shiftOn());

    sent.clear();
    tap("SHIFT");
    tap("F");
    EXPECT_EQ(sent, (std::vector<std::string>{" "}));

    // RESET and a blank key leave SHIFT on for the next key.
    sent.clear();
    tap("SHIFT");
    tap("RESET");
    EXPECT_TRUE(kb.shiftOn());
    tap("");
    EXPECT_TRUE(kb.shiftOn());
    tap("G");
    // The E proves that SHIFT survived both keys before it: without it G would have been sent.
    EXPECT_EQ(sent, (std::vector<std::string>{"\x15", "E"}));

    sent.clear();
    tap("/abc");
    EXPECT_TRUE(kb.lowerCase());
    // The key has relabelled itself from "/abc" to "abc", so the old label would no longer be
    // found.
    EXPECT_EQ(key("abc").colour, KeyColour::amber);
    tap("X");
    tap("SHIFT");
    // The corner letter of X is A, and lower case applies after SHIFT, so "a" is sent. The digit
    // and the point pass unchanged.
    tap("X");
    tap("5");
    tap(".");
    EXPECT_EQ(sent, (std::vector<std::string>{"x", "a", "5", "."}));
}

TEST_F(KeyboardFixture, HeldArrowRepeatsAfter480MsThenEvery80)
{
    const CncKeyDef left = key("←");
    kb.arrowDown(left);
    // One code goes out on the press and seven on the timer; the next repeat would fall at 1040
    // ms, past the release.
    clock.advance(core::Milliseconds(1000));
    kb.arrowUp();
    EXPECT_EQ(sent.size(), 8u);  // 0, 480, 560, ... 960 ms
    EXPECT_EQ(sent.front(), "\x11");

    sent.clear();
    kb.arrowDown(left);
    // Released 30 ms before the first repeat is due. The long advance afterwards would show any
    // timer that the release had left running.
    clock.advance(core::Milliseconds(450));
    kb.arrowUp();
    clock.advance(core::Milliseconds(1000));
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_FALSE(kb.pressedValue());
}

TEST_F(KeyboardFixture, PressedValueFlashesFor150Ms)
{
    tap("7");
    EXPECT_EQ(kb.pressedValue(), std::optional<std::string>("7"));
    // Checks both sides of the limit: still lit at 149 ms, dark at exactly 150.
    clock.advance(core::Milliseconds(149));
    EXPECT_TRUE(kb.pressedValue());
    clock.advance(core::Milliseconds(1));
    EXPECT_FALSE(kb.pressedValue());
}

TEST_F(KeyboardFixture, WordEditLine)
{
    // In this mode typed characters go into the edit line and not to the host, which is why sent
    // stays empty below.
    kb.setWordEditMode(true);
    EXPECT_EQ(key("EDT").colour, KeyColour::amber);
    for (const char* k : {"G", "0", "1"})
        tap(k);
    EXPECT_EQ(kb.editLine(), "G01");
    EXPECT_EQ(kb.editCursor(), 3);
    EXPECT_TRUE(sent.empty());

    kb.arrowDown(key("←"));
    kb.arrowUp();
    EXPECT_EQ(kb.editCursor(), 2);
    // With the cursor at 2 in "G01", CAN removes the character after it, the 1, and the cursor
    // stays put.
    tap("CAN");
    EXPECT_EQ(kb.editLine(), "G0");
    // The vertical arrow does not move the cursor in the single line.
    kb.arrowDown(key("↑"));
    kb.arrowUp();
    EXPECT_EQ(kb.editCursor(), 2);
    // ALTER hands the line over and leaves it empty with the cursor at 0, ready for the next word.
    tap("ALTER");
    EXPECT_EQ(submitted, (std::vector<QString>{"G0"}));
    EXPECT_EQ(kb.editLine(), "");
    EXPECT_EQ(kb.editCursor(), 0);

    tap("X");
    tap("DELETE");
    // The second DELETE meets an empty line and must change nothing.
    tap("DELETE");
    tap("SHIFT");
    tap("F");
    // INSERT adds a newline to the line and does not submit it; ALTER does that.
    tap("INSERT");
    EXPECT_EQ(kb.editLine(), " \n");

    // RESET and EDT still reach the host.
    tap("RESET");
    tap("EDT");
    EXPECT_EQ(sent, (std::vector<std::string>{"\x15", "\x16"}));
}

// Selecting a word and letting it go each start an empty line; the modifiers stay.
TEST_F(KeyboardFixture, AChangeOfTheSelectionEmptiesTheEditLine)
{
    kb.setWordEditMode(true);
    tap("G");
    tap("0");
    tap("SHIFT");
    ASSERT_EQ(kb.editLine(), "G0");
    // Setting the mode to the value it already has must not count as a change, or a repeated call
    // would wipe what is being typed.
    kb.setWordEditMode(true);
    EXPECT_EQ(kb.editLine(), "G0") << "no change, nothing cleared";
    kb.setWordEditMode(false);
    EXPECT_EQ(kb.editLine(), "");
    EXPECT_EQ(kb.editCursor(), 0);
    EXPECT_TRUE(kb.shiftOn());
    kb.setWordEditMode(true);
    tap("X");
    // Goes out and back in, so the X typed before must not reappear.
    kb.setWordEditMode(false);
    kb.setWordEditMode(true);
    EXPECT_EQ(kb.editLine(), "");
    EXPECT_EQ(kb.editCursor(), 0);
}

// The clipboard and page keys are not typed into the line as their names.
TEST_F(KeyboardFixture, ClipboardAndPageKeysAreIgnoredInWordEdit)
{
    kb.setWordEditMode(true);
    // One character is typed first, so that an unwanted insertion, deletion or cursor move would
    // show.
    tap("G");
    for (const char* k : {"SEL\nALL", "CUT", "COPY", "PASTE", "PgUp", "PgDn"})
        tap(k);
    EXPECT_EQ(kb.editLine(), "G");
    EXPECT_EQ(kb.editCursor(), 1);
    EXPECT_TRUE(sent.empty());
}

TEST(KeyboardMetrics, KeyHeightFromTheRoom)
{
    // No height and NaN both give the full size, and a large height is capped at it. From 301 to
    // 294 the seven rows lose a pixel each, and at 34 the gap and margin shrink as well. At 100
    // the keys stop at 20 and get no smaller.
    const std::tuple<std::optional<double>, double, double, double> cases[] = {
        {std::nullopt, 45.0, 4.0, 6.0}, {1000.0, 45.0, 4.0, 6.0}, {301.0, 35.0, 4.0, 6.0},
        {294.0, 34.0, 2.0, 4.0},        {100.0, 20.0, 2.0, 4.0},  {std::nan(""), 45.0, 4.0, 6.0},
    };
    for (const auto& [h, key, gap, margin] : cases) {
        const KeyMetrics m = keyMetrics(h);
        EXPECT_DOUBLE_EQ(m.keyHeight, key);
        EXPECT_DOUBLE_EQ(m.rowGap, gap);
        EXPECT_DOUBLE_EQ(m.margin, margin);
    }
}
