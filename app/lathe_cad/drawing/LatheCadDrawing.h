#pragma once

#include "app/cad/records/DrawingRecordJson.h"
#include "app/lathe_cad/drawing/CadRecords.h"

#include <QDateTime>

#include <optional>
#include <string>

namespace dorvilex::lathe_cad {

// A saved lathe drawing. The four lists hold JSON values (contour segments,
// dimensions, threads, drawn elements), as they are stored.
struct LatheCadDrawing {
    std::string id;
    std::string name;
    std::string description;
    QDateTime createdAt;
    QDateTime modifiedAt;
    std::optional<std::string> imagePath;
    double rawDiameter = 0.0;
    double rawLength = 0.0;
    std::optional<double> boreDiameter;
    Json elementsJson = Json::array();
    Json dimensionsJson = Json::array();
    Json threadsJson = Json::array();
    Json rawElementsJson = Json::array();
    std::optional<Json> cadProfileJson;
    std::optional<Json> cartiglioJson;
    double canvasWidth = 400.0;
    double canvasHeight = 300.0;

    Json toJson() const;
    static core::Result<LatheCadDrawing> fromJson(const Json& json);

    // Most recently modified first.
    static bool newestFirst(const LatheCadDrawing& a, const LatheCadDrawing& b)
    {
        return a.modifiedAt > b.modifiedAt;
    }
};

using cad::isoDateTime;
using cad::parseIsoDateTime;

}  // namespace dorvilex::lathe_cad
