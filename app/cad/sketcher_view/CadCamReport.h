#pragma once

#include "app/core/base/UiOnly.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>
#include <vector>

namespace dorvilex::cad {

// One layer as the page reports it; the name is its identity.
struct CadCamLayer {
    QString name;
    int count = 0;
    bool hidden = false;
    bool locked = false;
    bool active = false;
    bool operator==(const CadCamLayer&) const = default;
};

// One machining operation as the page reports it.
struct CadCamOperation {
    QString id;
    QString type;
    QString label;
    bool suppressed = false;
    double depth = 0.0;
    bool through = false;
    QString layer;
    bool operator==(const CadCamOperation&) const = default;
};

// The page's "CadCamEntities" report taken apart: the entity records in
// order, and the report items of the milling sketch.
struct CadCamReport {
    nlohmann::ordered_json entities = nlohmann::ordered_json::array();
    std::vector<CadCamOperation> operations;
    std::vector<CadCamLayer> layers;
    std::optional<double> plateThickness;
    bool plateFromDrawing = false;
    QString documentName;
};

// Takes the list by value: its records move into the report.
CadCamReport readCadCamReport(nlohmann::ordered_json list);

// The operation's name as the rows show it: the label up to " prof. " when
// that starts at its second character or later.
QString operationDisplayName(const QString& label);
// Up to three decimals, a whole number without a point: 2 -> "2", 1.23456 -> "1.235".
QString depthText(double mm);

}  // namespace dorvilex::cad
