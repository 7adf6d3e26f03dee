/*
 * Runs the whole slicer on small boxes and checks the result and the G-code text: refusals, layer
 * counts, placement, union of shells, skins, worker agreement, cancelling and progress. The
 * helpers turn a refusal into its code and the text into filament per layer, so that tables of
 * cases can be compared directly. Many expected numbers rest on the default settings, such as 0.3
 * mm layers, and change with them.
 */
#include "app/printer/slicer/Slicer.h"
#include "app/printer/slicer/tests/BoxMesh.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace dorvilex::printer {
namespace {

using testing::addBox;
using testing::box;

// Returns an empty string when the slice succeeds. Only SlicerException is caught, so any other
// exception fails the test.
std::string sliceError(const SlicerSettings& settings, const Mesh& mesh)
{
    try {
        Slicer(settings).slice(mesh, "m");
    } catch (const SlicerException& e) {
        return e.code();
    }
    return "";
}

// Filament pushed in each layer, read back from the program's E words.
std::vector<double> filamentPerLayer(const std::string& gcode)
{
    // Adds up the E words as amounts per move, not as a running total. Moves before the first
    // layer mark are left out, and each line starting with G1 X is expected to carry an E word.
    std::vector<double> layers;
    std::istringstream in(gcode);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(";LAYER:", 0) == 0)
            layers.push_back(0.0);
        else if (line.rfind("G1 X", 0) == 0 && !layers.empty())
            layers.back() += std::stod(line.substr(line.find(" E") + 2));
    }
    return layers;
}

TEST(Slicer, RefusesEmptyAndOversizedPartsAfterScaling)
{
    SlicerSettings settings;
    settings.bedX = 100.0;
    SlicerSettings half = settings;
    half.scalePct = 50.0;
    // The limits are inclusive, so 100 mm fits a 100 mm bed. The 0.14 mm part rounds to no layer,
    // is raised to one, and is then missed by that layer's plane at 0.15 mm, which leaves nothing
    // to extrude.
    const struct {
        const char* name;
        SlicerSettings settings;
        Mesh mesh;
        const char* error;
    } cases[] = {
        {"no triangles", settings, {}, "empty"},
        {"as wide as the bed", settings, box(0, 0, 0, 100, 10, 5), ""},
        {"0.01 mm wider", settings, box(0, 0, 0, 100.01, 10, 5), "tooBig"},
        {"twice the bed at 50 %", half, box(0, 0, 0, 200, 10, 5), ""},
        {"taller than max Z", settings, box(0, 0, 0, 10, 10, 900.5), "tooBig"},
        {"a corner not a number", settings, box(0, 0, 0, 10, 10, std::nan("")), "tooBig"},
        {"a corner at infinity", settings, box(0, 0, 0, 10, 10, HUGE_VAL), "tooBig"},
        // Nothing to print is an error, not an empty success.
        {"flat", settings, box(0, 0, 0, 10, 10, 0), "empty"},
        {"thinner than half a layer", settings, box(0, 0, 0, 10, 10, 0.14), "empty"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sliceError(c.settings, c.mesh), c.error) << c.name;
    EXPECT_EQ(SlicerException("tooBig").toString(), "SlicerException(tooBig)");
}

TEST(Slicer, LayerCountRoundsHeightAndNeverPassesMaxZ)
{
    SlicerSettings settings;
    // Heights are divided by 0.3: 10 gives 33.3 and so 33 layers ending at 9.9, while 0.16 gives
    // 0.53 and so one layer, taller than the part.
    const struct {
        double height, maxZ;
        int layers;
        double lastZ;
    } cases[] = {{10.0, 900.0, 33, 9.9},
                 {20.0, 900.0, 67, 20.1},
                 {0.16, 900.0, 1, 0.3},
                 // 66.7 rounds to 67 layers, whose top 20.1 would pass a 20 mm travel.
                 {20.0, 20.0, 66, 19.8}};
    for (const auto& c : cases) {
        settings.maxZ = c.maxZ;
        const SliceResult result = Slicer(settings).slice(box(0, 0, 0, 20, 20, c.height), "m");
        EXPECT_EQ(result.layers, c.layers) << c.height;
        std::ostringstream last;
        last << ";LAYER:" << c.layers - 1 << "\nG1 Z" << formatGcodeNumber(c.lastZ) << " F600\n";
        EXPECT_NE(result.gcode.find(last.str()), std::string::npos) << c.height;
        // Layers are numbered from 0, so a mark bearing the count itself would be one layer too
        // many.
        EXPECT_EQ(result.gcode.find(";LAYER:" + std::to_string(c.layers) + "\n"), std::string::npos);
        // The closing lift is 10 mm but stops at the height limit: from 20.1 it reaches 30.1, and
        // from 19.8 under a 20 mm limit only 20.
        EXPECT_NE(
            result.gcode.find("G1 Z" + formatGcodeNumber(std::min(c.maxZ, c.lastZ + 10.0)) + " F600\nG0 X0"),
            std::string::npos)
            << c.height;
        EXPECT_EQ(result.lines,
                  static_cast<int>(std::count(result.gcode.begin(), result.gcode.end(), '\n')) + 1);
    }
}

TEST(Slicer, AWorkerJobCarriesTheSettingsAsTheirJsonMap)
{
    // The perimeter count is given as 1.0, a floating-point number, and must still come out as a
    // whole one. At 0.5 mm a layer, 10 mm makes 20 layers.
    SliceJob job{box(0, 0, 0, 10, 10, 10), {{"layerHeight", 0.5}, {"perimeters", 1.0}}, "job"};
    const SliceResult result = runSliceJob(job);
    EXPECT_EQ(result.layers, 20);
    EXPECT_NE(result.gcode.find("; model: job\n"), std::string::npos);
    EXPECT_NE(result.gcode.find("1 perimeters"), std::string::npos);
}

TEST(Slicer, PlacesThePartCentredOnTheBedAndOnZeroWhereverItWas)
{
    const SliceResult result = Slicer(SlicerSettings{}).slice(box(1000, -50, 30, 1020, -40, 40), "m");
    // The bed's centre is at 400, 400: x moves by -610, y by 445 and z by -30.
    const std::array<double, 6> expected{390, 395, 0, 410, 405, 10};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(result.bounds[i], expected[i], 1e-9) << i;
}

TEST(Slicer, OverlappingShellsSliceAsTheirUnion)
{
    Mesh two = box(0, 0, 0, 20, 20, 20);
    // The boxes share x 10 to 20. Filling each on its own would cover 800 mm² a layer instead of
    // the union's 600, far outside the 2 % allowed.
    addBox(two, 10, 0, 0, 30, 20, 20);
    const SliceResult overlapping = Slicer(SlicerSettings{}).slice(two, "m");
    const SliceResult single = Slicer(SlicerSettings{}).slice(box(0, 0, 0, 30, 20, 20), "m");
    EXPECT_EQ(overlapping.layers, single.layers);
    EXPECT_NEAR(overlapping.filamentMm, single.filamentMm, 0.02 * single.filamentMm);
}

TEST(Slicer, SkinsAreSolidOnlyNearTheTopAndTheBottom)
{
    // 10 mm at 0.3 mm: 33 layers. The 16 mm section's solid layers push about
    // 12.6² / 1.1 · 0.1372 ≈ 20 mm of infill; sparse ones a fifth of that.
    const SliceResult result = Slicer(SlicerSettings{}).slice(box(0, 0, 0, 16, 16, 10), "m");
    const std::vector<double> perLayer = filamentPerLayer(result.gcode);
    ASSERT_EQ(perLayer.size(), 33u);
    // Layer 16 is far from both skins and serves as the sparse reference.
    const double sparse = perLayer[16];
    for (std::size_t j = 0; j < perLayer.size(); ++j) {
        // Layer 2 has only two layers beneath it and is still solid; layer 3 has three and is
        // sparse. The same depth at the top makes 30 to 32 solid.
        const bool solid = j < 3 || j >= 30;
        if (solid)
            EXPECT_GT(perLayer[j], sparse + 10.0) << j;
        else
            EXPECT_NEAR(perLayer[j], sparse, 1.0) << j;
    }
    double sum = 0.0;
    for (const double e : perLayer)
        sum += e;
    // The text and the returned total are summed separately, so this ties the two together.
    EXPECT_NEAR(sum, result.filamentMm, 1e-3 * result.filamentMm);

    // With no skins at all every layer is sparse, the first one included.
    SlicerSettings noSkins;
    noSkins.topLayers = noSkins.bottomLayers = 0;
    const std::vector<double> bare
        = filamentPerLayer(Slicer(noSkins).slice(box(0, 0, 0, 16, 16, 10), "m").gcode);
    EXPECT_NEAR(bare.front(), bare[16], 1.0);
    EXPECT_NEAR(bare.back(), bare[16], 1.0);
}

TEST(Slicer, ATubeGetsTwoLoopsPerPerimeterWorkersAgreeAndTheFlagCancels)
{
    // A square tube: the outer box with an inner box turned inside out.
    Mesh tube = box(0, 0, 0, 30, 30, 3);
    Mesh hole = box(10, 10, 0, 20, 20, 3);
    // Swapping the second and third corner of each nine-number triangle reverses its winding,
    // which makes the inner box subtract from the outer one.
    for (std::size_t i = 0; i < hole.size(); i += 9)
        for (int k = 0; k < 3; ++k)
            std::swap(hole[i + 3 + k], hole[i + 6 + k]);
    tube.insert(tube.end(), hole.begin(), hole.end());
    SlicerSettings settings;
    settings.retract = 0.0;
    const SliceResult result = Slicer(settings).slice(tube, "m");
    // Layer 0 runs at the first-layer speed, so the perimeter feed is looked for in layer 1.
    const std::string layer1 = result.gcode.substr(result.gcode.find(";LAYER:1\n"));
    const std::string loops = layer1.substr(0, layer1.find(";LAYER:2\n"));
    // Each loop follows a travel, so its first extrusion names the perimeter feed again.
    std::size_t loopsStarted = 0;
    for (std::size_t at = loops.find(" F2400\n"); at != std::string::npos;
         at = loops.find(" F2400\n", at + 1))
        ++loopsStarted;
    // Two perimeters, each with one loop along the outer wall and one around the hole.
    EXPECT_EQ(loopsStarted, 4u);

    // Layers built on several workers are written exactly as one worker writes them.
    Mesh tall = tube;
    // The added box reaches 12 mm, or 40 layers, so even four threads with batches of 16 need
    // several batches and the raster ring is reused.
    addBox(tall, 5, 5, 0, 25, 25, 12);
    const std::string alone = Slicer(settings, 1).slice(tall, "m").gcode;
    for (const int threads : {2, 3, 4})
        EXPECT_EQ(Slicer(settings, threads).slice(tall, "m").gcode, alone) << threads;

    // The flag is up before the start, so the run throws before its first layer is written.
    std::atomic<bool> cancel{true};
    EXPECT_THROW(Slicer(settings).slice(tube, "m", &cancel), SliceCancelled);
}

}  // namespace
}  // namespace dorvilex::printer

namespace dorvilex::printer {
namespace {

TEST(Slicer, ProgressRisesToEveryLayerWrittenOnOneThreadOrMany)
{
    // 6 mm at 0.3 mm: 20 layers.
    const Mesh cube = box(0, 0, 0, 10, 10, 6);
    // Three threads work in batches of 12, so the calls report 12 and then 20; a single thread
    // reports after each layer.
    for (const int threads : {1, 3}) {
        std::vector<std::pair<int, int>> seen;
        Slicer(SlicerSettings{}, threads).slice(cube, "c", nullptr, [&](int done, int layers) {
            seen.emplace_back(done, layers);
        });
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), std::make_pair(20, 20)) << threads;
        for (std::size_t i = 1; i < seen.size(); ++i)
            EXPECT_GT(seen[i].first, seen[i - 1].first) << threads;
        if (threads == 1) {
            EXPECT_EQ(seen.size(), 20u) << "one layer a batch on one thread";
        }
    }
}

}  // namespace
}  // namespace dorvilex::printer
