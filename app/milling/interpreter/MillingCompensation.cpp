#include "app/milling/interpreter/MillingLog.h"
#include "app/milling/interpreter/MillingVexmorInterpreter.h"

#include "app/core/base/WordValue.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::milling {
namespace {

int rounded(double g) { return std::abs(g) < 10000.0 ? static_cast<int>(std::lround(g)) : 10000; }

constexpr int kLookAheadBlocks = 30;

}  // namespace

bool MillingVexmorInterpreter::compensationPass(const Block& block, MillingModalState& modal)
{
    MillingMachinePort& machine = *m_machine;
    for (const double g : block.gCodes) {
        const int n = rounded(g);
        if (n == 40) {
            modal.radiusCompSide = 0;
            modal.radiusOffset = 0.0;
            modal.radiusCompStartup = false;
        } else if (n == 41 || n == 42) {
            const int d = block.d ? core::wordAsInt(*block.d) : machine.activeToolNumber();
            const MillingPortTool* tool = offsetTool(modal, n, "d", d, "fresa.bi_noRadiusOffset");
            if (!tool)
                return false;
            const double radius = tool->offsetRadius != 0.0 ? tool->offsetRadius : tool->diameter / 2;
            const int side = n == 41 ? -1 : 1;
            if (side == modal.radiusCompSide && std::abs(radius - modal.radiusOffset) < 1e-9)
                continue;
            modal.radiusCompSide = side;
            modal.radiusOffset = radius;
            modal.radiusCompStartup = true;
            MillingLog log(m_log);
            log << "↔ G" << n << " D" << d << " — compensazione raggio ";
            log.fixed(radius, 3);
        } else if (n == 43 || n == 44) {
            const int h = block.h ? core::wordAsInt(*block.h) : machine.activeToolNumber();
            const MillingPortTool* tool = offsetTool(modal, n, "h", h, "fresa.bi_noLengthOffset");
            if (!tool)
                return false;
            const double offset = n == 43 ? tool->offsetZ : -tool->offsetZ;
            if (h == modal.lengthOffsetNumber && std::abs(offset - modal.lengthOffset) < 1e-9)
                continue;
            modal.lengthOffsetNumber = h;
            modal.lengthOffset = offset;
            MillingLog log(m_log);
            log << "📏 G" << n << " H" << h << " — compensazione lunghezza ";
            log.fixed(offset, 3);
        } else if (n == 49) {
            modal.lengthOffset = 0.0;
            modal.lengthOffsetNumber = 0;
        }
    }
    return true;
}

const MillingPortTool* MillingVexmorInterpreter::offsetTool(MillingModalState& modal, int g, const char* word,
                                                            int number, const char* alarmKey)
{
    const MillingPortTool* tool = m_machine->tool(number);
    if (!tool)
        raise(modal, "ALM", MillingAlarmSeverity::error, alarmKey,
              {{"gi", std::to_string(g)}, {word, std::to_string(number)}});
    return tool;
}

// The next programmed move in X and Y within the look-ahead, as a segment
// from `from`. Scanning stops at a block that changes compensation, calls a
// tool or ends the program.
std::optional<cnc::ContourElement> MillingVexmorInterpreter::nextSegment(int motionCode, cnc::PlanePoint from,
                                                                         const MillingModalState& modal)
{
    if (!m_lookAhead)
        return std::nullopt;
    int code = motionCode;
    for (int k = 1; k <= kLookAheadBlocks; ++k) {
        const Block* next = m_lookAhead->blockAt(k);
        if (!next)
            return std::nullopt;
        if (next->tool || next->hasM(6))
            return std::nullopt;
        // The program end's block still makes its own move, and none after it.
        const bool programEnd = next->hasM(2) || next->hasM(30);
        // A G65 block's address words are the call's arguments, not a move.
        if (next->hasG(65))
            continue;
        int found = -1;
        for (const double g : next->gCodes) {
            const int n = rounded(g);
            if (n == 40 || n == 41 || n == 42)
                return std::nullopt;
            if (n >= 0 && n <= 3)
                found = std::max(found, n);
        }
        if (found >= 0)
            code = found;
        const Words words = axisWords(*next);
        if (!words.hasXY()) {
            if (programEnd)
                return std::nullopt;
            continue;
        }
        const cnc::PlanePoint end = toMachineXY(words.x, words.y, from, modal);
        if (code <= 1)
            return cnc::ContourElement::line(from, end);
        cnc::PlanePoint offsets{next->i.value_or(0.0), next->j.value_or(0.0)};
        if (!next->i && !next->j) {
            if (!next->r)
                return std::nullopt;
            const auto fromRadius = centreOffsetsFromRadius(*next, from, end, code == 2, 17);
            if (!fromRadius)
                return std::nullopt;
            offsets = *fromRadius;
        } else if (modal.rotationAngle != 0.0 && modal.plane == 17) {
            const double angle = modal.rotationAngle * std::numbers::pi / 180.0;
            offsets = {offsets.u * std::cos(angle) - offsets.v * std::sin(angle),
                       offsets.u * std::sin(angle) + offsets.v * std::cos(angle)};
        }
        return cnc::ContourElement::arc(from, end, from + offsets, code != 2);
    }
    return std::nullopt;
}

}  // namespace dorvilex::milling
