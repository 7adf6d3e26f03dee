#pragma once

#include "app/cad/records/DrawingRecordJson.h"
#include "app/core/base/RecordJson.h"

// Readers of the milling drawing's JSON: a required key missing or of the
// wrong kind fails the record being read; null counts as absent.
namespace dorvilex::milling_cad::json {

using namespace core::record_json;

using cad::isoDateTime;
using cad::parseIsoDateTime;

}  // namespace dorvilex::milling_cad::json
