/*
 * Checks the picture analysis stage by stage and as a whole, on small pictures built in memory.
 * RGBA pixels become grey, grey becomes an edge map, the map yields peaks of angle and distance,
 * and a peak is cut to the picture's borders as a line. Every buffer is row-major without padding,
 * so pixel (x, y) sits at y * w + x, times four for RGBA. In the hysteresis maps 255 is a strong
 * edge, 128 a weak one and 0 none. The tests share only the helpers below and no state.
 */
#include "app/lathe_wizard/wizard/ImageAnalysis.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace dorvilex::lathe_wizard;

namespace {

std::vector<std::uint8_t> rgba(int w, int h, std::uint8_t grey)
{
    // The fill writes the grey into the alpha bytes as well, so the loop after it puts every
    // fourth byte back to opaque.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4, grey);
    for (std::size_t i = 3; i < out.size(); i += 4)
        out[i] = 255;
    return out;
}

// Leaves alpha alone and checks no bounds: x must stay below w and y below the picture's height.
void setPixel(std::vector<std::uint8_t>& img, int w, int x, int y, std::uint8_t v)
{
    std::uint8_t* p = &img[(static_cast<std::size_t>(y) * w + x) * 4];
    p[0] = p[1] = p[2] = v;
}

// The slow form of hysteresis: passes in row order until one changes nothing.
void passHysteresis(std::vector<std::uint8_t>& e, int w, int h)
{
    bool changed = true;
    while (changed) {
        changed = false;
        for (int y = 1; y + 1 < h; ++y)
            for (int x = 1; x + 1 < w; ++x) {
                std::uint8_t& v = e[static_cast<std::size_t>(y) * w + x];
                if (v != 128)
                    continue;
                // v is a reference into the map, so promoting it to 255 also ends this outer loop.
                // The neighbours always exist, because the scan stays one pixel inside the border.
                for (int dy = -1; dy <= 1 && v == 128; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (e[static_cast<std::size_t>(y + dy) * w + (x + dx)] == 255) {
                            v = 255;
                            changed = true;
                            break;
                        }
            }
    }
    // Weak pixels that no chain of neighbours joins to a strong one are dropped, those on the
    // border included.
    for (std::uint8_t& v : e)
        if (v == 128)
            v = 0;
}

}  // namespace

TEST(ImageAnalysis, GreyIsTheWeightedSumRounded)
{
    // The fourth bytes, 7 and 0, differ from opaque to show that alpha has no part in the sum.
    const std::uint8_t px[] = {255, 0, 0, 7, 0, 255, 0, 7, 0, 0, 255, 7, 10, 20, 30, 0};
    const std::vector<std::uint8_t> g = toGrayscale(px, 4, 1);
    // 76.245, 149.685, 29.07, 18.15 (2.99 + 11.74 + 3.42).
    EXPECT_EQ(g, (std::vector<std::uint8_t>{76, 150, 29, 18}));
}

TEST(ImageAnalysis, UniformBlackAndTinyImages)
{
    // Uniform grey: edges only on the ring one pixel inside the border, and
    // every line found lies along it.
    const int w = 120, h = 80;
    const std::vector<std::uint8_t> grey = rgba(w, h, 200);
    const std::vector<std::uint8_t> edges = detectEdges(toGrayscale(grey.data(), w, h), w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= 1 && y >= 1 && x <= w - 2 && y <= h - 2;
            const bool ring = inside && (x == 1 || x == w - 2 || y == 1 || y == h - 2);
            // Only pixels off the ring are checked; that the ring does give edges shows in the
            // lines found below.
            if (!ring) {
                EXPECT_EQ(edges[static_cast<std::size_t>(y) * w + x], 0) << x << "," << y;
            }
        }
    }
    const ImageAnalysisResult uniform = analyseDrawingImage(grey.data(), w, h);
    ASSERT_TRUE(uniform.success);
    ASSERT_FALSE(uniform.lines.empty());
    for (const DetectedLine& l : uniform.lines) {
        // Both ends must lie within 3 px of each other and of the ring, here row 1 or row 78.
        const bool horizontal
            = std::abs(l.y1 - l.y2) < 3 && (std::abs(l.y1 - 1) < 3 || std::abs(l.y1 - (h - 2)) < 3);
        const bool vertical
            = std::abs(l.x1 - l.x2) < 3 && (std::abs(l.x1 - 1) < 3 || std::abs(l.x1 - (w - 2)) < 3);
        EXPECT_TRUE(horizontal || vertical) << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2;
    }
    const std::vector<std::uint8_t> black = rgba(w, h, 0);
    const ImageAnalysisResult none = analyseDrawingImage(black.data(), w, h);
    ASSERT_TRUE(none.success);
    EXPECT_TRUE(none.lines.empty());
    for (int side = 1; side <= 3; ++side) {
        const std::vector<std::uint8_t> tiny = rgba(side, side, 255);
        const ImageAnalysisResult r = analyseDrawingImage(tiny.data(), side, side);
        EXPECT_TRUE(r.success);
        EXPECT_TRUE(r.lines.empty()) << side;
    }
}

TEST(ImageAnalysis, AHorizontalLineIsFoundAndClippedOnTheSides)
{
    // A dark 3 px band across a white page, rows 49 to 51.
    const int w = 200, h = 100;
    std::vector<std::uint8_t> img = rgba(w, h, 255);
    for (int y = 49; y <= 51; ++y)
        for (int x = 0; x < w; ++x)
            setPixel(img, w, x, y, 0);
    const ImageAnalysisResult r = analyseDrawingImage(img.data(), w, h);
    ASSERT_TRUE(r.success);
    bool found = false;
    // X must match exactly since the ends are cut at the borders, and the right one is w, not w -
    // 1. Y has 3 px of play because the band's edges lie on either side of row 50.
    for (const DetectedLine& l : r.lines)
        if (l.x1 == 0.0 && l.x2 == w && std::abs(l.y1 - 50) < 3 && std::abs(l.y2 - 50) < 3)
            found = true;
    EXPECT_TRUE(found);

    // θ = 90°: the left and right borders only; θ = 0°: top and bottom only.
    // Through the top-left corner: the corner twice, a line of no length. A
    // flat line's Y comes through a sine and a cosine, so it is near, not equal.
    struct Clip {
        const char* what;
        HoughPeak peak;
        DetectedLine ends;
        double yTolerance;
    };
    // A peak is angle, distance from the top-left corner and votes. The expected confidence is
    // votes over 100, held at 1: 120 gives 1.0, 50 gives 0.5.
    const Clip clips[] = {{"flat", {90, 40.0, 120}, {0.0, 40.0, 200.0, 40.0, 1.0}, 1e-9},
                          {"upright", {0, 30.0, 50}, {30.0, 0.0, 30.0, 100.0, 0.5}, 0},
                          {"corner", {45, 0.0, 60}, {0.0, 0.0, 0.0, 0.0, 0.6}, 0}};
    for (const Clip& c : clips) {
        SCOPED_TRACE(c.what);
        const std::optional<DetectedLine> line = clipLineToImage(c.peak, w, h);
        ASSERT_TRUE(line);
        EXPECT_DOUBLE_EQ(line->x1, c.ends.x1);
        EXPECT_DOUBLE_EQ(line->x2, c.ends.x2);
        for (const auto& [got, want] : {std::pair{line->y1, c.ends.y1}, std::pair{line->y2, c.ends.y2}}) {
            if (c.yTolerance > 0)
                EXPECT_NEAR(got, want, c.yTolerance);
            else
                EXPECT_DOUBLE_EQ(got, want);
        }
        EXPECT_DOUBLE_EQ(line->confidence, c.ends.confidence);
    }
    // At 90° a distance of 500 is row 500, below a picture 100 high, so there is no line to
    // return.
    EXPECT_FALSE(clipLineToImage({90, 500.0, 60}, w, h));
}

TEST(ImageAnalysis, AtMostThirtyPeaksStrongestFirst)
{
    // Forty separate horizontal rows of edge pixels, far enough apart that
    // none suppresses another: more than thirty peaks, thirty kept.
    const int w = 300, h = 500;
    std::vector<std::uint8_t> edges(static_cast<std::size_t>(w) * h, 0);
    // Row k lies at y = 10 + 12k and is 100 + 4k pixels long, so each length differs: k = 39 gives
    // y = 478, still inside the height of 500, and 256 pixels.
    for (int k = 0; k < 40; ++k) {
        const int y = 10 + 12 * k;
        for (int x = 0; x < 100 + 4 * k; ++x)
            edges[static_cast<std::size_t>(y) * w + x] = 255;
    }
    const std::vector<HoughPeak> peaks = houghPeaks(edges, w, h);
    ASSERT_EQ(peaks.size(), 30u);
    for (std::size_t i = 1; i < peaks.size(); ++i)
        EXPECT_GE(peaks[i - 1].votes, peaks[i].votes);
    // The longest row (279 pixels, at y = 478) leads.
    EXPECT_EQ(peaks[0].angle, 90);
    // At 90° every pixel of a row votes for the same distance, so the count equals the row's
    // length.
    EXPECT_EQ(peaks[0].votes, 100 + 4 * 39);
}

// The result does not depend on the visiting order: a weak pixel survives exactly when a chain of
// weak neighbours, diagonals included, leads to a strong one. That lets the slow passes serve as
// the reference.
TEST(ImageAnalysis, QueueHysteresisReachesThePassesFixedPoint)
{
    // The fixed seed and plain remainders, instead of a library distribution, give the same maps
    // on every platform, so a failing round can be repeated.
    std::mt19937 rng(12345);
    for (int round = 0; round < 40; ++round) {
        const int w = 5 + static_cast<int>(rng() % 60), h = 5 + static_cast<int>(rng() % 60);
        std::vector<std::uint8_t> map(static_cast<std::size_t>(w) * h, 0);
        const unsigned weakShare = 20 + rng() % 60;
        for (int y = 1; y + 1 < h; ++y)
            for (int x = 1; x + 1 < w; ++x) {
                const unsigned r = rng() % 100;
                // About 3% of the inner pixels are strong and, with weakShare from 20 to 79, some
                // 17% to 76% weak, which covers both sparse and crowded maps. The border stays 0.
                map[static_cast<std::size_t>(y) * w + x] = r < 3 ? 255 : r < weakShare ? 128 : 0;
            }
        // Copied before tracing, because both forms change their map in place.
        std::vector<std::uint8_t> slow = map;
        passHysteresis(slow, w, h);
        traceHysteresis(map, w, h);
        ASSERT_EQ(map, slow) << "round " << round << " " << w << "x" << h;
    }
}

TEST(ImageAnalysis, APictureTooLargeIsRefusedPlainly)
{
    // One pixel stands behind a claimed 8000 by 6000, so reading any further would run past the
    // array.
    const std::uint8_t px[4] = {0, 0, 0, 255};
    // Only the size is looked at before anything is read.
    const ImageAnalysisResult r = analyseDrawingImage(px, 8000, 6000);
    EXPECT_FALSE(r.success);
    EXPECT_NE(r.message.find("48000000 pixels"), std::string::npos) << r.message;
    EXPECT_EQ(r.refusedPixels, 48'000'000);
    // The cap itself passes, one pixel more does not; a grey image the same.
    EXPECT_FALSE(refuseOversize(6000, 4000));
    ASSERT_TRUE(refuseOversize(24'000'001, 1));
    EXPECT_EQ(refuseOversize(24'000'001, 1)->refusedPixels, 24'000'001);
    // Zero refused pixels shows that the missing data is answered ahead of the size, though
    // 48,000,000 is over the cap.
    EXPECT_EQ(analyseGreyImage({}, 8000, 6000).refusedPixels, 0) << "no pixels to look at";
    // 4 by 4 needs 16 grey bytes and only 12 are given.
    EXPECT_FALSE(analyseGreyImage(std::vector<std::uint8_t>(12, 0), 4, 4).success) << "a size that lies";
    EXPECT_FALSE(analyseDrawingImage(nullptr, 10, 10).success);
    // A 1 by 1 picture succeeds in the tiny-image test, so the failure here comes from the
    // callback.
    const ImageAnalysisResult cancelled = analyseDrawingImage(px, 1, 1, [] { return true; });
    EXPECT_FALSE(cancelled.success);
}
