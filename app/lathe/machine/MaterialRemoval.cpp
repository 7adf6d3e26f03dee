/*
 * Fills a table indexed by tool type once, in the constructor, so that finding a cutting behaviour
 * is a plain array read.
 */
#include "app/lathe/machine/MaterialRemoval.h"

namespace dorvilex::lathe {

ToolBehaviorRegistry::ToolBehaviorRegistry()
{
    // The table keeps views, not copies, so names must outlive the registry; string literals do.
    auto reg = [this](std::string_view name, std::initializer_list<ToolType> types) {
        for (auto t : types)
            m_byType[static_cast<std::size_t>(t)] = name;
    };
    // Registration order matters: a type declared twice belongs to the later one.
    reg("turning", {ToolType::turning, ToolType::profiling, ToolType::neutral, ToolType::threadingExternal});
    reg("grooving", {ToolType::grooving});
    reg("boring", {ToolType::boring, ToolType::internalBoring});
    reg("drilling", {ToolType::drilling});
    reg("milling", {ToolType::milling, ToolType::torusMilling, ToolType::threadMilling});
    reg("tapping", {ToolType::threadingInternal});
}

std::string_view ToolBehaviorRegistry::behaviorFor(ToolType type) const
{
    const auto i = static_cast<std::size_t>(type);
    // The bounds check covers values cast from outside the enumeration.
    return i < m_byType.size() ? m_byType[i] : std::string_view();
}

}  // namespace dorvilex::lathe
