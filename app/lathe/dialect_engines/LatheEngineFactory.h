#pragma once

#include "app/controllers/catalogue/ControlSupport.h"
#include "app/lathe/interpreter/LatheInterpreter.h"

#include <QString>

#include <memory>

namespace dorvilex::lathe {

// The engine of a catalogue control on the lathe: the dialect the
// simulator support table gives the pair (unknown controls: ISO).
std::unique_ptr<LatheInterpreter> createLatheInterpreterFor(const QString& brand, const QString& controlName);

}  // namespace dorvilex::lathe
