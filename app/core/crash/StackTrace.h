#pragma once

#include <QString>

namespace dorvilex::core {

// The calling thread's stack, one demangled frame per line, innermost first,
// without this function's own frame.
QString currentStackTrace(int maxFrames = 48);

}  // namespace dorvilex::core
