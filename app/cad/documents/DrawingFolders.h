#pragma once

#include <QString>

#include <optional>

namespace dorvilex::cad {

// The folder drawings are saved in and offered from: "Disegni CAD" in the
// folder "Dorvilex" of the Documents folder, created with its parents when
// missing. None when it cannot be made (the path is taken by a file, or
// the Documents folder cannot be written).
std::optional<QString> cadDrawingsFolder();

}  // namespace dorvilex::cad
