#include "app/lathe_cad/drawing/PostProfile.h"
#include "app/lathe_cad/drawing/LatheDrawing.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe_cad {
namespace {

using cad::ContourSegmentType;

ContourSegment line(double x0, double z0, double x1, double z1)
{
    ContourSegment s;
    s.startX = x0;
    s.startZ = z0;
    s.endX = x1;
    s.endZ = z1;
    return s;
}

ContourSegment arc(double x0, double z0, double x1, double z1, double cx, double cz, bool clockwise)
{
    ContourSegment s = line(x0, z0, x1, z1);
    s.type = ContourSegmentType::arc;
    s.centerX = cx;
    s.centerZ = cz;
    s.radius = 2.0;
    s.clockwise = clockwise;
    return s;
}

struct Expected {
    double x0, z0, x1, z1;
};

void expectProfile(const std::vector<ContourSegment>& got, const std::vector<Expected>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].startX, want[i].x0, 1e-6);
        EXPECT_NEAR(got[i].startZ, want[i].z0, 1e-6);
        EXPECT_NEAR(got[i].endX, want[i].x1, 1e-6);
        EXPECT_NEAR(got[i].endZ, want[i].z1, 1e-6);
    }
}

TEST(PostProfile, TheSampleShaftGivesItsOuterHalfProfileFromTheFrontFace)
{
    LatheDrawing drawing{30, 58};
    drawing.updateViewport({800, 500});
    drawing.loadSample("sample");
    const PostProfile post = postProfileFromContour(drawing.buildContourSegments().segments);
    // The thread's end face at drawing Z 56 is Z 0; the centre line, both end
    // faces and the thread's crest line drawn over the Ø20 line are gone.
    EXPECT_NEAR(post.zShift, -56.0, 1e-6);
    expectProfile(post.segments, {{20, 0, 20, -14},
                                  {20, -14, 12, -14},
                                  {12, -14, 12, -18},
                                  {12, -18, 20, -18},
                                  {20, -18, 20, -36},
                                  {20, -36, 28, -36},
                                  {28, -36, 28, -56}});
}

TEST(PostProfile, SegmentsDrawnAnyWayRoundAreChainedFromTheFront)
{
    // A Ø10 pin with a chamfer and an R2 rounding up to Ø14, drawn from the
    // chuck out, some pieces backwards, closed to the axis on both faces.
    const std::vector<ContourSegment> drawn = {
        line(0, -30, 0, 2),  // centre line
        line(14, -30, 0, -30),  // back face
        line(14, -30, 14, -20), arc(14, -20, 10, -18, 10, -20, true),
        line(10, -1, 10, -18),  line(10, -1, 8, 0),  // chamfer, backwards
        line(8, 0, 0, 0),  // front face
        line(10, -18, 10, -1),  // drawn twice
    };
    const PostProfile post = postProfileFromContour(drawn);
    EXPECT_NEAR(post.zShift, 0.0, 1e-9);
    expectProfile(post.segments, {{8, 0, 10, -1}, {10, -1, 10, -18}, {10, -18, 14, -20}, {14, -20, 14, -30}});
    // The rounding, now run from the front, turns the other way about the
    // same centre.
    ASSERT_EQ(post.segments[2].type, ContourSegmentType::arc);
    EXPECT_EQ(post.segments[2].clockwise, std::optional<bool>(false));
    EXPECT_NEAR(*post.segments[2].centerX, 10.0, 1e-9);
    EXPECT_NEAR(*post.segments[2].centerZ, -20.0, 1e-9);
}

TEST(PostProfile, TwoArcsBetweenTheSamePointsAboutOtherCentresBothStay)
{
    const std::vector<ContourSegment> drawn = {
        arc(10, 0, 10, -4, 10, -2, true),
        arc(10, 0, 10, -4, 14, -2, true),
    };
    EXPECT_EQ(postProfileFromContour(drawn).segments.size(), 2u);
    EXPECT_TRUE(postProfileFromContour({line(0, 0, 0, 50), line(0, 50, 20, 50)}).segments.empty());
}

}  // namespace
}  // namespace dorvilex::lathe_cad
