#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <vector>

namespace dorvilex::cad {

// The answer of the backend's STEP analysis and the errors of asking for it.

enum class StepImportPhase { uploading, analyzing };

enum class StepOutcome { tornito, tornitoConRiserva, assieme, nonTornito, troppoGrande, sconosciuto };

enum class StepReasonKind {
    beyondProfile,
    volumeLeft,
    unexplainedArea,
    lowRevolution,
    noAxis,
    noSolid,
    noSection,
    sectionMismatch,
    tooManyFaces,
    assembly,
    bodyNotFound,
    other,
};

struct StepImportException {
    QString code;
    std::optional<int> httpStatus;  // none for errors found on this side
    std::optional<QString> message;  // the server's or the system's wording
    nlohmann::ordered_json details = nlohmann::ordered_json::object();

    bool isBusy() const { return code == QLatin1String("busy_user") || code == QLatin1String("busy_server"); }
    // "StepImportException(<code>, http <status>, <message>)"
    QString toString() const;
};

struct StepBody {
    int index = 0;
    QString name;
    double volumeMm3 = 0.0;
    int faceCount = 0;
    std::vector<double> boundingBox;
};

struct StepHeader {
    QString unitName;
    double mmPerUnit = 1.0;
    bool isScaled() const;
};

struct StepReserveFace {
    QString type = QStringLiteral("?");
    double areaMm2 = 0.0, z = 0.0, radius = 0.0, angle = 0.0;
};

struct StepReason {
    StepReasonKind kind = StepReasonKind::other;
    QString text;
    std::map<QString, double> params;

    // One entry of the verdict's "motivi", with its metrics at hand: an
    // object names its kind by "codice"; anything else is read from its text.
    static StepReason fromJson(const nlohmann::ordered_json& entry, const nlohmann::ordered_json& metrics);
    double param(const char* name) const;
};

struct StepAnalysis {
    StepOutcome outcome = StepOutcome::sconosciuto;
    QString fileName;
    std::vector<StepReason> reasons;
    std::vector<StepReserveFace> reserveFaces;
    int inexactCurveCount = 0;
    std::vector<StepBody> bodies;
    int totalBodies = 0;
    std::optional<StepBody> chosenBody;
    std::optional<nlohmann::ordered_json> document;
    std::optional<double> length;
    std::optional<double> maxDiameter;
    StepHeader units;
    int faceCount = 0;
    QString message;

    // None when the answer has no "verdetto" object.
    static std::optional<StepAnalysis> fromJson(const nlohmann::ordered_json& answer);

    bool hasLatheProfile() const;
    int entityCount() const;
    int holeCount() const;
    int slotCount() const;
    bool hasInexactCurves() const { return inexactCurveCount > 0; }
};

// A JSON number, or a text that reads as an integer or a decimal number.
std::optional<double> looseNumber(const nlohmann::ordered_json& value);
// `decimals` places, then trailing zeros and a bare point dropped (12.500 → "12.5").
QString formatStepNumber(double value, int decimals);

}  // namespace dorvilex::cad
