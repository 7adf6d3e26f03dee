/*
 * Checks the pure text helpers of the program panel: finding a program's number, building export
 * names, joining two channels for upload, and formatting sizes and dates. The tests compare fixed
 * inputs with exact strings, so a change of spacing, padding or rounding fails here.
 */
#include "app/cnc/panel/ProgramText.h"

#include <gtest/gtest.h>

namespace dorvilex::cnc {
namespace {

TEST(ProgramNumber, FindsTheFirstOWithFourOrMoreDigitsAnywhere)
{
    struct Case {
        const char* text;
        const char* number;  // null: none
    };
    // An O inside a word counts, as in NO4567, and a small o is raised to a capital with its
    // leading zeros kept. O123 fails for having three digits.
    const Case cases[] = {
        {"%\nO1234 (SHAFT)\nG0 X10", "O1234"},
        {"o00012\nM30", "O00012"},
        {"O123 (THREE DIGITS)\nM30", nullptr},
        {"(PROG NO4567)\nG0 X0", "O4567"},
        {"O2222\nO3333", "O2222"},
        {"G0 X20 Z2", nullptr},
    };
    for (const Case& c : cases) {
        const auto number = programNumberOf(QString::fromUtf8(c.text));
        if (c.number) {
            ASSERT_TRUE(number) << c.text;
            EXPECT_EQ(*number, QString::fromUtf8(c.number)) << c.text;
        } else {
            EXPECT_FALSE(number) << c.text;
        }
    }
    // Without a program number the name falls back to the given time value, so the caller supplies
    // the clock.
    EXPECT_EQ(exportBaseName(QStringLiteral("G0 X0"), 1700000000123),
              QStringLiteral("Programma_1700000000123"));
    EXPECT_EQ(exportFileName(QStringLiteral("O1234"), 2), QStringLiteral("O1234_CH2.nc"));
}

TEST(CloudUploadText, JoinsChannelTwoOnlyWhenItHoldsAProgram)
{
    EXPECT_EQ(cloudUploadText(QStringLiteral("G0 X1"), QString()), QStringLiteral("G0 X1"));
    EXPECT_EQ(cloudUploadText(QStringLiteral("G0 X1"), QStringLiteral("G0 X2")),
              QStringLiteral("G0 X1\n\n; === CANALE 2 ===\nG0 X2"));
}

TEST(Formatters, FileSizesAndDates)
{
    // The unit is chosen before rounding: 1048575 is still below 1048576, so it stays in KB and
    // rounds up to 1024.0.
    const std::pair<std::int64_t, const char*> sizes[] = {
        {0, "0B"},       {512, "512B"},         {1023, "1023B"},    {1024, "1.0KB"},
        {1536, "1.5KB"}, {1048575, "1024.0KB"}, {1048576, "1.0MB"},
    };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(formatFileSize(bytes), QString::fromUtf8(text)) << bytes;

    const QDateTime march(QDate(2025, 3, 5), QTime(9, 7));
    // The cloud form pads the hour to two digits, the project form below doesn't; neither pads day
    // or month.
    EXPECT_EQ(formatCloudDate(march), QStringLiteral("5/3/2025 09:07"));
    EXPECT_EQ(formatCloudDate(QDateTime(QDate(2025, 12, 31), QTime(23, 59))),
              QStringLiteral("31/12/2025 23:59"));
    EXPECT_EQ(formatProjectDate(march), QStringLiteral("5/3/2025 9:07"));
}

}  // namespace
}  // namespace dorvilex::cnc
