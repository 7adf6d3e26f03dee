#include "app/core/startup/SimulatorHooks.h"

namespace dorvilex::core {

SimulatorHook& openLatheSimulatorHook()
{
    static SimulatorHook hook;
    return hook;
}

SimulatorHook& openMillSimulatorHook()
{
    static SimulatorHook hook;
    return hook;
}

}  // namespace dorvilex::core
