#pragma once

#include "app/core/base/RecordJson.h"

// The drawing records' strict readers, shared with the milling drawing.
namespace dorvilex::lathe_cad::json {

using namespace core::record_json;

}  // namespace dorvilex::lathe_cad::json
