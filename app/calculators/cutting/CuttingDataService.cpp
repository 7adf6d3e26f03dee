#include "app/calculators/cutting/CuttingDataService.h"

#include "app/core/i18n/LocalizationProvider.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace dorvilex::calculators {
namespace {

constexpr double kPi = 3.141592653589793;

// The work materials' row index in the tables below; 6 is the fallback row.
int materialRow(const QString& material)
{
    static const char* const names[] = {"steel", "aluminum", "stainless", "cast_iron", "brass", "plastic"};
    for (int i = 0; i < 6; ++i)
        if (material == QLatin1String(names[i]))
            return i;
    return 6;
}

int operationRow(const QString& operation)
{
    static const char* const names[] = {"roughing", "semi_finishing", "finishing"};
    for (int i = 0; i < 3; ++i)
        if (operation == QLatin1String(names[i]))
            return i;
    return 3;
}

int toolColumn(const QString& toolMaterial)
{
    static const char* const names[] = {"hss", "carbide", "coated_carbide", "ceramic"};
    for (int i = 0; i < 4; ++i)
        if (toolMaterial == QLatin1String(names[i]))
            return i;
    return -1;
}

// m/min by work material (rows) and tool material (columns).
constexpr double kBaseSpeed[6][4] = {
    {18, 90, 110, 140}, {60, 220, 280, 350}, {10, 50, 65, 80},
    {15, 75, 95, 130},  {45, 150, 180, 210}, {80, 240, 320, 400},
};

// Per work material, the last row for any other: chip load, end-mill depth,
// turning feed, drill feed, reaming feed (mm/rev), reaming allowance (mm).
// Separate columns on purpose: stainless is 0.6 for the chip load, 0.5 elsewhere.
struct MaterialFactors {
    double chipLoad, endMillDepth, turningFeed, drillFeed, reamingFeed, reamingAllowance;
};
constexpr MaterialFactors kMaterial[7] = {
    {0.9, 0.9, 0.9, 0.9, 0.04, 0.08}, {1.3, 1.3, 1.3, 1.5, 0.06, 0.15},  {0.6, 0.5, 0.5, 0.4, 0.025, 0.05},
    {0.8, 0.7, 0.8, 0.7, 0.05, 0.09}, {1.1, 1.0, 1.1, 1.2, 0.055, 0.12}, {1.6, 1.6, 1.6, 2.0, 0.08, 0.25},
    {0.8, 0.8, 0.8, 0.8, 0.04, 0.08},
};

// Per operation, the last row for any other. The width of cut is a fraction
// of the tool's diameter: half for roughing, a tenth for a finishing pass.
struct OperationFactors {
    double endMillSpeed, turningSpeed, chipLoad, endMillDepth, turningFeed, turningDepth, widthOfCut;
};
constexpr OperationFactors kOperation[4] = {
    {0.75, 0.6, 1.0, 1.5, 0.3, 2.0, 0.5},
    {0.85, 0.75, 0.8, 0.8, 0.15, 0.6, 0.3},
    {0.95, 0.9, 0.5, 0.25, 0.06, 0.15, 0.1},
    {0.75, 0.6, 0.8, 0.8, 0.15, 0.6, 0.3},
};

struct DiameterBand {
    double factor;
    double cap;  // rev/min, end mill and drill
};

DiameterBand bandOf(double d)
{
    if (d <= 3)
        return {1.0, 6000};
    if (d <= 6)
        return {0.95, 4500};
    if (d <= 12)
        return {0.85, 3000};
    if (d <= 20)
        return {0.75, 2000};
    if (d <= 32)
        return {0.65, 1200};
    return {0.55, 800};
}

double teethFactor(int z)
{
    if (z <= 2)
        return 1.0;
    if (z <= 4)
        return 0.85;
    return 0.75;
}

// The work material as the user's language names it; an unknown one as given.
QString materialName(const QString& material)
{
    static const char* const keys[] = {"calculator.acciaio", "calculator.alluminio", "calculator.inox",
                                       "calculator.ghisa",   "calculator.ottone",    "calculator.plastica"};
    const int row = materialRow(material);
    return row < 6 ? core::tr(QString::fromLatin1(keys[row])) : material;
}

double spindleSpeed(double vc, double d, double cap) { return std::min(1000 * vc / (kPi * d), cap); }

// The whole depth of a thread of pitch p. The 60° ISO and unified forms:
// 17/24·H = 0.61343·P on the bolt, 5/8·H = 0.541266·P in the nut (ISO 68-1,
// H = 0.866025·P); the 55° Whitworth form of the gas threads is 0.640327·P
// on both.
double threadDepthFactor(ThreadForm form, bool internal)
{
    if (form == ThreadForm::gas)
        return 0.640327;
    return internal ? 0.541266 : 0.61343;
}

// Drill speed as a share of the turning base: HSS drills in plain carbon
// steel run at 70-110 ft/min, 21-34 m/min (Machinery's Handbook, speeds for
// drilling), 1.6 · 18 · 0.75 to 1.6 · 18 · 1.0 here up to Ø20.
constexpr double kDrillSpeedShare = 1.6;
// Drill feed per revolution as a share of the diameter: the Handbook's drill
// feeds run 0.007-0.015 in/rev for drills of 1/2-1 in (0.18-0.38 mm/rev at
// Ø20) and 0.004-0.007 in/rev for 1/4-1/2 in; 0.015 · D · 0.9 in steel lands
// in each band.
constexpr double kDrillFeedPerDiameter = 0.015;
// End-mill chip loads grow with the diameter only up to the makers' largest
// cutters: 0.010 in (0.25 mm) per tooth is the top of the 1 in and larger
// columns for aluminium in the Mitsubishi Materials end-mill tables.
constexpr double kMaxChipLoad = 0.25;

}  // namespace

double cuttingMaterialData(const QString& material, const QString& toolMaterial)
{
    const int row = materialRow(material);
    const int column = toolColumn(toolMaterial);
    if (row == 6 || column < 0)
        return 40;
    return kBaseSpeed[row][column];
}

double millingFeedPerTooth(const QString& material, const QString& operation, double diameter)
{
    return std::min(diameter * 0.015 * kMaterial[materialRow(material)].chipLoad
                        * kOperation[operationRow(operation)].chipLoad,
                    kMaxChipLoad);
}

double turningFeedPerRev(const QString& operation, const QString& material)
{
    return kOperation[operationRow(operation)].turningFeed * kMaterial[materialRow(material)].turningFeed;
}

int threadingPasses(double p)
{
    if (p <= 0.5)
        return 6;
    if (p <= 1.0)
        return 8;
    if (p <= 1.5)
        return 10;
    if (p <= 2.0)
        return 12;
    if (p <= 3.0)
        return 15;
    return 18;
}

PassSplit splitIntoPasses(double total, double step)
{
    if (!(total > 0) || !(step > 0))
        return {};
    // A hair over a whole number of steps (2.0000000001 / 1) is still that number.
    const int passes = std::max(1, int(std::ceil(total / step - 1e-9)));
    return {passes, total / passes};
}

CuttingResult CuttingDataService::calculate(const CuttingInput& in) const
{
    CuttingResult r;
    const double vb = cuttingMaterialData(in.material, in.toolMaterial);
    const double d = in.diameter;
    const DiameterBand band = bandOf(d);
    const OperationFactors& op = kOperation[operationRow(in.operation)];
    const MaterialFactors& mat = kMaterial[materialRow(in.material)];
    // A negative count of edges cuts nothing; it must not give a negative feed.
    const int z = std::max(0, in.teeth);
    switch (in.calcType) {
    case CuttingCalcType::endMill:
        r.cuttingSpeed = vb * op.endMillSpeed * band.factor;
        r.spindleSpeed = spindleSpeed(r.cuttingSpeed, d, band.cap);
        r.feedPerTooth = millingFeedPerTooth(in.material, in.operation, d) * teethFactor(z);
        r.feed = z * r.feedPerTooth * r.spindleSpeed;
        r.depth = d * 0.08 * op.endMillDepth * mat.endMillDepth;
        r.note = core::tr(QStringLiteral("ui.tc_endMill"),
                          {{QStringLiteral("material"), materialName(in.material)}});
        break;
    case CuttingCalcType::drill:
        r.cuttingSpeed = vb * kDrillSpeedShare * band.factor;
        r.spindleSpeed = spindleSpeed(r.cuttingSpeed, d, band.cap);
        r.feed = d * kDrillFeedPerDiameter * mat.drillFeed * r.spindleSpeed;
        r.depth = 2 * d;
        r.note = core::tr(QStringLiteral("ui.tc_drill"));
        break;
    case CuttingCalcType::externalTurning:
        r.cuttingSpeed = vb * op.turningSpeed * band.factor;
        r.spindleSpeed = spindleSpeed(r.cuttingSpeed, d, 2500);
        r.feed = turningFeedPerRev(in.operation, in.material) * r.spindleSpeed;
        r.depth = op.turningDepth;
        r.note = core::tr(QStringLiteral("ui.tc_turning"),
                          {{QStringLiteral("operation"), core::tr(QStringLiteral("ui.tc_opExternal"))}});
        break;
    case CuttingCalcType::internalTurning:
        r.cuttingSpeed = vb * 0.6 * op.turningSpeed * band.factor;
        r.spindleSpeed = spindleSpeed(r.cuttingSpeed, d, 1800);
        r.feed = 0.7 * turningFeedPerRev(in.operation, in.material) * r.spindleSpeed;
        r.depth = 0.5 * op.turningDepth;
        r.note = core::tr(QStringLiteral("ui.tc_turning"),
                          {{QStringLiteral("operation"), core::tr(QStringLiteral("ui.tc_opBoring"))}});
        break;
    case CuttingCalcType::poweredTool:
        r.cuttingSpeed = vb * 0.7 * band.factor;
        r.spindleSpeed = spindleSpeed(r.cuttingSpeed, d, 6000);
        r.feedPerTooth = 0.6 * millingFeedPerTooth(in.material, in.operation, d);
        r.feed = z * r.feedPerTooth * r.spindleSpeed;
        r.depth = 0.08 * d;
        r.note = core::tr(QStringLiteral("ui.tc_powered"));
        break;
    case CuttingCalcType::internalThreading:
    case CuttingCalcType::externalThreading: {
        const bool internal = in.calcType == CuttingCalcType::internalThreading;
        r.cuttingSpeed = vb * (internal ? 0.25 : 0.3);
        r.spindleSpeed = spindleSpeed(r.cuttingSpeed, d, internal ? 600 : 800);
        r.feed = in.pitch;
        r.passes = threadingPasses(in.pitch);
        r.threadDepth = threadDepthFactor(in.threadForm, internal) * in.pitch;
        r.depth = *r.threadDepth / *r.passes;
        r.note
            = core::tr(internal ? QStringLiteral("ui.tc_internalThread") : QStringLiteral("ui.tc_extThread"));
        break;
    }
    case CuttingCalcType::boring:
        r.cuttingSpeed = vb * 0.5 * band.factor;
        r.spindleSpeed = spindleSpeed(r.cuttingSpeed, d, 1200);
        r.feed = mat.reamingFeed * r.spindleSpeed;
        r.depth = mat.reamingAllowance;
        r.note = core::tr(QStringLiteral("ui.tc_reaming"));
        break;
    }
    switch (in.calcType) {
    case CuttingCalcType::endMill:
    case CuttingCalcType::poweredTool:
        r.recommendedWidth = op.widthOfCut * d;
        if (in.width > 0)
            r.widthPasses = splitIntoPasses(in.width, *r.recommendedWidth);
        [[fallthrough]];
    case CuttingCalcType::drill:
    case CuttingCalcType::externalTurning:
    case CuttingCalcType::internalTurning:
        if (in.totalDepth > 0)
            r.depthPasses = splitIntoPasses(in.totalDepth, r.depth);
        break;
    case CuttingCalcType::internalThreading:
    case CuttingCalcType::externalThreading:
    case CuttingCalcType::boring:
        break;
    }
    return r;
}

}  // namespace dorvilex::calculators
