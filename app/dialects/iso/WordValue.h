#pragma once

#include "app/core/base/WordValue.h"

namespace dorvilex::dialects {

// Program words become whole numbers through the one bounded conversion.
using core::wordAsInt;

}  // namespace dorvilex::dialects
