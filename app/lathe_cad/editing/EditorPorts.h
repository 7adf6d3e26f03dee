#pragma once

#include "app/lathe_cad/drawing/CadRecords.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the editing controller asks of the place it runs in: the dialogs its
// tools open, haptic feedback, the clipboard and short messages. The desktop
// gives real dialogs and no haptics; tests give scripted answers.
namespace dorvilex::lathe_cad {

enum class HapticPulse { tap, edit, warning };

class HapticSink {
public:
    virtual ~HapticSink() = default;
    virtual void pulse(HapticPulse kind) = 0;
};

// The desktop has nothing to feel.
class NoHaptics final : public HapticSink {
public:
    void pulse(HapticPulse) override {}
};

class ClipboardPort {
public:
    virtual ~ClipboardPort() = default;
    virtual void setText(const std::string& text) = 0;
};

// A short confirmation at the bottom of the editor: a translation key, its
// arguments and how long it shows.
struct SnackMessage {
    std::string key;
    std::vector<std::pair<std::string, std::string>> args;
    int milliseconds = 1000;
};

struct GrooveAnswer {
    double width = 3.0;  // mm along Z
    double depth = 2.0;  // mm of radius
    bool flipZ = false;  // towards -Z
    bool flipX = false;  // away from the axis (internal)
};

struct ThreadAnswer {
    double diameter = 20.0;
    double pitch = 1.5;
    double length = 15.0;
    bool atCrest = true;
};

struct ChamferAnswer {
    double size = 1.0;  // mm along Z
    double angle = 45.0;  // degrees
    bool towardsPlusZ = true;
};

struct ObliqueLineAnswer {
    double length = 10.0;  // mm along Z
    double angle = 45.0;  // degrees from the Z axis
    bool towardsPlusZ = true;
    bool outward = true;
};

struct ArcRadiusAnswer {
    double radius = 0.0;  // mm
    bool clockwise = true;
};

// One method per dialog the tools open. Each shows its dialog and gives the
// user's values, or none when the user cancels or when the host's own dialog
// made the change itself (with its own undo step). The controller calls them
// only after the pointer event that asked for them has been handled, so a
// host may run a modal loop inside.
class LatheCadDialogHost {
public:
    virtual ~LatheCadDialogHost() = default;
    // `at` is the tapped corner of the groove, the start of the thread.
    virtual std::optional<GrooveAnswer> askGroove(CanvasPoint at) = 0;
    virtual std::optional<ThreadAnswer> askThread(CanvasPoint at) = 0;
    // `lastAngle` is the angle chosen the last time; the answer's angle
    // becomes the next one.
    // `at` is where the chamfer or the line starts.
    virtual std::optional<ChamferAnswer> askChamfer(CanvasPoint at, double lastAngle) = 0;
    virtual std::optional<ObliqueLineAnswer> askObliqueLine(CanvasPoint at) = 0;
    // The arc's two points, their distance and the smallest radius that fits.
    virtual std::optional<ArcRadiusAnswer> askArcRadius(CanvasPoint start, CanvasPoint end, double distanceMm,
                                                        double minimumRadiusMm)
        = 0;
    // A free label's text (trimmed by the controller) at the lathe point `at`.
    virtual std::optional<std::string> askLabel(MachinePoint at) = 0;
    // The wanted value of a length or diameter dimension (the drawing's
    // `index`th, moved by its `heldEnd`), as typed.
    virtual std::optional<std::string> askDimensionValue(const CadDimension& dimension, bool isLength,
                                                         std::size_t index, int heldEnd)
        = 0;
    // The text the `index`th dimension shows instead of its value; empty
    // clears it.
    virtual std::optional<std::string> askDimensionText(std::size_t index, const std::string& current) = 0;
    // The element edited in its numeric dialog (line, chamfer, arc, circle,
    // groove or thread), or none.
    virtual std::optional<CadElement> editElement(const CadElement& element) = 0;
    // The new lathe point of one vertex.
    virtual std::optional<MachinePoint> editPoint(const CadElement& element, std::size_t point) = 0;
    // The radial length of the groove wall through `corner`, in mm.
    virtual std::optional<double> editGrooveWall(const CadElement& groove, int corner) = 0;
};

}  // namespace dorvilex::lathe_cad
