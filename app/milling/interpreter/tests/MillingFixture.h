#pragma once

#include "app/milling/interpreter/MillingVexmorInterpreter.h"
#include "app/milling/interpreter/testsupport/FakeMillingMachine.h"

#include "app/dialects/iso/IsoBlockParser.h"

#include <cmath>
#include <string>
#include <vector>

namespace dorvilex::milling::testing {

// What a step answers, as the tests spell it.
using R = MillingInterpreterResult;

// One engine on a fake machine: G54 at (100, 100, 50), tool 1 (D10) in the
// spindle, the tool at machine (100, 100, 100).
struct MillingRun {
    FakeMillingMachine machine;
    MillingModalState modal;
    MillingVexmorInterpreter engine;
    dialects::MillingGCodeCommand block;

    MillingRun()
    {
        machine.offsets[0] = {100.0, 100.0, 50.0};
        machine.withTool(1, 10.0);
        machine.position = {100.0, 100.0, 100.0, 0.0, 0.0};
    }

    MillingInterpreterResult step(std::string_view line, BlockLookAhead* lookAhead = nullptr)
    {
        dialects::parseMillingBlock(line, block);
        return engine.step(block, machine, modal, lookAhead);
    }

    // Every line in order, each with the lines after it as its look-ahead;
    // the results of the steps.
    std::vector<MillingInterpreterResult> run(const std::vector<std::string>& lines)
    {
        LinesLookAhead lookAhead(lines);
        std::vector<MillingInterpreterResult> results;
        for (std::size_t index = 0; index < lines.size(); ++index) {
            lookAhead.setCurrent(index);
            modal.lineIndex = static_cast<int>(index);
            results.push_back(step(lines[index], &lookAhead));
        }
        return results;
    }

    // Machine position in work coordinates of G54 (no other offset in force).
    cnc::Point3 work() const
    {
        const cnc::Point3 o = machine.offsets[0];
        return {machine.position.x - o.x, machine.position.y - o.y, machine.position.z - o.z};
    }
    std::vector<MillingMotionSegment> takePieces()
    {
        std::vector<MillingMotionSegment> pieces = modal.pendingMotions;
        modal.pendingMotions.clear();
        return pieces;
    }
};

inline bool near(double a, double b, double tolerance = 1e-6) { return std::abs(a - b) <= tolerance; }

}  // namespace dorvilex::milling::testing
