#pragma once

#include <string>

namespace dorvilex::lathe::workspace {

// The unit written after a feed per revolution in the readouts, with its
// leading space, in the user's language (" mm/rev", " мм/об"); the Italian
// " mm/giro" where no translations are loaded.
std::string feedPerRevolutionUnit();

}  // namespace dorvilex::lathe::workspace
