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

namespace {

// " G:[1.0, 2.0]": `numbers` after `head`, nothing when there are none.
template <typename Number, typename Text>
void appendList(std::string& out, const char* head, const std::vector<Number>& numbers, Text text)
{
    if (numbers.empty())
        return;
    out += head;
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        if (index > 0)
            out += ", ";
        out += text(numbers[index]);
    }
    out += "]";
}

}  // namespace

std::string CommandWords::toString() const
{
    std::string out = "GCodeCommand(" + raw + ")";
    appendList(out, " G:[", gCodes, [](double g) { return core::formatDouble(g); });
    appendList(out, " M:[", mCodes, [](int m) { return std::to_string(m); });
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
