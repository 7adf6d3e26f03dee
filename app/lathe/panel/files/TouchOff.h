#pragma once

#include <QString>

#include <optional>

#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/panel/files/PanelMessage.h"

namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::lathe::panel {

enum class TouchAxis { x, y, z };

// What a Touch Y0 or Z0 key press leads to: a toast (the offset was written
// or refused) or the touch dialog of the work offset.
struct TouchKeyOutcome {
    std::optional<PanelMessage> message;
    bool openDialog = false;
};

// The touch keys and dialogs of the operator panel without their widgets: the
// touched position becomes a tool offset (work-zero frame of channel 1 off) or
// the active work offset (frame on). Each channel has its own frame flag.
class TouchOff {
public:
    explicit TouchOff(LatheState& state) : m_state(state) {}

    // The three keys work only in JOG with power on and the E-stop released.
    static bool keysEnabled(bool jog, const LatheState& state);
    // Channel 1's frame unless 2 is named.
    bool frameOn(int channel = 1) const;

    // --- the writes; false when the write was skipped (no such tool, or an
    // empty turret whose stand-in tool is nowhere to write back) ----------
    bool touchToolOffsetY();
    bool touchToolOffsetZ();
    // D: the touched diameter, above 0.
    bool touchToolOffsetX(double diameter);
    bool touchToolOffsetXFramed(int channel, double diameter, std::optional<LatheTool> tool = std::nullopt);
    bool touchWorkZeroY(int channel, double partY);
    bool touchWorkZeroZ(int channel, double partZ);

    // --- texts of the dialogs ---------------------------------------------
    // "G54".."G59" of channel 2's table for 2, else channel 1's.
    QString activeWorkOffsetName(int channel) const;
    // "CH 1 · T03 PCLNR": the channel and tool that Touch X0 changes.
    QString touchTargetLabel(int panelChannel, const QString& channelAbbreviation) const;
    // Twice the largest outer radius of the part of that channel, else 100.
    double initialDiameter(int panelChannel) const;
    // A decimal number with a point as separator, nothing else.
    static std::optional<double> parseTouchValue(const QString& text);

    // --- the keys and the dialogs' Set buttons ----------------------------
    TouchKeyOutcome pressTouchY();
    TouchKeyOutcome pressTouchZ();
    // None: the text is no number and the dialog stays open.
    std::optional<PanelMessage> applyWorkZero(TouchAxis axis, int panelChannel, const QString& text);
    PanelMessage applyFreeFaceZ0(int panelChannel);
    // None: no number, or not above 0; the dialog stays open.
    std::optional<PanelMessage> applyTouchX(int panelChannel, const QString& text,
                                            const QString& channelAbbreviation);

private:
    // The toast of a skipped write: which tool of which channel is missing.
    PanelMessage noToolMessage(int channel) const;
    // The current tool of channel 1 with `offset` set to `value`; false
    // without tools.
    bool setCurrentOffset(double LatheTool::*offset, double value);
    // The Y and Z touch keys: the tool offset written by `touch`, saved.
    TouchKeyOutcome pressToolTouch(bool (TouchOff::*touch)(), const QString& setKey);
    int targetChannel(int panelChannel) const;
    // The active work offset moved so the current tool reads `part` on Y or Z.
    bool touchWorkZero(int channel, TouchAxis axis, double part);

    LatheState& m_state;
};

}  // namespace dorvilex::lathe::panel
