#pragma once

#include "app/core/base/Result.h"
#include "app/milling_cam/emit/MillingGcodeSettings.h"

#include <nlohmann/json.hpp>

#include <string>

// The generation settings as a JSON object with the record's field names
// ("toolName", "toolDiameter", "feedXY", "feedZ", "spindleSpeed",
// "stepDown", "safeZ", "workOffset", "programNumber"); a key left out keeps
// the generation dialog's default. A key of another name or of the wrong
// kind fails the whole object, with the key in the message.
namespace dorvilex::milling_cam {

core::Result<MillingGcodeSettings> settingsFromJson(const nlohmann::ordered_json& json);

}  // namespace dorvilex::milling_cam
