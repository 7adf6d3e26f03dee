/*
 * Turns a jog key press into a change of the lathe state. jogKeyDistance makes a signed distance
 * from the direction and the increment; jogStep takes it, settles the channel and dispatches on
 * the axis letter. Linear tool axes use the distance as it is, apart from sign and the X halving,
 * while C and B read it as degrees and W scales it by ten. jogWheelSize stands apart and only
 * computes a layout size.
 */
#include "app/lathe/panel_pages/Jog.h"

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/workspace/LatheWorkspace.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe::pages {
namespace {

// +1 when the configured axis of the function is positive or none is configured.
int configSign(const LatheState& s, const char* function)
{
    // The first entry with this function decides; later ones are not looked at.
    for (const AxisConfig& a : s.axisConfigs())
        if (a.function == function)
            return a.isPositive ? 1 : -1;
    return 1;
}

double wrap360(double a)
{
    while (a >= 360.0)
        a -= 360.0;
    while (a < 0.0)
        a += 360.0;
    return a;
}

// Upper end of the range a W step can move the tailstock in; the lower end is 0.
constexpr double kTailstockTravel = 257.0;

}  // namespace

// A direction of 0 counts as plus. Direction -1 with increment 0.01 gives -0.1.
double jogKeyDistance(int direction, double increment)
{
    return (direction < 0 ? -1.0 : 1.0) * increment * 10.0;
}

// A missing, zero or negative dimension sets no limit. Width 120 and height 150 give min(140, 150
// - 42) = 108, which the width leaves alone.
double jogWheelSize(std::optional<double> width, std::optional<double> height)
{
    double size = 140.0;
    if (height && *height > 0.0)
        size = std::min(size, std::max(0.0, *height - 42.0));
    if (width && *width > 0.0)
        size = std::min(size, *width);
    return size;
}

void jogMainSpindleC(LatheState& s, double degrees)
{
    if (!s.spindle.isRotating) {
        s.spindle.cAxisAngle = wrap360(s.spindle.cAxisAngle + degrees);
        s.spindle.changed();
    }
    // The current tool is asked for only once the turret is known to hold tools.
    const Turret& turret = s.toolTable.activeTurret();
    if (!turret.hasTools())
        return;
    const LatheTool tool = s.toolTable.currentTool();
    if (tool.type != ToolType::milling && tool.type != ToolType::torusMilling)
        return;
    const DrivenTool& live = s.liveTool.turret(1);
    // The target is the position the tool already has, so this feed move changes no coordinate;
    // only the C angle under the tool is new. In cut mode it is issued even while the spindle
    // rotates and the angle was kept.
    if ((!s.spindle.isRotating && live.isActive && live.speed > 0.0) || s.cutMode())
        s.motion.moveActiveTool(s.toolPosition(1), ToolPathType::feed);
}

void jogStep(LatheState& s, int activeChannel, char axis, double d)
{
    // Degrees for C and B: increment 0.001 arrives as d = 0.01 and gives 1 degree.
    const double r = d * 100.0;
    const TailstockType tailstock = s.workholding().tailstockType();
    // Without a tailstock or sub-spindle, a panel on channel 2 jogs the channel 1 axes below.
    const bool ch2 = activeChannel == 2 && tailstock != TailstockType::none;
    const int channel = ch2 ? 2 : 1;
    // X is a diameter in the work-zero frame: the carriage moves half the step.
    const double h = s.xIsDiametral() && s.rig(channel).workZeroFrame ? 0.5 : 1.0;
    if (ch2) {
        switch (axis) {
        case 'X':
            workspace::moveToolRel(s, 2, d * s.axisSign(2, "radiale") * h, 0, 0);
            break;
        case 'Y':
            workspace::moveToolRel(s, 2, 0, d * s.axisSign(2, "verticale"), 0);
            break;
        case 'Z':
            workspace::moveToolRel(s, 2, 0, 0, d * s.axisSign(2, "longitudinale"));
            break;
        case 'C':
            if (!s.subSpindle.isRotating) {
                // fmod drops whole turns first, so wrap360 has at most one turn to add: 5 - 1000 =
                // -995 becomes -275, then 85.
                s.subSpindle.c2AxisAngle = wrap360(std::fmod(s.subSpindle.c2AxisAngle + r, 360.0));
                s.subSpindle.changed();
            }
            break;
        case 'W':
            core::debugLog("[JOG-CH2] W movement:" + core::formatDouble(d) + " ch2:true hasSS:true");
            s.subSlide.moveSubSpindleW(-d * 10.0);
            break;
        default:
            break;
        }
        return;
    }
    switch (axis) {
    case 'X':
        workspace::moveToolRel(s, 1, d * configSign(s, "radiale") * h, 0, 0);
        break;
    case 'Y':
        workspace::moveToolRel(s, 1, 0, d * configSign(s, "verticale"), 0);
        break;
    case 'Z':
        // On this machine type the Z key drives the A axis, ten times the distance and without the
        // configured sign of Z.
        if (s.machineType() == MachineType::fantinaMobileSemplice)
            workspace::jogAAxis(s, d * 10.0);
        else
            workspace::moveToolRel(s, 1, 0, 0, d * configSign(s, "longitudinale"));
        break;
    case 'C':
        jogMainSpindleC(s, r);
        break;
    // The minus key raises the position: d = -10 adds 100. With no tailstock or sub-spindle, W
    // does nothing.
    case 'W':
        if (tailstock == TailstockType::subSpindle)
            s.subSlide.moveSubSpindleW(-d * 10.0);
        else if (tailstock == TailstockType::tailstock)
            s.mounting.setTailstockPosition(
                std::clamp(s.workholding().tailstockPosition() - d * 10.0, 0.0, kTailstockTravel));
        break;
    case 'A':
        if (s.machineType() == MachineType::fantinaMobile)
            workspace::jogAAxis(s, d * 10.0);
        break;
    case 'B':
        s.bAxis.setAngle(wrap360(s.bAxis.bAxisAngle + r));
        break;
    default:
        break;
    }
}

}  // namespace dorvilex::lathe::pages
