#include "app/dialects/iso/GCodeCommand.h"

#include "app/core/base/NumberText.h"

#include <algorithm>

namespace dorvilex::dialects {

bool CommandWords::hasG(double number) const
{
    return std::find(gCodes.begin(), gCodes.end(), number) != gCodes.end();
}

bool CommandWords::hasM(int number) const
{
    return std::find(mCodes.begin(), mCodes.end(), number) != mCodes.end();
}

std::string CommandWords::toString() const
{
    std::string out = "GCodeCommand(" + raw + ")";
    if (!gCodes.empty()) {
        out += " G:[";
        for (std::size_t index = 0; index < gCodes.size(); ++index) {
            if (index > 0)
                out += ", ";
            out += core::formatDouble(gCodes[index]);
        }
        out += "]";
    }
    if (!mCodes.empty()) {
        out += " M:[";
        for (std::size_t index = 0; index < mCodes.size(); ++index) {
            if (index > 0)
                out += ", ";
            out += std::to_string(mCodes[index]);
        }
        out += "]";
    }
    if (tool)
        out += " T:" + std::to_string(*tool);
    return out;
}

const GCodeCommand& GCodeCommand::empty()
{
    static const GCodeCommand instance;
    return instance;
}

const MillingGCodeCommand& MillingGCodeCommand::empty()
{
    static const MillingGCodeCommand instance;
    return instance;
}

}  // namespace dorvilex::dialects
