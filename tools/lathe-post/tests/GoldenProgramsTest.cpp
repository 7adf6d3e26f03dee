// The whole program of one drawn part in each dialect, against the text
// kept beside the part: a shaft with a face chamfer, a shoulder with a
// rounded corner and an M20x1.5 thread, from a Ø44 x 80 bar. Each kept
// program was read line by line against the dialect's blocks: the head,
// the set-up, the turning cycle and its contour, the thread cycle and the
// end group. The same part is kept with its comments in Italian, as the
// sub-spindle's program (picked from spindle 1, its own contour numbers
// and work offset, home at the end; PAL, which has no sub-spindle, refuses
// it) and turned on a sliding headstock (the A axis feeding the bar out,
// plain passes instead of the cycles; DIN PLUS, OSP and PAL, which have no
// bar feed, refuse it). A 150 mm part of steps and chamfers is kept on the
// sliding headstock too: three sections of 50 mm, each turned in the
// part's own Z.
#include "app/lathe_cam/post/LatheProfilePost.h"
#include "tests/support/FileText.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dorvilex::lathe_cam {
namespace {

namespace fs = std::filesystem;

TEST(GoldenPrograms, EveryDialectWritesTheKeptProgram)
{
    const fs::path dir = fs::path(testing::sourceRoot().toStdString()) / "tests/cases/lathe_post/golden";
    const struct {
        const char* part;
        const char* kept;  // the folder of the kept programs
        dialects::PostLanguage language;
        std::vector<std::string> refused = {};  // the dialects that cannot write the part
    } cases[] = {
        {"part.json", "", dialects::PostLanguage::english},
        {"part.json", "italian", dialects::PostLanguage::italian},
        {"sub_spindle/part.json", "sub_spindle", dialects::PostLanguage::english, {"pal"}},
        {"sliding_headstock/part.json",
         "sliding_headstock",
         dialects::PostLanguage::english,
         {"heidenhain", "okuma", "pal"}},
        {"sliding_headstock_long/part.json",
         "sliding_headstock_long",
         dialects::PostLanguage::english,
         {"heidenhain", "okuma", "pal"}},
    };
    for (const auto& c : cases) {
        const nlohmann::json part = nlohmann::json::parse(dorvilex::testing::readFileText(dir / c.part));
        for (const char* dialect : {"fanuc", "haas", "siemens", "heidenhain", "okuma", "pal"}) {
            SCOPED_TRACE(std::string(c.kept) + "/" + dialect);
            const auto posted = postLatheProfile(part, nullptr, dialect, {2026, 1, 2}, c.language);
            if (std::find(c.refused.begin(), c.refused.end(), dialect) != c.refused.end()) {
                EXPECT_FALSE(posted);
                EXPECT_FALSE(fs::exists(dir / c.kept / (std::string(dialect) + ".nc")));
                continue;
            }
            ASSERT_TRUE(posted) << posted.error();
            EXPECT_TRUE(posted->warnings.empty());
            const std::string kept
                = dorvilex::testing::readFileText(dir / c.kept / (std::string(dialect) + ".nc"));
            ASSERT_FALSE(kept.empty());
            EXPECT_EQ(posted->text, kept);
        }
    }
}

}  // namespace
}  // namespace dorvilex::lathe_cam
