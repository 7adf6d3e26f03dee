#pragma once

#include "app/lathe/interpreter/LatheInterpreter.h"

#include <memory>

namespace dorvilex::lathe {

// A new engine for the dialect, in its initial state; the caller owns it:
// the ISO engine for fanuc, the dialect engines for the others.
std::unique_ptr<LatheInterpreter> createLatheInterpreter(EngineDialect dialect);

}  // namespace dorvilex::lathe
