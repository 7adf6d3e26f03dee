#pragma once

#include "app/cnc/types/CncTypes.h"
#include "app/cnc/types/PartOf.h"
#include "app/milling/machine/MillingTypes.h"

#include <optional>
#include <string>

namespace dorvilex::milling {

class MillingState;
struct MillingMachineConfig;
struct PointXY;

// The operations of MillingState, one class per part of the set-up. Each is
// a member of the state it works on (state.placement().centerWorkpiece()),
// so a change still ends in the state's one notification.

// Where the stock stands on the machine: its seat, G54 and the standard
// offsets, the machine's travels and axes, the rotary table's centre.
class MillingPlacement : public cnc::PartOf<MillingState> {
public:
    using PartOf::PartOf;

    // The height of the stock's seat above the table: the vise's, on the
    // rotary table raised by its centre.
    double tableTopZ() const;
    std::optional<PointXY> rotaryCenterXY() const;
    // Machine XY of the stock's minimum corner.
    PointXY workOffsetOrigin() const;
    // The G54 Z of a stock resting on its seat.
    double seatedWorkZ() const;

    void setWorkOffsetAt(int index, const Point3& vector);  // no notification
    // The panel's edit of a standard offset; notifies.
    void setWorkOffset(int index, double x, double y, double z);
    // Re-seats G54's Z when it still equals `expectedZ` (it followed the seat).
    void setWorkOffsetZ(double expectedZ);
    void applyMachineConfig(const MillingMachineConfig& config);
    void moveWorkpiece(double x, double y);
    void centerWorkpiece();
    void centerInTravel();
    // Enlarges the travels so that the spans fit; no notification.
    void widenTravels(double cx, double cy, double marginX, double marginY,
                      std::optional<double> z = std::nullopt);
    void resetAxesToHome();
    void homeAndRemember();
    void rememberAxes();
    // The set-up a new program starts from: five axes, the default tools and
    // stock, no cuts, `programCode` in the editor.
    void resetSetup(const std::string& programCode);
    void setRotaryCenter(std::optional<double> ay, std::optional<double> az, double x, double y, double z);
    bool rotaryCenterChanged(std::optional<double> ay, std::optional<double> az, double x, double y,
                             double z) const;
    void setBenchCenter(double x, double y);
};

// The stock itself: its size, zero corner and material, and the vise that holds it.
class MillingStockSetup : public cnc::PartOf<MillingState> {
public:
    using PartOf::PartOf;

    void setWorkpieceSize(double width, double depth, double height);
    void setWorkZero(MillingWorkZero corner);
    void setMaterial(MillingMaterialType material);
    // The stock page: sizes and origin as given (sizes held to 1..9999); G54's X and Y stay.
    void applyStock(double width, double depth, double height, double originX, double originY,
                    double originZ);
    void setViseType(MillingViseType type);
    void setViseJawHeight(double height);
};

}  // namespace dorvilex::milling
