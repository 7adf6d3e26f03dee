// The per-load indexes the dialect engines look labels and subprograms up in.
#include "app/dialects/engines/LoadIndex.h"

#include <gtest/gtest.h>

#include <span>
#include <string_view>
#include <vector>

namespace dorvilex::dialects {
namespace {

// A program's lines are rebuilt into the index when a new program is loaded,
// when other lines are handed in (another buffer, or the same one shorter),
// and after an engine reset; never for the same lines of the same load.
TEST(LinesIndex, RebuildsOnlyForANewLoadOtherLinesOrAReset)
{
    struct Counted {
        int builds = 0;
        std::size_t lines = 0;
    };
    const std::vector<std::string_view> program = {"N10 G0 X1", "N20 G0 X2"};
    const std::vector<std::string_view> copy = program;
    const std::span<const std::string_view> whole(program);
    const std::span<const std::string_view> other(copy);
    const struct {
        std::span<const std::string_view> lines;
        unsigned generation;
        bool invalidate;
        int builds;  // in all, after the look-up
    } steps[] = {
        {whole, 0, false, 1},         {whole, 0, false, 1},          {whole, 1, false, 2},
        {other, 1, false, 3},         {other.first(1), 1, false, 4}, {other.first(1), 1, false, 4},
        {other.first(1), 1, true, 5},
    };
    LinesIndex<Counted> index;
    int at = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(at++);
        if (step.invalidate)
            index.invalidate();
        const Counted& built
            = index.of(step.lines, step.generation, [](Counted& c, std::span<const std::string_view> lines) {
                  ++c.builds;
                  c.lines = lines.size();
              });
        // One object throughout: a rebuild refills it in place.
        EXPECT_EQ(built.builds, step.builds);
        EXPECT_EQ(built.lines, step.lines.size());
    }
}

}  // namespace
}  // namespace dorvilex::dialects
