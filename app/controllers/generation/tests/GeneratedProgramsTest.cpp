#include "app/controllers/generation/ControlCodes.h"

#include "app/core/base/Log.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

using dorvilex::controllers::ControlCodes;
using dorvilex::controllers::ControllerModel;
using Json = nlohmann::ordered_json;

namespace {

std::vector<std::string> linesOf(const std::string& block)
{
    std::vector<std::string> lines;
    std::stringstream in(block);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// What the test page generates on a control, block by block.
std::vector<std::string> standardBlocks(const ControlCodes& codes)
{
    std::vector<std::string> blocks;
    for (long long tool : {1, 12}) {
        const auto change = codes.generateToolChange(tool);
        EXPECT_TRUE(change.ok()) << codes.displayName() << " T" << tool << ": " << change.error();
        if (change.ok())
            blocks.push_back(change.value());
    }
    const auto spindle = codes.generateSpindleStart(1000, true);
    EXPECT_TRUE(spindle.ok()) << codes.displayName() << ": " << spindle.error();
    if (spindle.ok())
        blocks.push_back(spindle.value());
    blocks.push_back(codes.generateDrillingCycle(10, 20, -5, 2, 200));
    blocks.push_back(codes.generateTappingCycle(500, 10, 20, -8, 1.25));
    blocks.push_back(codes.generateSubprogramCall("O1001"));
    blocks.push_back(codes.generateSubprogramCall("O1001", {{"A", 10.0}, {"B", 20.0}}));
    // Values under names OSP takes as variables.
    blocks.push_back(codes.generateSubprogramCall("O1001", {{"PX", 40.0}, {"VC1", 2.0}}));
    return blocks;
}

// Every model's own check accepts what the model writes. A HEIDENHAIN control
// numbers each block as it is entered, so its lines are checked numbered. The
// Haas ST Series takes the axis-word check, which refuses T and O words by
// design: its tool changes and calls are left out.
TEST(GeneratedPrograms, PassTheirOwnModelsLineCheck)
{
    std::size_t count = 0;
    const ControllerModel* models = dorvilex::controllers::controllerModels(count);
    std::vector<std::string> log;
    dorvilex::core::ScopedLogSink sink([&](std::string_view line) { log.emplace_back(line); });
    for (std::size_t i = 0; i < count; ++i) {
        const ControlCodes codes(models[i].brand, models[i].model);
        const bool numbered = std::string(models[i].brand) == "HEIDENHAIN";
        int number = 0;
        const bool axisWordsOnly = models[i].line == dorvilex::controllers::LineRule::isoAddresses;
        for (const std::string& block : standardBlocks(codes))
            for (const std::string& line : linesOf(block)) {
                const std::string checked = numbered ? std::to_string(number++) + " " + line : line;
                if (axisWordsOnly
                    && (line.find('T') != std::string::npos || line.find('O') != std::string::npos))
                    continue;
                log.clear();
                EXPECT_TRUE(codes.validateLine(checked))
                    << codes.displayName() << ": '" << checked << "' " << (log.empty() ? "" : log.back());
            }
    }
}

}  // namespace
