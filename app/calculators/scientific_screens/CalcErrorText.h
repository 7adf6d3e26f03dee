#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>

namespace dorvilex::calculators {

// The engine's message in the user's language; a message it does not know stays as it is.
QString calcErrorText(const QString& message);

}  // namespace dorvilex::calculators
