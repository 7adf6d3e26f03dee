// The saved-programs page's entry line.

#include "app/cnc/panel/SavedPrograms.h"

#include <gtest/gtest.h>

using namespace dorvilex::cnc;

namespace {

TEST(SavedPrograms, EntryLineKeepsTheNameAsItIs)
{
    // The name holds %1 on purpose: a chain of QString::arg calls would take it for a placeholder
    // and put the date there. Index 2 prints as 3.
    const SavedProgramEntry e{"Flangia %1", QDateTime(QDate(2024, 3, 5), QTime(9, 7))};
    EXPECT_EQ(savedProgramLine(2, e), QStringLiteral("3. Flangia %1  5/3/2024 9:07"));
    EXPECT_EQ(savedProgramLine(0, {"P", QDateTime(QDate(2025, 12, 31), QTime(23, 59))}),
              QStringLiteral("1. P  31/12/2025 23:59"));
}

}  // namespace
