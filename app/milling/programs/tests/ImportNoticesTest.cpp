/*
 * Pins the notice shown after a DXF import against a table of read and imported counts, where an
 * absent count and a zero must give the same notice.
 */
#include "app/milling/programs/ImportNotices.h"

#include <gtest/gtest.h>

using namespace dorvilex::milling;

TEST(DxfImportNotice, AFileWithoutEntitiesSaysSoAndNeverMentionsTheEditor)
{
    struct Case {
        std::optional<int> read;
        std::optional<int> imported;
        const char* key;
        const char* text;
        // The failure stays 3000 ms when nothing was read, but 2000 ms when entities were read and
        // none imported.
        int durationMs;
        bool success;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, "fresa.mm_dxfNoEntities", "", 3000, false},  // no text
        {0, std::nullopt, "fresa.mm_dxfNoEntities", "", 3000, false},
        {4, 0, "fresa.mm_dxfNoEntities", "", 2000, false},  // the sketch took none
        {4, std::nullopt, "fresa.mm_dxfNoEntities", "", 2000, false},
        {4, 3, "", "3", 2000, true},
    };
    for (const Case& c : cases) {
        const ImportNotice n = dxfImportNotice(c.read, c.imported);
        EXPECT_EQ(n.key, QString::fromLatin1(c.key));
        EXPECT_EQ(n.text, QString::fromLatin1(c.text));
        EXPECT_EQ(n.durationMs, c.durationMs);
        EXPECT_EQ(n.success, c.success);
        // Holds for every row, whatever key the table expects.
        EXPECT_NE(n.key, QStringLiteral("fresa.mm_noProgramInEdit"));
    }
}
