/*
 * Turns the position of a tool touching the part into a stored offset. With the channel's frame
 * off, the touch goes into a tool offset; with it on, Y and Z go into the active work offset and X
 * into the tool's offset by another formula. Typed text passes parseTouchValue before anything is
 * written, so a refused entry leaves the machine as it was. The writes change the shared lathe
 * state directly, and the key and dialog methods then schedule a save and build the toast.
 */
#include "app/lathe/panel/files/TouchOff.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "app/core/base/NumberText.h"
#include "app/lathe/machine/LatheState.h"

namespace dorvilex::lathe::panel {

namespace {

QString fixed(double value, int decimals)
{
    return QString::fromStdString(core::formatFixed(value, decimals));
}

}  // namespace

bool TouchOff::keysEnabled(bool jog, const LatheState& state)
{
    return jog && state.guards().mainPower() && !state.guards().emergencyStop();
}

// Any number other than 2 counts as channel 1, here and in the other methods that pick a rig.
bool TouchOff::frameOn(int channel) const { return m_state.rig(channel == 2 ? 2 : 1).workZeroFrame; }

// --- writes ----------------------------------------------------------------

bool TouchOff::touchToolOffsetY()
{
    // The active work offset is taken out first, so the tool offset holds only the remainder:
    // position 12 with a work offset of 2 stores 10.
    return setCurrentOffset(&LatheTool::offsetY,
                            m_state.rig(1).toolPosition.y - m_state.activeWorkOffset().offset.y);
}

bool TouchOff::touchToolOffsetZ()
{
    return setCurrentOffset(&LatheTool::offsetZ,
                            m_state.rig(1).toolPosition.z - m_state.activeWorkOffset().offset.z);
}

// With the tool at X 80, a work offset of 0 and a typed diameter of 50, the stored offset is 80 -
// 0 - 25 = 55.
bool TouchOff::touchToolOffsetX(double diameter)
{
    // X is a radius on the machine: only half the typed diameter enters.
    return setCurrentOffset(&LatheTool::offsetX, m_state.rig(1).toolPosition.x
                                                     - m_state.activeWorkOffset().offset.x - diameter / 2.0);
}

bool TouchOff::setCurrentOffset(double LatheTool::*offset, double value)
{
    ToolTable& table = m_state.toolTable;
    if (!table.hasTools())
        return false;
    // The tool is a copy: the one field that `offset` points to changes, the others keep their
    // values, and nothing reaches the table until setTool.
    LatheTool tool = table.currentTool();
    tool.*offset = value;
    return table.setTool(1, table.activeToolNumber(), tool);
}

bool TouchOff::touchToolOffsetXFramed(int channel, double diameter, std::optional<LatheTool> given)
{
    ToolTable& table = m_state.toolTable;
    const bool second = channel == 2;
    Turret& turret = table.turret(second ? 2 : 1);
    // A given tool wins over the turret's current one, and its own number decides which station is
    // written.
    LatheTool tool = given ? *given : (second ? turret.currentTool() : table.currentTool());
    const int number = tool.toolNumber;
    const int rig = second ? 2 : 1;
    // Solved so that position, base geometry and offset add up to the touched radius: diameter 40,
    // position 30 and base 5 give 20 - 30 - 5 = -15, and 30 + 5 - 15 is 20 again.
    tool.offsetX = diameter / 2.0 - m_state.toolPosition(rig).x - tool.baseGeometryX;
    // With an empty turret the && stops before setTool. The save and the notification below follow
    // in either case; only the result tells the caller that nothing was written.
    const bool written = turret.hasTools() && table.setTool(rig, number, tool);
    m_state.saving.scheduleSave();
    m_state.notifyOrDefer();
    return written;
}

bool TouchOff::touchWorkZeroY(int channel, double partY)
{
    return touchWorkZero(channel, TouchAxis::y, partY);
}

bool TouchOff::touchWorkZeroZ(int channel, double partZ)
{
    return touchWorkZero(channel, TouchAxis::z, partZ);
}

bool TouchOff::touchWorkZero(int channel, TouchAxis axis, double part)
{
    m_state.config.setMcsDisplay(false);
    const bool second = channel == 2;
    const Point3 position = m_state.toolPosition(second ? 2 : 1);
    const LatheTool tool
        = second ? m_state.toolTable.turret(2).currentTool() : m_state.toolTable.currentTool();
    WorkOffsetTable& table = m_state.rig(second ? 2 : 1).workOffsets;
    // Starting from a copy of the active offset keeps the axes that were not touched.
    Point3 offset = table.active().offset;
    // On Z the tool's reach is its base geometry plus its offset: position -100, base 20, offset
    // 1.5 and a part value of 0.5 give -100 + 21.5 - 0.5 = -79. On Y the offset alone counts.
    if (axis == TouchAxis::z)
        offset.z = position.z + (tool.baseGeometryZ + tool.offsetZ) - part;
    else
        offset.y = position.y + tool.offsetY - part;
    table.setOffsetAt(table.activeIndex(), offset);
    m_state.saving.scheduleSave();
    m_state.notifyOrDefer();
    return true;
}

// --- texts -----------------------------------------------------------------

QString TouchOff::activeWorkOffsetName(int channel) const
{
    return QString::fromStdString(m_state.rig(channel == 2 ? 2 : 1).workOffsets.active().name);
}

int TouchOff::targetChannel(int panelChannel) const
{
    // Channel 2 is a target only while the tailstock is a sub-spindle; otherwise the panel's
    // channel 2 falls back to 1.
    return panelChannel == 2 && m_state.workholding().tailstockType() == TailstockType::subSpindle ? 2 : 1;
}

QString TouchOff::touchTargetLabel(int panelChannel, const QString& channelAbbreviation) const
{
    const int channel = targetChannel(panelChannel);
    ToolTable& table = m_state.toolTable;
    const LatheTool tool = channel == 2 ? table.turret(2).currentTool() : table.currentTool();
    // The number is padded to two digits, so tool 3 reads "T03" and tool 12 "T12".
    QString label = channelAbbreviation + QLatin1Char(' ') + QString::number(channel) + QStringLiteral(" · T")
                    + QStringLiteral("%1").arg(tool.toolNumber, 2, 10, QLatin1Char('0'));
    if (!tool.glbToolId.empty())
        label += QLatin1Char(' ') + QString::fromStdString(tool.glbToolId);
    return label;
}

double TouchOff::initialDiameter(int panelChannel) const
{
    const WorkpieceGeometry* part = nullptr;
    if (targetChannel(panelChannel) == 2)
        part = m_state.subSpindleSide().part().get();
    else
        part = &m_state.activeWorkpiece();
    // An absent part and an empty profile both end in the default below; the check also has to
    // come before front(), which needs at least one point.
    if (part && !part->outerProfile.empty()) {
        double largest = part->outerProfile.front().r;
        for (const ProfilePoint& p : part->outerProfile)
            largest = std::max(largest, p.r);
        return 2.0 * largest;
    }
    return 2.0 * 50.0;
}

std::optional<double> TouchOff::parseTouchValue(const QString& text)
{
    // Accepts "12", "12.", ".5" and "-3.25"; refuses an empty text, "1,5", "1e3" and a lone sign.
    // Built once and shared by later calls.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // The pattern sets no limit on the digits, so a number too large for a double can still get
    // this far and is refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// --- keys and dialogs --------------------------------------------------------

PanelMessage TouchOff::noToolMessage(int channel) const
{
    ToolTable& table = m_state.toolTable;
    const int number = channel == 2 ? table.turret(2).currentToolNumber() : table.activeToolNumber();
    return PanelMessage::colored(
        QStringLiteral("lathe.mc_touchNoTool"), toast_color::kRed,
        {{QStringLiteral("tool"), QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'))},
         {QStringLiteral("channel"), channel}},
        3000);
}

TouchKeyOutcome TouchOff::pressToolTouch(bool (TouchOff::*touch)(), const QString& setKey)
{
    // With channel 1's frame on, the key writes and saves nothing: the caller opens the dialog,
    // and the write waits for the value typed there.
    if (frameOn())
        return {std::nullopt, true};
    const bool written = (this->*touch)();
    // Scheduled before the result is looked at, so a refused write asks for a save too.
    m_state.saving.scheduleSave();
    if (!written)
        return {noToolMessage(1), false};
    return {PanelMessage::success(setKey), false};
}

TouchKeyOutcome TouchOff::pressTouchY()
{
    return pressToolTouch(&TouchOff::touchToolOffsetY, QStringLiteral("lathe.mc_offsetYSet"));
}

TouchKeyOutcome TouchOff::pressTouchZ()
{
    return pressToolTouch(&TouchOff::touchToolOffsetZ, QStringLiteral("lathe.mc_offsetZSet"));
}

std::optional<PanelMessage> TouchOff::applyWorkZero(TouchAxis axis, int panelChannel, const QString& text)
{
    const std::optional<double> value = parseTouchValue(text);
    // Leaving here, before either write, is what lets the dialog stay open with the old offset
    // still in force.
    if (!value)
        return std::nullopt;
    if (axis == TouchAxis::z)
        touchWorkZeroZ(panelChannel, *value);
    else
        touchWorkZeroY(panelChannel, *value);
    m_state.saving.scheduleSave();
    // The toast repeats the typed part value to three decimals, not the offset computed from it.
    return PanelMessage::success(QStringLiteral("lathe.mc_workZeroSet"),
                                 {{QStringLiteral("axis"), axis == TouchAxis::z ? "Z" : "Y"},
                                  {QStringLiteral("v1"), fixed(*value, 3)},
                                  {QStringLiteral("v2"), activeWorkOffsetName(panelChannel)}});
}

PanelMessage TouchOff::applyFreeFaceZ0(int panelChannel)
{
    // Needs neither a typed value nor a tool position from here: the call gets only the channel,
    // and the toast names that channel's active work offset.
    m_state.workZero.setWorkOffsetZToFace(panelChannel == 2 ? 2 : 1);
    m_state.saving.scheduleSave();
    return PanelMessage::success(QStringLiteral("lathe.mc_freeFaceZeroSet"),
                                 {{QStringLiteral("v1"), activeWorkOffsetName(panelChannel)}});
}

std::optional<PanelMessage> TouchOff::applyTouchX(int panelChannel, const QString& text,
                                                  const QString& channelAbbreviation)
{
    const std::optional<double> diameter = parseTouchValue(text);
    // Zero and negative numbers parse well but are no diameter, so they are turned away like text
    // that is no number.
    if (!diameter || *diameter <= 0.0)
        return std::nullopt;
    // The label names the tool before the write changes nothing of it but its offset.
    const QString label = touchTargetLabel(panelChannel, channelAbbreviation);
    // Each channel touches off in its own frame: channel 2 may run framed
    // while channel 1 still works in tool offsets, or the other way round.
    const bool framed = frameOn(panelChannel);
    const bool written
        = framed ? touchToolOffsetXFramed(panelChannel, *diameter) : touchToolOffsetX(*diameter);
    m_state.saving.scheduleSave();
    if (!written)
        return noToolMessage(framed ? (panelChannel == 2 ? 2 : 1) : 1);
    return PanelMessage::success(
        QStringLiteral("lathe.mc_touchXDone"),
        {{QStringLiteral("target"), label}, {QStringLiteral("v1"), fixed(*diameter, 1)}});
}

}  // namespace dorvilex::lathe::panel
