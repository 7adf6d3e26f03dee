#pragma once

#include "app/core/base/Result.h"
#include "app/milling_cam/emit/MillingGcodeSettings.h"

#include <QDate>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// mill-cam's work without its command line: a saved milling drawing and the
// generation settings in, the program for a control's dialect out.
namespace dorvilex::milling_cam {

// The program the drawing's machining project makes (the layers of its
// "cadProfileJson" as saved: operation, depth, compensation, visibility),
// in ISO, the FANUC family's form. The drawing's own name (upper case) is the
// program's name; comments in Italian, as the application without a chosen
// language. A clear message for a drawing that is not one or that the
// emitter refuses.
core::Result<std::string> isoProgramForDrawing(const nlohmann::ordered_json& drawing,
                                               MillingGcodeSettings settings, QDate date);

// The ISO program rewritten for the control `dialect` names; the one place
// a dialect is chosen. "fanuc" is the ISO program itself.
core::Result<std::string> programForDialect(std::string_view dialect, const std::string& isoProgram);

}  // namespace dorvilex::milling_cam
