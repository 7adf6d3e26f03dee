#pragma once

#include "app/cad/records/DrawingFields.h"
#include "app/cad/records/DrawingRecordJson.h"
#include "app/lathe_cad/drawing/CadRecords.h"

#include <QDateTime>

#include <optional>
#include <string>

namespace dorvilex::lathe_cad {

// A saved lathe drawing. The four lists hold JSON values (contour segments,
// dimensions, threads, drawn elements), as they are stored.
struct LatheCadDrawing : cad::DrawingHead, cad::DrawingTail {
    double rawDiameter = 0.0;
    double rawLength = 0.0;
    std::optional<double> boreDiameter;
    Json elementsJson = Json::array();
    Json dimensionsJson = Json::array();
    Json threadsJson = Json::array();
    Json rawElementsJson = Json::array();

    Json toJson() const;
    static core::Result<LatheCadDrawing> fromJson(const Json& json);
};

using cad::isoDateTime;
using cad::parseIsoDateTime;

}  // namespace dorvilex::lathe_cad
