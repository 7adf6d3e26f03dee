#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace dorvilex::tools {

// The JSON of `cad-dxf read`: {"status", "error", "entities", "texts",
// "warnings"}, entities in world millimetres in the forms line, arc
// (counter-clockwise from start to end), circle, polyline, text, dimension
// and rough.
std::string readDxfReportText(std::string_view bytes);
nlohmann::ordered_json readDxfReport(std::string_view bytes);

// The entities of that JSON as CAD-CAM records for the writer; `error` says
// which entity is malformed (the result is then empty). A JSON list is
// taken as CAD-CAM records already and handed on as it is, so features and
// symbols the read form has no shape for reach the writer too.
nlohmann::ordered_json recordsFromReport(const nlohmann::ordered_json& report, std::string& error);

}  // namespace dorvilex::tools
