// What channel 2 cuts on the part it took over: the sub-spindle's stock
// follows the contour the program writes, arcs included, as the main
// spindle's does.
#include "app/core/base/Log.h"
#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/LatheState.h"
#include "tools/lathe-run/LatheRun.h"
#include "tools/lathe-run/tests/RunChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace dorvilex::lathe {
namespace {

// The two-channel demo hands its Ø50 part to the sub-spindle; channel 2
// faces the second face at Z-1, turns Ø44 and Ø36 with a nearly sharp tool
// of its own, then the shoulder at Z-10 with its outer edge rounded R2 by
// G02 or G03 (centre X40 Z-12).
TEST(SubSpindleCut, AnArcOnChannel2LeavesTheArcOnThePart)
{
    core::ScopedLogSink quiet{[](std::string_view) {}};
    struct Case {
        const char* name;
        const char* round;
    };
    // The same round from the face outward (G03) and back from the
    // cylinder to the face (G02).
    const Case cases[] = {
        {"G03 outward", "G00 X36. Z0.\nG01 Z-10.\nX40.\nG03 X44. Z-12. R2.\nG01 Z-20.\n"},
        {"G02 inward", "G00 X36.\nG01 Z-10.\nG00 X55.\nZ2.\nX44.\nG01 Z-12.\nG02 X40. Z-10. R2.\nG01 X36.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LatheRunOptions options;
        options.prepare = [&c](LatheState& lathe) {
            loadDemo(lathe, true, false);
            const LatheTool* finish = lathe.toolTable.turret(2).toolByNumber(1);
            EXPECT_TRUE(finish);
            if (finish) {
                LatheTool sharp = *finish;
                sharp.toolNumber = 4;
                sharp.noseRadius = 0.01;
                lathe.toolTable.turret(2).addTool(sharp);
            }
            std::string channel2 = lathe.programText(2);
            channel2 = channel2.substr(0, channel2.find("G00 X44. Z0."));
            channel2 += std::string("G00 X55. Z2.\nT0404\nG97 S1500 M104\nG00 X44. Z0.\nG01 Z-20. F0.1\n"
                                    "G00 X55.\nZ2.\n")
                        + c.round + "G00 X100. Z50.\nM105\nM30\n";
            return ChannelTexts{lathe.programText(1), channel2};
        };
        const std::optional<WorkpieceGeometry> handedOver = runs::subSpindlePartAtEnd(options);
        ASSERT_TRUE(handedOver);
        const WorkpieceGeometry& part = *handedOver;
        // Program Z on the part as handed over: the stock's length + Z.
        // The round about (radius 20, Z-12): at angle a from the face,
        // radius 20 + 2 sin a, Z -12 + 2 cos a. Its chord would stand
        // 0.586 inside at 45°.
        const struct {
            double z, radius;
        } expected[] = {
            {-12.0 + 2.0 * std::cos(M_PI / 8), 20.0 + 2.0 * std::sin(M_PI / 8)},  // 22.5°
            {-12.0 + std::sqrt(2.0), 20.0 + std::sqrt(2.0)},  // 45°: 21.414
            {-12.0 + 2.0 * std::cos(3 * M_PI / 8), 20.0 + 2.0 * std::sin(3 * M_PI / 8)},  // 67.5°
            {-5.0, 18.0},
            {-16.0, 22.0},
        };
        for (const auto& e : expected)
            EXPECT_NEAR(part.outerRadiusAt(part.length + e.z), e.radius, 0.02) << "Z" << e.z;
    }
}

}  // namespace
}  // namespace dorvilex::lathe
