#include "app/lathe/panel/pages/PositionPage.h"

#include "app/core/base/NumberText.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/workspace/FeedUnit.h"

#include <cctype>
#include <cmath>

namespace dorvilex::lathe::pages {
namespace {

const AxisConfig* axisOf(const LatheState& s, std::string_view function)
{
    for (const AxisConfig& a : s.axisConfigs())
        if (a.function == function)
            return &a;
    return nullptr;
}

std::string axisName(const LatheState& s, std::string_view function, const char* fallback)
{
    const AxisConfig* a = axisOf(s, function);
    return a && !a->name.empty() ? a->name : fallback;
}

std::string twoDigits(std::int64_t v)
{
    std::string t = std::to_string(v);
    return t.size() < 2 ? "0" + t : t;
}

// Channel 1's machine Z offset and channel 2's, of the channels' configuration.
constexpr double kZOffset1 = 1591.0;
constexpr double kZOffset2 = 562.0;
constexpr double kSubSlideXZero = 150.0;

}  // namespace

std::string formatCycleTime(std::int64_t ms)
{
    const std::int64_t s = std::max<std::int64_t>(ms, 0) / 1000;
    return twoDigits(s / 60) + ":" + twoDigits(s % 60);
}

std::string formatTotalTime(std::int64_t ms)
{
    const std::int64_t s = std::max<std::int64_t>(ms, 0) / 1000;
    return twoDigits(s / 3600) + ":" + twoDigits(s / 60 % 60) + ":" + twoDigits(s % 60);
}

std::string feedText(double rate, bool perRevolution)
{
    return perRevolution ? core::formatFixed(rate, 2) + workspace::feedPerRevolutionUnit()
                         : core::formatFixed(rate, 0) + " mm/min";
}

std::uint32_t positionAxisColour(std::string_view letter)
{
    std::string l(letter);
    if (l.size() > 1 && l.back() == '2')
        l.pop_back();
    for (char& c : l)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (l == "X" || l == "U")
        return 0xFFF44336;
    if (l == "Z" || l == "W")
        return 0xFF44DD44;
    if (l == "Y" || l == "V")
        return 0xFF3399FF;
    if (l == "C" || l == "H")
        return 0xFF9B59B6;
    return 0xFFFFFFFF;
}

PositionPageModel positionPage(LatheState& s, ProgramRunner* runner, int activeChannel)
{
    PositionPageModel m;
    const bool ch2 = activeChannel == 2 && s.workholding().tailstockType() == TailstockType::subSpindle;
    m.displayChannel = ch2 ? 2 : 1;
    const std::string suffix = ch2 ? "2" : "";
    auto row = [&](std::vector<PositionAxisRow>& rows, const std::string& name, double v) {
        const std::string letter = name + suffix;
        rows.push_back({letter, core::formatFixed(v, 3), positionAxisColour(letter)});
    };

    const bool hasY = axisOf(s, "verticale") != nullptr;
    const DisplayPosition abs = s.displayPosition(m.displayChannel);
    row(m.absolute, axisName(s, "radiale", "X"), abs.x);
    row(m.absolute, axisName(s, "longitudinale", "Z"), abs.z);
    if (hasY)
        row(m.absolute, axisName(s, "verticale", "Y"), abs.y);

    double mx = 0.0, my = 0.0, mz = 0.0;
    if (ch2) {
        const Point3 p = s.toolPosition(2);
        mx = (s.subSpindle.subSpindleXPosition - kSubSlideXZero) * s.axisSign(2, "radiale");
        my = p.y * s.axisSign(2, "verticale");
        mz = p.z + kZOffset2;
    } else {
        const Point3 p = s.toolPosition(1);
        mx = p.x * s.config.axisSignFromConfig("radiale");
        my = p.y * s.config.axisSignFromConfig("verticale");
        mz = p.z + kZOffset1;
    }
    row(m.machine, "U", mx);
    row(m.machine, "W", mz);
    if (hasY)
        row(m.machine, "V", my);
    if (ch2)
        row(m.machine, "H", s.subSpindle.c2AxisAngle);
    else if (axisOf(s, "rotazione_mandrino"))
        row(m.machine, "H", s.spindle.cAxisAngle);

    const int counterChannel = activeChannel != 1 ? 2 : 1;
    m.pieces = s.status.pieceCount(counterChannel);
    m.cycleTime = formatCycleTime(s.status.cycleTimeMs(counterChannel));
    m.totalTime = formatTotalTime(s.status.totalWorkingTimeMs());
    // The page used to write " mm/min" whatever the mode; the unit follows
    // the feed mode of channel 1, whose feed it shows, as the readout does.
    const bool perRevolution = runner && runner->channelState(1).feedPerRevolution;
    m.feed = feedText(s.spindle.feedRate * s.spindle.feedOverride / 100.0, perRevolution);
    const int rpm = s.spindle.isRotating ? static_cast<int>(s.spindle.rotationSpeed * 60.0 / 360.0) : 0;
    m.speed = std::to_string(rpm) + " rpm";
    return m;
}

}  // namespace dorvilex::lathe::pages
