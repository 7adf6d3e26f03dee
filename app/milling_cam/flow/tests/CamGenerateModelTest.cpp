/*
 * Covers the calculations behind the Generate dialog: plate size and work zero, section depth,
 * cutter lookup, mounting plan, the stock and grip model, and the reading of the typed fields. The
 * later tests chain these steps the way the code is used: inputs go into buildCamGenerateModel,
 * the model fills the first dialog fields, and confirmCamDialog turns edited fields and the same
 * model into a result. The tool and model tests draw on one fixed tool table, rebuilt for each
 * use, so the tests do not affect each other.
 */
#include "app/milling_cam/flow/CamGenerateModel.h"

#include <gtest/gtest.h>

namespace dorvilex::milling_cam {
namespace {

using Json = nlohmann::ordered_json;

// Numbers 1, 2 and 4 are taken, which makes 3 the lowest free one. The tests that expect T3 depend
// on this gap, so a new entry with number 3 would change their results.
std::vector<CamToolRecord> tableWithT1TenMillAndT2Tap()
{
    return {{"Fresa D10", 10.0, 1, CamToolKind::endMill},
            {"Maschio M6", 6.0, 2, CamToolKind::tap},
            {"Punta D8", 8.0, 4, CamToolKind::other}};
}

TEST(CamPlate, OnlyFourNumbersWithAPositiveSpanMakeAPlate)
{
    EXPECT_TRUE(PlateExtents::fromJson(Json{{"x0", 0}, {"x1", 100}, {"z0", 0}, {"z1", 50.5}}));
    EXPECT_FALSE(PlateExtents::fromJson(Json{{"x0", 0}, {"x1", 0}, {"z0", 0}, {"z1", 5}}));
    EXPECT_FALSE(PlateExtents::fromJson(Json{{"x0", 0}, {"x1", 10}, {"z0", 5}, {"z1", 1}}));
    // A number written as a string does not count, even though its text is numeric.
    EXPECT_FALSE(PlateExtents::fromJson(Json{{"x0", "0"}, {"x1", 10}, {"z0", 0}, {"z1", 1}}));
    EXPECT_FALSE(PlateExtents::fromJson(Json{{"x0", 0}, {"x1", 10}, {"z0", 0}}));
    EXPECT_FALSE(PlateExtents::fromJson(Json()));
    EXPECT_FALSE(PlateExtents::fromJson(Json::array({0, 1, 2, 3})));
}

TEST(CamPlate, TheZeroIsACornerOrTheCentreWithinFiveHundredths)
{
    // Both minimum edges may miss zero by up to 0.05: 0.04 and -0.03 pass here, while 0.06 in the
    // last check does not.
    EXPECT_EQ(workZeroOfPlate({0.04, 100, -0.03, 50}), CamWorkZero::frontLeft);
    // Here the maximum edges lie at zero, so the plate extends to negative X and Z and the zero is
    // its opposite corner.
    EXPECT_EQ(workZeroOfPlate({-100, 0, -50, 0.02}), CamWorkZero::backRight);
    EXPECT_EQ(workZeroOfPlate({-50, 50, -20, 20}), CamWorkZero::center);
    EXPECT_EQ(workZeroOfPlate({10, 110, 0, 50}), std::nullopt);
    EXPECT_EQ(workZeroOfPlate({0.06, 100, 0, 50}), std::nullopt);
}

TEST(CamSections, ThroughSectionsAreAsDeepAsThePlate)
{
    EXPECT_DOUBLE_EQ(maxSectionDepth({}, 20), 0);
    // Depth counts by its magnitude, so -5 is deeper than 3. Without sections the depth is 0,
    // whatever the plate thickness.
    EXPECT_DOUBLE_EQ(maxSectionDepth({{-5, false}, {3, false}}, 20), 5);
    // The through section ignores its own value of 1 and takes the thickness 12, which then beats
    // the blind 4.
    EXPECT_DOUBLE_EQ(maxSectionDepth({{4, false}, {1, true}}, 12), 12);
}

TEST(CamMillTool, TheCutterIsFoundByNumberAndDiameterOrAddedUnderAFreeNumber)
{
    const auto table = tableWithT1TenMillAndT2Tap();
    struct Case {
        const char* name;
        double dia;
        CamMillToolStatus status;
        const char* tool;
    };
    // A difference of 0.02 mm still matches the 10 mm mill, 0.06 does not. When a cutter must be
    // added, the number in its name is kept if free, as T9 is. A taken number, or a name without
    // one, leads to the free T3. The 6 mm tap is passed over although its diameter fits.
    const Case cases[] = {
        {"T1", 10.02, CamMillToolStatus::found, "T1"},
        {"T1", 10.06, CamMillToolStatus::add, "T3"},
        {"T1", 12, CamMillToolStatus::add, "T3"},
        // A tap of the same number is no cutter: the 10 mm mill T1 is found.
        {"T2", 10, CamMillToolStatus::found, "T1"},
        {"T2", 6, CamMillToolStatus::add, "T3"},
        {"T9", 16, CamMillToolStatus::add, "T9"},
        {"Fresa", 16, CamMillToolStatus::add, "T3"},
    };
    for (const Case& c : cases) {
        const CamMillToolChoice got = resolveCamMillTool(c.name, table, c.dia);
        EXPECT_EQ(got.status, c.status) << c.name << " " << c.dia;
        EXPECT_EQ(got.tool, c.tool) << c.name << " " << c.dia;
    }
}

TEST(CamMillTool, MountingNeverReplacesAnotherToolWithoutAsking)
{
    const auto table = tableWithT1TenMillAndT2Tap();
    struct Case {
        const char* tool;
        double dia;
        CamMountPlan::Kind kind;
        int number, freeNumber;
        const char* held;
    };
    // The held tool counts as present only if it is a mill of the right diameter. T4 has the right
    // 8 mm but is of kind other, so it is a conflict. Only a conflict carries a free number and
    // the held tool's description. T0 and a name without a number give no plan at all.
    const Case cases[] = {
        {"T1", 10.04, CamMountPlan::Kind::present, 1, 0, ""},
        {"T1", 12, CamMountPlan::Kind::conflict, 1, 3, "Fresa D10"},
        {"T2", 10, CamMountPlan::Kind::conflict, 2, 3, "Maschio M6"},
        {"T4", 8, CamMountPlan::Kind::conflict, 4, 3, "Punta D8"},
        {"T7", 10, CamMountPlan::Kind::mount, 7, 0, ""},
        {"T0", 10, CamMountPlan::Kind::none, 0, 0, ""},
        {"mill", 10, CamMountPlan::Kind::none, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const CamMountPlan p = planCamToolMount(c.tool, c.dia, table);
        EXPECT_EQ(p.kind, c.kind) << c.tool;
        EXPECT_EQ(p.number, c.number) << c.tool;
        EXPECT_EQ(p.freeNumber, c.freeNumber) << c.tool;
        EXPECT_EQ(p.heldDescription, c.held) << c.tool;
    }
    EXPECT_EQ(camCutterDescription(10), "Candela D10");
    EXPECT_EQ(camCutterDescription(10.5), "Candela D10.5");
    EXPECT_EQ(camMountLogLine(10, 3), "\xF0\x9F\x94\xA7 CAM: candela D10.0 montata su T3");
}

// Only the height, the cut depth and the grip vary between the model tests, so a changed result
// can be traced to one of these three. The rest is a 150 by 90 stock and the 10 mm mill that the
// table holds as T1.
CamModelInputs inputs(double height, double cut, double grip)
{
    CamModelInputs in;
    in.millToolName = "T1";
    in.documentName = "Pezzo-0042";
    in.tools = tableWithT1TenMillAndT2Tap();
    in.tapNumber = 2;
    in.millDiameter = 10;
    in.stock = {150, 90, height, grip};
    in.cutDepth = cut;
    // With a thickness of 0 the model keeps the stock's own height. The plate test below sets 12
    // and gets 12 as the height.
    in.plateThickness = 0;
    return in;
}

TEST(CamModel, WithoutAPlateTheStockStaysAndTheZeroIsFrontLeft)
{
    const CamGenerateModel m = buildCamGenerateModel(inputs(20, 5, 10));
    EXPECT_DOUBLE_EQ(m.stockSizeX, 150);
    EXPECT_DOUBLE_EQ(m.stockSizeY, 90);
    EXPECT_DOUBLE_EQ(m.stockSizeZ, 20);
    EXPECT_EQ(m.workZero, CamWorkZero::frontLeft);
    EXPECT_FALSE(m.offOrigin);
    EXPECT_DOUBLE_EQ(m.grip, 10);
    EXPECT_FALSE(m.gripLowered);
    EXPECT_EQ(m.proposedProgramNumber, "0042");
    EXPECT_EQ(m.tapTool, "T2");
    EXPECT_EQ(m.millTool, "T1");
    EXPECT_EQ(m.millToolStatus, CamMillToolStatus::found);
}

TEST(CamModel, APlateAwayFromZeroGivesItsSizeAndTheOffOriginWarning)
{
    CamModelInputs in = inputs(20, 5, 10);
    // The plate starts at X 10, so neither a corner nor its centre is at zero. Its size is still
    // the span, 110 - 10 = 100, and the work zero falls back to front left together with the
    // warning flag.
    in.plate = PlateExtents{10, 110, 0, 40};
    in.plateThickness = 12;
    const CamGenerateModel m = buildCamGenerateModel(in);
    EXPECT_DOUBLE_EQ(m.stockSizeX, 100);
    EXPECT_DOUBLE_EQ(m.stockSizeY, 40);
    EXPECT_DOUBLE_EQ(m.stockSizeZ, 12);
    EXPECT_TRUE(m.offOrigin);
    EXPECT_EQ(m.workZero, CamWorkZero::frontLeft);
    // 12 - 5 - 1 = 6 free above the jaws: the 10 mm grip comes down to 6.
    EXPECT_DOUBLE_EQ(m.grip, 6);
    EXPECT_TRUE(m.gripLowered);
}

TEST(CamModel, TheGripComesDownBelowTheCutOrThePlateIsRaisedOutOfTheJaws)
{
    struct Case {
        double height, cut, grip;
        double wantGrip, wantHeight;
        bool lowered, raised;
    };
    // The grip may reach height - cut - 1. For a cut of 15.55 that is 3.45, cut down to 3.4,
    // because rounding up to 3.5 would eat into the clearance. Without a cut the grip of 25 is
    // still limited to 20 - 1 = 19, but this is not reported as lowered.
    const Case cases[] = {
        {20, 15, 10, 4, 20, true, false},
        {20, 15.55, 10, 3.4, 20, true, false},
        {20, 4, 10, 10, 20, false, false},
        {20, 0, 25, 19, 20, false, false},
        // 20 - 18 - 1 leaves 1 mm: the jaws would meet a full outside
        // contour; the stock stands 18 + 1 + 2 tall, held by 2 mm.
        {20, 18, 10, 2, 21, false, true},
        // A through contour on a 20 mm plate.
        {20, 20, 10, 2, 23, false, true},
    };
    for (const Case& c : cases) {
        const CamGenerateModel m = buildCamGenerateModel(inputs(c.height, c.cut, c.grip));
        EXPECT_DOUBLE_EQ(m.grip, c.wantGrip) << c.cut;
        EXPECT_DOUBLE_EQ(m.stockSizeZ, c.wantHeight) << c.cut;
        EXPECT_EQ(m.raisedOutOfJaws, c.raised) << c.cut;
        EXPECT_EQ(m.gripLowered, c.lowered) << c.cut;
        // The jaws' top stays at least 1 mm under the deepest cut.
        if (c.cut > 0) {
            // The small tolerance absorbs floating point error where the grip sits exactly on the
            // limit, as with 23 - 20 - 1 = 2.
            EXPECT_LE(m.grip, m.stockSizeZ - c.cut - kJawClearance + 1e-9) << c.cut;
        }
    }
}

TEST(CamDialogAnswer, EmptyFieldsFallBackAndTypedOnesAreRead)
{
    const CamGenerateModel m = buildCamGenerateModel(inputs(20, 5, 10));
    CamDialogFields f = camDialogFirstFields(m);
    EXPECT_EQ(f.programNumber, "0042");
    EXPECT_EQ(f.width, "150");
    EXPECT_EQ(f.tapRpm, "500");
    // Each field is spoiled in its own way. The blank number returns to the proposed one, the
    // comma is read as a decimal point, the tool name is trimmed and put in upper case, and the
    // unreadable speed and grip fall back to 500 and to the model's 10.
    f.programNumber = "  ";
    f.width = "12,5";
    f.tapRpm = "fast";
    f.millTool = " t3 ";
    f.grip = "x";
    CamGenerateResult r = confirmCamDialog(f, m);
    EXPECT_EQ(r.programNumber, "0042");
    EXPECT_DOUBLE_EQ(r.stockSizeX, 12.5);
    EXPECT_EQ(r.tapRpm, 500);
    EXPECT_EQ(r.millTool, "T3");
    EXPECT_DOUBLE_EQ(r.grip, 10);
    // A typed number is padded to four digits just like one taken from a name. An empty tool field
    // gives the model's own tool, T1.
    f.programNumber = "7";
    f.millTool = "";
    f.tapRpm = " 320 ";
    r = confirmCamDialog(f, m);
    EXPECT_EQ(r.programNumber, "0007");
    EXPECT_EQ(r.millTool, "T1");
    EXPECT_EQ(r.tapRpm, 320);
}

TEST(CamExample, AnExampleBringsItsPlatesSizes)
{
    const CamStockNow now{150, 90, 20, 10};
    // Without a plate there is no new size, so the caller can tell this apart from a plate that
    // happens to match the present stock.
    EXPECT_EQ(exampleStockSize(std::nullopt, Json::object(), now), std::nullopt);
    const auto plain = exampleStockSize(PlateExtents{0, 120, 0, 80}, Json{{"entities", Json::array()}}, now);
    ASSERT_TRUE(plain);
    EXPECT_DOUBLE_EQ(plain->width, 120);
    EXPECT_DOUBLE_EQ(plain->depth, 80);
    EXPECT_DOUBLE_EQ(plain->height, 20);
    // A thickness in the example's plate replaces the present height of 20. In the case above it
    // was absent, so 20 was kept.
    const auto thick
        = exampleStockSize(PlateExtents{0, 120, 0, 80}, Json{{"plate", {{"thickness", 8}}}}, now);
    ASSERT_TRUE(thick);
    EXPECT_DOUBLE_EQ(thick->height, 8);
}

}  // namespace
}  // namespace dorvilex::milling_cam
