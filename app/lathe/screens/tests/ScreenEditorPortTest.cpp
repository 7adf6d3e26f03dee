// The editor keys on the screen's real text widgets: selections made right
// to left survive the round trip, a loaded program has no selection until
// the user clicks into it, and the keys reach the MDI text on the MDI page.

#include "app/lathe/screens/ScreenEditorPort.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

using namespace dorvilex::lathe;
using namespace dorvilex::lathe::screens;
using workspace::EditorSlot;
using workspace::EditorText;

namespace {

TEST(ScreenEditorPortTest, SelectionsRoundTripAndALoadedTextHasNone)
{
    QPlainTextEdit p1, p2, m1, m2;
    ScreenEditorPort port(&p1, &p2, &m1, &m2);
    p1.setPlainText("G00 X10\nG01 Z-5");
    EXPECT_EQ(port.read(EditorSlot::program1).base, -1) << "never clicked into: no selection";

    const EditorText backwards{QStringLiteral("G00 X12\nG01 Z-5"), 7, 4};
    port.write(EditorSlot::program1, backwards);
    EXPECT_EQ(port.read(EditorSlot::program1), backwards);
    EXPECT_EQ(p1.textCursor().selectedText(), QStringLiteral("X12"));

    port.forgetSelections();
    EXPECT_EQ(port.read(EditorSlot::program1).extent, -1);

    // The user's click puts the selection back.
    p1.show();
    QApplication::setActiveWindow(&p1);
    p1.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p1.hasFocus(); }, 2000));
    QTextCursor c = p1.textCursor();
    c.setPosition(2);
    p1.setTextCursor(c);
    const EditorText after = port.read(EditorSlot::program1);
    EXPECT_EQ(after.base, 2);
    EXPECT_EQ(after.extent, 2);

    port.write(EditorSlot::mdi2, EditorText{QStringLiteral("M03 S500"), 8, 8});
    EXPECT_EQ(m2.toPlainText(), QStringLiteral("M03 S500"));
    EXPECT_TRUE(p2.toPlainText().isEmpty());
}

}  // namespace
