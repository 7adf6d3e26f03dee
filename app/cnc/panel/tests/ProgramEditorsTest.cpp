// The panel's reach into the two program editors, and a program file read as text.

#include "app/cnc/panel/ProgramEditors.h"

#include <gtest/gtest.h>

using namespace dorvilex::cnc;

namespace {

// Channel 3 stands for any number without an editor of its own: its text lands in the second
// editor and the first stays as it was.
TEST(ProgramEditors, WritesGoToChannelOneOrElseChannelTwoAndMissingEditorsReadEmpty)
{
    QString one, two;
    const ProgramEditors editors{[&] { return one; }, [&] { return two; }, [&](const QString& t) { one = t; },
                                 [&](const QString& t) { two = t; }};
    editors.write(1, QStringLiteral("G0 X1"));
    editors.write(2, QStringLiteral("G0 X2"));
    EXPECT_EQ(editors.read(1), QStringLiteral("G0 X1"));
    EXPECT_EQ(editors.read(2), QStringLiteral("G0 X2"));
    editors.write(3, QStringLiteral("M30"));
    EXPECT_EQ(two, QStringLiteral("M30"));
    EXPECT_EQ(one, QStringLiteral("G0 X1"));

    // With no functions set, a write must be dropped and a read give an empty text instead of
    // calling an empty std::function, which would throw.
    const ProgramEditors none;
    none.write(1, QStringLiteral("lost"));
    EXPECT_EQ(none.read(1), QString());
}

TEST(ProgramFile, ValidUtf8IsTextAndAnythingElseIsRefused)
{
    EXPECT_EQ(decodeProgramFile(QByteArray("(FLANGIA \xc3\x98 40)\nM30")),
              QStringLiteral("(FLANGIA Ø 40)\nM30"));
    // An empty file is an empty program, not a refusal: an empty optional would not equal
    // QString().
    EXPECT_EQ(decodeProgramFile(QByteArray()), QString());
    // The length counts four characters plus the two bytes FF and FE, which never occur in UTF-8.
    EXPECT_FALSE(decodeProgramFile(QByteArray("G0 X\xff\xfe", 6)));
    EXPECT_FALSE(decodeProgramFile(QByteArray("G0 X\xc3", 5))) << "a character cut short at the end";
    EXPECT_EQ(decodeProgramFile(QByteArray("\xef\xbb\xbfM30")), QStringLiteral("M30"))
        << "the mark of a UTF-8 file";
}

}  // namespace
