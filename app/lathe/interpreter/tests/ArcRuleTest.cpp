// One arc rule for everything that writes or runs lathe arcs: G03 sweeps
// from +Z toward +X (counter-clockwise seen from +Y, as ISO has it), G02 the
// other way. Each writer of lathe arcs adds its row to kWriters: the engine
// runs what it writes and the arc must pass where the drawing has it.
#include "app/dialects/engines/DinPlusTranslation.h"
#include "app/dialects/engines/OspTranslation.h"
#include "app/dialects/engines/PalTranslation.h"
#include "app/dialects/engines/SinumerikTranslation.h"
#include "app/dialects/tokenizers/SinumerikContour.h"
#include "app/lathe/interpreter/tests/EngineFixture.h"

#include <cmath>
#include <functional>

namespace dorvilex::lathe::testing {
namespace {

using dialects::SinumerikContourElement;

struct Corner {
    const char* name;
    // Where the tool stands before the arc (X as a diameter).
    double startX, startZ;
    double endX, endZ;
    // A point half-way along the arc, worked out on paper.
    double midX, midZ;
};

// The convex corner from a face up to a diameter, R5 about X30 Z-5: half-way
// it bulges outward, to X30 + 10 cos 45° = 37.071, Z-5 + 5 sin 45° = -1.464.
constexpr Corner kConvex{"convex face-to-diameter corner", 30, 0, 40, -5, 37.0711, -1.4645};
// The concave fillet from a diameter up a shoulder, R2 about X34 Z-8:
// half-way at X34 - 4 cos 45° = 31.172, Z-8 - 2 sin 45° = -9.414.
constexpr Corner kConcave{"concave diameter-to-shoulder fillet", 30, -8, 34, -10, 31.1716, -9.4142};

SinumerikContourElement point(double x, double z, int motion = 1)
{
    SinumerikContourElement e;
    e.motion = motion;
    e.x = x;
    e.z = z;
    return e;
}

std::string contourArc(const std::vector<SinumerikContourElement>& elements)
{
    const auto segments = dialects::resolveSinumerikContour(elements);
    EXPECT_TRUE(segments.ok());
    for (const auto& segment : *segments)
        if (segment.arc)
            return dialects::formatContourSegment(segment);
    ADD_FAILURE() << "no arc in the contour";
    return {};
}

// The one ISO line a dialect engine writes for one of its arc lines.
std::string only(const core::Result<dialects::IsoLines, dialects::FormatError>& lines)
{
    EXPECT_TRUE(lines.ok()) << (lines.ok() ? "" : lines.error().message);
    EXPECT_TRUE(lines.ok() && lines->size() == 1);
    return lines.ok() && !lines->empty() ? lines->back() : std::string();
}

std::string siemensArc(const char* line)
{
    dialects::VariableMap r;
    dialects::SinumerikModalState modal;
    return only(dialects::translateSinumerikBlock(dialects::SinumerikTokenizer().tokenize(line), modal,
                                                  dialects::DialectVariables(r), 0.0));
}

std::string ospArc(const char* line)
{
    dialects::VariableMap v;
    dialects::OspModalState modal;
    return only(dialects::translateOspBlock(dialects::OspTokenizer().tokenize(line), modal,
                                            dialects::OspExpression(dialects::DialectVariables(v))));
}

std::string palArc(const char* line)
{
    dialects::PalModalState modal;
    return only(dialects::translatePalBlock(dialects::PalTokenizer().tokenize(line), modal, 0.2));
}

// A DIN PLUS finished-part contour: the start point, then the arc by centre.
std::string dinPlusContourArc(const char* start, const char* arc)
{
    const dialects::DinPlusTokenizer tokenizer;
    dialects::DinPlusContourStore store{{1, tokenizer.tokenize(start)}, {2, tokenizer.tokenize(arc)}};
    const auto profile = dialects::readDinPlusProfile(tokenizer.tokenize("G890 NS1 NE2"), store, {});
    EXPECT_TRUE(profile.ok());
    return profile.ok() && !profile->blocks.empty() ? profile->blocks.back().raw : std::string();
}

struct WriterRow {
    const char* name;
    std::function<std::string(bool convex)> arc;
};

const WriterRow kWriters[] = {
    {"ISO by radius", [](bool convex) { return std::string(convex ? "G3 X40 Z-5 R5" : "G2 X34 Z-10 R2"); }},
    {"ISO by centre",
     [](bool convex) { return std::string(convex ? "G3 X40 Z-5 I0 K-5" : "G2 X34 Z-10 I2 K0"); }},
    {"Siemens contour corner round",
     [](bool convex) {
         SinumerikContourElement corner = convex ? point(40, 0) : point(30, -10);
         corner.rnd = convex ? 5.0 : 2.0;
         return convex ? contourArc({point(20, 0), corner, point(40, -20)})
                       : contourArc({point(30, 0), corner, point(50, -10)});
     }},
    {"Siemens contour arc by centre",
     [](bool convex) {
         SinumerikContourElement arc = convex ? point(40, -5, 3) : point(34, -10, 2);
         arc.i = convex ? 0.0 : 2.0;  // I in radius, as the contour reads it
         arc.k = convex ? -5.0 : 0.0;
         return contourArc({convex ? point(30, 0) : point(30, -8), arc});
     }},
    {"Siemens engine by CR",
     [](bool convex) { return siemensArc(convex ? "G3 X40 Z-5 CR=5" : "G2 X34 Z-10 CR=2"); }},
    {"OSP engine by L", [](bool convex) { return ospArc(convex ? "G03 X40 Z-5 L5" : "G02 X34 Z-10 L2"); }},
    {"PAL engine by R", [](bool convex) { return palArc(convex ? "G3 XA40 ZA-5 R5" : "G2 XA34 ZA-10 R2"); }},
    {"DIN PLUS contour arc by centre",
     [](bool convex) {
         return convex ? dinPlusContourArc("N1 G1 X30 Z0", "N2 G3 X40 Z-5 I0 K-5")
                       : dinPlusContourArc("N1 G1 X30 Z-8", "N2 G2 X34 Z-10 I2 K0");
     }},
};

class ArcRule : public EngineFixture {
protected:
    void runArc(const std::string& block, const Corner& corner)
    {
        machine.carrier = {corner.startX / 2.0, 0.0, corner.startZ};
        machine.moves.clear();
        ASSERT_NE(run(block), -1) << block;
        ASSERT_FALSE(machine.moves.empty()) << block;
        const EnginePoint end = machine.moves.back().target;
        EXPECT_NEAR(2.0 * end.x, corner.endX, 1e-9) << block;
        EXPECT_NEAR(end.z, corner.endZ, 1e-9) << block;
        // The arc's points pass through the drawn half-way point.
        double nearest = 1e9;
        for (const auto& move : machine.moves)
            nearest = std::min(nearest,
                               std::hypot(2.0 * move.target.x - corner.midX, move.target.z - corner.midZ));
        EXPECT_LT(nearest, 0.01) << block << " does not pass X" << corner.midX << " Z" << corner.midZ;
    }
};

TEST_F(ArcRule, EveryWriterAndTheEngineAgree)
{
    for (const WriterRow& writer : kWriters) {
        for (const bool convex : {true, false}) {
            const Corner& corner = convex ? kConvex : kConcave;
            SCOPED_TRACE(std::string(writer.name) + ", " + corner.name);
            const std::string block = writer.arc(convex);
            EXPECT_EQ(block.substr(0, 2) == "G3" || block.substr(0, 3) == "G03", convex) << block;
            runArc(block + " F0.2", corner);
        }
    }
}

}  // namespace
}  // namespace dorvilex::lathe::testing
