/*
 * Runs program files through the milling engine line by line and checks where the tool ends and
 * the box its path covers against a table of reference figures. Each program gets a new machine
 * and a look-ahead over its lines, and both are told the current line before it is stepped. After
 * a step its queued pieces are folded into the box and cleared, so that the next step's pieces
 * stand alone.
 */
#include "app/milling/interpreter/tests/MillingFixture.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace dorvilex::milling::testing {
namespace {

// Plain ISO programs of ours, run here and through LinuxCNC's rs274 (with
// the tool in the spindle and D10 as its diameter); the figures are rs274's
// canonical moves with the arcs sampled. The path starts at the end of the
// first move, in work coordinates.
struct Expected {
    const char* file;
    cnc::Point3 end;
    double minX, maxX, minY, maxY, minZ, maxZ;
};

// A file that cannot be opened gives an empty list, which the test's check for lines turns into a
// failure.
std::vector<std::string> programLines(const std::string& name)
{
    std::ifstream in(dorvilex::testing::sourceRoot().toStdString() + "/app/milling/interpreter/tests/data/"
                     + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(ProgramComparison, EndsAndExtentsAgreeWithLinuxCncRs274)
{
    const Expected cases[] = {
        {"facing.nc", {130, 80, 50}, -30, 130, 0, 80, -1, 50},
        {"contour.nc", {-20, 20, 30}, -20, 65, -20, 45, -2, 30},
        {"pocket.nc", {30, 20, 30}, 5, 65, 5, 45, -3, 30},
        {"helix.nc", {35, 20, 20}, 30, 40, 15, 25, -3, 20},
        {"boltcircle.nc", {0, 0, 30}, -30, 30, -30, 30, -12, 30},
        {"planes.nc", {20, 0, 30}, 0, 20, -1, 11, 7.3166, 30},
        {"incremental.nc", {60, 20, 30}, 0, 60, -0.5, 20, -2, 30},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<std::string> lines = programLines(c.file);
        ASSERT_FALSE(lines.empty());
        MillingRun run;
        LinesLookAhead lookAhead(lines);
        // Read once, before the program runs: the extents are measured from this offset whatever
        // the program selects later.
        const cnc::Point3 zero = run.machine.offsets[0];
        bool started = false;
        // Minimum and maximum alternate, X in slots 0 and 1, Y in 2 and 3, Z in 4 and 5. They
        // start inverted so that the first point sets both.
        double ext[6] = {1e300, -1e300, 1e300, -1e300, 1e300, -1e300};
        auto include = [&](double x, double y, double z) {
            const double w[3] = {x - zero.x, y - zero.y, z - zero.z};
            for (int axis = 0; axis < 3; ++axis) {
                ext[2 * axis] = std::min(ext[2 * axis], w[axis]);
                ext[2 * axis + 1] = std::max(ext[2 * axis + 1], w[axis]);
            }
        };
        for (std::size_t index = 0; index < lines.size(); ++index) {
            lookAhead.setCurrent(index);
            run.modal.lineIndex = static_cast<int>(index);
            const MillingInterpreterResult result = run.step(lines[index], &lookAhead);
            if (!run.modal.pendingMotions.empty()) {
                // The pieces of the first move would bring the approach from the machine's
                // starting place into the box, so that move adds only its end.
                if (started) {
                    for (const auto& piece : run.modal.pendingMotions)
                        include(piece.x, piece.y, piece.z);
                }
                started = true;
                include(run.machine.position.x, run.machine.position.y, run.machine.position.z);
                run.modal.pendingMotions.clear();
            }
            // Tested after the pieces are taken, so that motion queued by a stopping block still
            // counts.
            if (result == MillingInterpreterResult::shouldStop)
                break;
        }
        // The message is built only when the check fails, so front() is not reached on an empty
        // list.
        EXPECT_TRUE(run.machine.alarms.empty()) << run.machine.alarms.front().messageKey;
        EXPECT_TRUE(run.modal.programEnd);
        const cnc::Point3 end = run.work();
        EXPECT_NEAR(end.x, c.end.x, 0.01);
        EXPECT_NEAR(end.y, c.end.y, 0.01);
        EXPECT_NEAR(end.z, c.end.z, 0.01);
        const double expected[6] = {c.minX, c.maxX, c.minY, c.maxY, c.minZ, c.maxZ};
        for (int index = 0; index < 6; ++index)
            EXPECT_NEAR(ext[index], expected[index], 0.05) << "extent " << index;
    }
}

}  // namespace
}  // namespace dorvilex::milling::testing
