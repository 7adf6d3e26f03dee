#pragma once

#include "app/milling/interpreter/MillingInterpreter.h"

#include <QString>

#include <memory>

namespace dorvilex::milling {

// The engine of a catalogue control on the mill: the dialect the simulator
// support table gives the pair with the milling flag (unknown controls: ISO).
std::unique_ptr<MillingInterpreter> createMillingInterpreterFor(const QString& brand,
                                                                const QString& controlName);

}  // namespace dorvilex::milling
