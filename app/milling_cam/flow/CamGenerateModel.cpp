/*
 * Turns the sketch's figures and the machine's tool table into the dialog's proposal, and the
 * dialog's typed text back into values. buildCamGenerateModel comes first; camDialogFirstFields
 * renders its model as text, and confirmCamDialog reads the edited text against the same model,
 * which fills in for sizes that do not read. The tool functions share one idea of a matching
 * cutter: a milling kind whose diameter lies within the tolerance. Nothing here keeps state or
 * changes its input.
 */
#include "app/milling_cam/flow/CamGenerateModel.h"

#include "app/core/base/EnumTable.h"
#include "app/core/base/NumberText.h"
#include "app/milling_cam/flow/CamFlowText.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <set>

namespace dorvilex::milling_cam {

namespace {

constexpr double kDiameterTolerance = 0.05;
constexpr double kZeroTolerance = 0.05;

bool near(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

// The pointer goes into the caller's vector, so it holds only while that vector is neither changed
// nor destroyed. With duplicate numbers the first record wins.
const CamToolRecord* toolNumbered(const std::vector<CamToolRecord>& tools, int number)
{
    for (const CamToolRecord& t : tools)
        if (t.number == number)
            return &t;
    return nullptr;
}

std::string trimmed(const std::string& text) { return QString::fromStdString(text).trimmed().toStdString(); }

std::string padded4(std::string text)
{
    if (text.size() < 4)
        text.insert(0, 4 - text.size(), '0');
    return text;
}

}  // namespace

std::optional<PlateExtents> PlateExtents::fromJson(const nlohmann::ordered_json& value)
{
    if (!value.is_object())
        return std::nullopt;
    for (const char* key : {"x0", "x1", "z0", "z1"})
        if (!value.contains(key) || !value[key].is_number())
            return std::nullopt;
    PlateExtents p{value["x0"].get<double>(), value["x1"].get<double>(), value["z0"].get<double>(),
                   value["z1"].get<double>()};
    // Written as a negated "greater than" so that a NaN difference is refused along with zero and
    // negative ones.
    if (!(p.x1 - p.x0 > 0) || !(p.z1 - p.z0 > 0))
        return std::nullopt;
    return p;
}

// Rows follow the declaration order of CamWorkZero, which the static_assert below requires.
constexpr core::EnumName<CamWorkZero> kWorkZeroNames[] = {
    {CamWorkZero::frontLeft, "frontLeft"},
    {CamWorkZero::backRight, "backRight"},
    {CamWorkZero::center, "center"},
};
static_assert(core::rowsInEnumOrder(kWorkZeroNames, &core::EnumName<CamWorkZero>::value));

const char* valueName(CamWorkZero zero) { return core::nameIn(kWorkZeroNames, zero, CamWorkZero::frontLeft); }

std::optional<CamWorkZero> workZeroOfPlate(const PlateExtents& p)
{
    if (near(p.x0, 0, kZeroTolerance) && near(p.z0, 0, kZeroTolerance))
        return CamWorkZero::frontLeft;
    if (near(p.x1, 0, kZeroTolerance) && near(p.z1, 0, kZeroTolerance))
        return CamWorkZero::backRight;
    // The sum of two opposite edges is twice the centre's coordinate: a plate from -50 to 50 gives
    // 0 on that axis.
    if (near(p.x0 + p.x1, 0, kZeroTolerance) && near(p.z0 + p.z1, 0, kZeroTolerance))
        return CamWorkZero::center;
    return std::nullopt;
}

double maxSectionDepth(const std::vector<CamSection>& sections, double thickness)
{
    double deepest = 0;
    // The absolute value lets a depth of -5 count as 5; a through section ignores its own depth.
    for (const CamSection& s : sections)
        deepest = std::max(deepest, s.through ? thickness : std::abs(s.depth));
    return deepest;
}

bool isMillingCutter(CamToolKind kind)
{
    return kind == CamToolKind::endMill || kind == CamToolKind::ballEndMill || kind == CamToolKind::faceMill
           || kind == CamToolKind::chamferMill;
}

int smallestFreeToolNumber(const std::vector<CamToolRecord>& tools)
{
    std::set<int> used;
    for (const CamToolRecord& t : tools)
        used.insert(t.number);
    // The search ends because the set is finite: tools 1, 2 and 4 give 3, an empty table gives 1.
    int n = 1;
    while (used.count(n))
        ++n;
    return n;
}

CamMillToolChoice resolveCamMillTool(const std::string& name, const std::vector<CamToolRecord>& tools,
                                     double diameter)
{
    // A name without usable digits asks for tool 1.
    const int wanted = digitsValue(name).value_or(1);
    const auto matches = [diameter](const CamToolRecord& t) {
        return isMillingCutter(t.kind) && near(t.diameter, diameter, kDiameterTolerance);
    };
    // The sketch's own number is tried before the table's order. If T3 is wanted for 10 mm but
    // holds a tap, and T5 is a 10 mm end mill, the loop below answers T5.
    if (const CamToolRecord* t = toolNumbered(tools, wanted); t && matches(*t))
        return {CamMillToolStatus::found, "T" + std::to_string(wanted)};
    for (const CamToolRecord& t : tools)
        if (matches(t))
            return {CamMillToolStatus::found, "T" + std::to_string(t.number)};
    // No cutter fits, so a taken number must not be proposed for the new tool; it moves to the
    // smallest free one.
    if (toolNumbered(tools, wanted))
        return {CamMillToolStatus::add, "T" + std::to_string(smallestFreeToolNumber(tools))};
    return {CamMillToolStatus::add, "T" + std::to_string(wanted)};
}

CamMountPlan planCamToolMount(const std::string& tool, double diameter,
                              const std::vector<CamToolRecord>& tools)
{
    CamMountPlan plan;
    const std::optional<int> n = digitsValue(tool);
    // The plan returned here still has kind none and number 0, which callers read as no tool.
    if (!n || *n <= 0)
        return plan;
    plan.number = *n;
    const CamToolRecord* held = toolNumbered(tools, *n);
    if (!held) {
        plan.kind = CamMountPlan::Kind::mount;
        return plan;
    }
    // This must stay the same test as in resolveCamMillTool, or a cutter reported there as found
    // could come back here as a conflict.
    if (isMillingCutter(held->kind) && near(held->diameter, diameter, kDiameterTolerance)) {
        plan.kind = CamMountPlan::Kind::present;
        return plan;
    }
    plan.kind = CamMountPlan::Kind::conflict;
    plan.freeNumber = smallestFreeToolNumber(tools);
    // Copied as text, so the plan does not depend on the table's lifetime.
    plan.heldDescription = held->description;
    return plan;
}

std::string camCutterDescription(double d)
{
    return "Candela D" + (d == std::floor(d) ? core::formatFixed(d, 0) : core::formatDouble(d));
}

std::string camMountLogLine(double d, int number)
{
    return "\xF0\x9F\x94\xA7 CAM: candela D" + core::formatDouble(d) + " montata su T"
           + std::to_string(number);
}

CamGenerateModel buildCamGenerateModel(const CamModelInputs& in)
{
    CamGenerateModel m;
    const CamMillToolChoice choice = resolveCamMillTool(in.millToolName, in.tools, in.millDiameter);
    m.millToolStatus = choice.status;
    m.millTool = choice.tool;
    m.stockSizeX = in.plate ? in.plate->width() : in.stock.width;
    m.stockSizeY = in.plate ? in.plate->depth() : in.stock.depth;
    // The plate's thickness takes precedence over the machine's stock height, since the cut depth
    // is measured against it below.
    m.stockSizeZ = in.plateThickness > 0 ? in.plateThickness : in.stock.height;
    const std::optional<CamWorkZero> zero = in.plate ? workZeroOfPlate(*in.plate) : std::nullopt;
    m.workZero = zero.value_or(CamWorkZero::frontLeft);
    // Without a plate there is nothing to compare, so the flag stays false although frontLeft is
    // proposed in that case too.
    m.offOrigin = in.plate && !zero;
    m.cutDepth = in.cutDepth;

    double grip = in.stock.jawHeight;
    // This is the tallest grip that keeps the jaws clear of the cut. On a 20 mm stock a 12 mm cut
    // leaves 20 - 12 - 1 = 7 mm, so a 10 mm grip drops to 7. An 18 mm cut leaves 1 mm, below
    // kMinGrip, so the stock grows to 18 + 1 + 2 = 21 mm with a 2 mm grip.
    const double free = m.stockSizeZ - m.cutDepth - kJawClearance;
    if (m.cutDepth <= 0 || grip <= free) {
        // Kept as it is.
    } else if (free >= kMinGrip) {
        // Rounded down to a tenth, 7.36 to 7.3, because rounding up would eat into the clearance.
        grip = std::floor(free * 10.0) / 10.0;
        m.gripLowered = true;
    } else {
        // No grip leaves the cutter above the jaws: a full outside contour
        // would run into them (SV0414). The plate stands out of the jaws on
        // a taller stock that the vise holds below the deepest cut.
        m.stockSizeZ = m.cutDepth + kJawClearance + kMinGrip;
        grip = kMinGrip;
        m.raisedOutOfJaws = true;
    }
    // std::clamp needs its lower bound not above the upper one, hence the inner max for stocks
    // under 3 mm. With no cut, a 10 mm jaw height on an 8 mm stock ends as 7 mm.
    m.grip = std::clamp(grip, kMinGrip, std::max(m.stockSizeZ - 1.0, kMinGrip));

    m.proposedProgramNumber = camProgramDigits(in.documentName);
    m.tapTool = in.tapNumber ? "T" + std::to_string(*in.tapNumber) : std::string();
    m.tapRpm = 500;
    m.millDiameter = in.millDiameter;
    return m;
}

CamDialogFields camDialogFirstFields(const CamGenerateModel& m)
{
    // The values fill CamDialogFields by position. All its members are strings, so a swapped pair
    // would still compile.
    return {m.proposedProgramNumber,
            formatCompactNumber(m.stockSizeX),
            formatCompactNumber(m.stockSizeY),
            formatCompactNumber(m.stockSizeZ),
            formatCompactNumber(m.grip),
            m.millTool,
            m.tapTool,
            "500"};
}

CamGenerateResult confirmCamDialog(const CamDialogFields& f, const CamGenerateModel& m)
{
    CamGenerateResult r;
    const std::string number = trimmed(f.programNumber);
    // A typed "12" becomes "0012"; a blank field keeps the proposal.
    r.programNumber = number.empty() ? m.proposedProgramNumber : padded4(number);
    r.stockSizeX = parseDecimalField(f.width, m.stockSizeX);
    r.stockSizeY = parseDecimalField(f.depth, m.stockSizeY);
    r.stockSizeZ = parseDecimalField(f.height, m.stockSizeZ);
    r.grip = parseDecimalField(f.grip, m.grip);
    r.workZero = m.workZero;
    // An emptied tap field stays empty, unlike the cutter field below, which returns to the
    // proposed tool.
    r.tapTool = trimmed(f.tapTool);
    const std::optional<long long> rpm = core::parseInt(trimmed(f.tapRpm));
    // The range is checked on the wide integer before the cast to int; a speed that is unreadable,
    // negative or above 1000000 becomes 500.
    r.tapRpm = rpm && *rpm >= 0 && *rpm <= 1000000 ? static_cast<int>(*rpm) : 500;
    const std::string mill = QString::fromStdString(trimmed(f.millTool)).toUpper().toStdString();
    r.millTool = mill.empty() ? m.millTool : mill;
    // replaceHeldTool is still false here, so the user's consent has to be set on the returned
    // result.
    return r;
}

std::optional<CamStockSize> exampleStockSize(const std::optional<PlateExtents>& plate,
                                             const nlohmann::ordered_json& document, const CamStockNow& now)
{
    if (!plate)
        return std::nullopt;
    // The present set-up supplies the height only; a thickness of zero or less leaves it in place.
    double height = now.height;
    if (document.is_object() && document.contains("plate") && document["plate"].is_object()) {
        const auto& t = document["plate"]["thickness"];
        if (t.is_number() && t.get<double>() > 0)
            height = t.get<double>();
    }
    return CamStockSize{plate->width(), plate->depth(), height};
}

}  // namespace dorvilex::milling_cam
