// The CNC keyboard's keys on an editor, as a table: (text with its
// selection, key) gives (text with its selection).

#include "app/milling/workspace/EditorKeys.h"

#include <gtest/gtest.h>

namespace dorvilex::milling {
namespace {

// "G01 [X10] Y5": brackets mark the selection, "|" a caret.
EditorText parse(const char* marked)
{
    // A caret mark wins over brackets. With neither, base and extent keep the values EditorText
    // starts with, which is how the last test gets an editor without a placed caret.
    QString s = QString::fromUtf8(marked);
    EditorText e;
    if (const int c = static_cast<int>(s.indexOf(QLatin1Char('|'))); c >= 0) {
        s.remove(c, 1);
        e.base = e.extent = c;
    } else if (const int a = static_cast<int>(s.indexOf(QLatin1Char('['))); a >= 0) {
        // The opening bracket goes first, so the closing one is found at its place in the clean
        // text: "G01 [X10] Y5" gives base 4 and extent 7, which is exactly X10.
        s.remove(a, 1);
        const int b = static_cast<int>(s.indexOf(QLatin1Char(']')));
        s.remove(b, 1);
        e.base = a;
        e.extent = b;
    }
    e.text = s;
    return e;
}

TEST(EditorKeys, EachKeyOnTheTextAndItsSelection)
{
    const QString bs(QChar(0x08)), del(QChar(0x7F)), all(QChar(0x01)), up(QChar(0x13)), down(QChar(0x14)),
        left(QChar(0x11)), right(QChar(0x12));
    // Up from column 4 of "G1 X5" lands at the end of the shorter "G0". Down from column 1 lands
    // at the start of the next line. On the first or last line these keys leave the caret alone,
    // as left and right do at the ends of the text.
    const struct {
        const char* before;
        QString key;
        const char* after;
    } cases[] = {
        {"G01 X1|0", bs, "G01 X|0"},
        {"|G01", bs, "|G01"},
        {"G01 [X10] Y5", bs, "G01 | Y5"},
        {"G01 [X10] Y5", del, "G01 | Y5"},
        {"G0|1", del, "G0|"},
        {"G01|", del, "G01|"},
        {"[G01 X10]", bs, "|"},
        {"[G01 X10]", del, "|"},
        {"G01 [X10] Y5", QStringLiteral("Z"), "G01 Z| Y5"},
        {"G0|", QStringLiteral("1"), "G01|"},
        {"G01|", all, "[G01]"},
        {"G0\nG1 X|5", up, "G0|\nG1 X5"},
        {"G0 |X\nG1", up, "G0 |X\nG1"},
        {"G|0\nG1", down, "G0\n|G1"},
        {"G0\nG|1", down, "G0\nG|1"},
        {"|G0", left, "|G0"},
        {"G0|", right, "G0|"},
    };
    for (const auto& c : cases) {
        const EditorText after = applyMillingEditorKey(parse(c.before), c.key).editor;
        EXPECT_EQ(after, parse(c.after))
            << c.before << " + " << c.key.toStdString() << " → " << after.text.toStdString() << " "
            << after.base << ".." << after.extent;
    }
}

TEST(EditorKeys, AnEditorWithoutACaretTypesAtTheEndAndCopyCutGoToTheClipboard)
{
    // A base and extent of -1 mean that no caret was placed, so the key is typed after the last
    // character.
    EditorText none{QStringLiteral("G01"), -1, -1};
    EXPECT_EQ(applyMillingEditorKey(none, QStringLiteral("X")).editor, parse("G01X|"));
    const EditorKeyResult cut = applyMillingEditorKey(parse("G01 [X10]"), QString(QChar(0x02)));
    EXPECT_EQ(cut.clipboard, QStringLiteral("X10"));
    EXPECT_EQ(cut.editor, parse("G01 |"));
    // Copying without a selection yields no clipboard text at all, so the caller has nothing to
    // overwrite the clipboard with.
    EXPECT_FALSE(applyMillingEditorKey(parse("G01|"), QString(QChar(0x03))).clipboard);
    // Paste is only reported through the flag; the text and its selection come back unchanged and
    // the insertion is left to the caller.
    EXPECT_TRUE(applyMillingEditorKey(parse("G01|"), QString(QChar(0x1D))).paste);
    EXPECT_EQ(applyMillingEditorKey(parse("G01 [X10]"), QString(QChar(0x1D))).editor, parse("G01 [X10]"));
}

// Keys the mill types as text: a longer key named like an arrow, and the
// page and reset codes its keyboard does not use for moves.
TEST(EditorKeys, OtherKeysAreTypedOverTheSelection)
{
    EXPECT_EQ(applyMillingEditorKey(parse("G0|1"), QStringLiteral("UP")).editor, parse("G0UP|1"));
    EXPECT_EQ(applyMillingEditorKey(parse("[G01]"), QStringLiteral("DELETE")).editor, parse("DELETE|"));
    const QString pageUp(QChar(0x04));
    EXPECT_EQ(applyMillingEditorKey(parse("G|1"), pageUp).editor.text, QStringLiteral("G") + pageUp + "1");
    // An empty key types nothing but still leaves the caret at the end of the text.
    EXPECT_EQ(applyMillingEditorKey(parse("G01"), QString()).editor, parse("G01|"));
}

}  // namespace
}  // namespace dorvilex::milling
