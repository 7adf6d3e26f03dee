/*
 * Joins one channel's own data to the shared LatheState: spindle, live tool and geometry are read
 * from the state at each call, chosen by channel number, while stock, position and tool path stay
 * in the rig. Coordinates build on stockZ, which toCheckFrame negates and toCutFrame then corrects
 * for the tool. The state must outlive the rig.
 */
#include "app/lathe/machine/ChannelRig.h"

#include "app/lathe/machine/LatheState.h"

namespace dorvilex::lathe {

void ToolPathTrace::append(const TraceEntry& e)
{
    if (m_ring.empty())
        m_ring.resize(kCapacity);
    // Every move lands here: the ring wraps by a comparison, not a division.
    if (m_size < kCapacity) {
        const std::size_t at = m_head + m_size;
        m_ring[at < kCapacity ? at : at - kCapacity] = e;
        ++m_size;
    } else {
        // Once full, the oldest entry sits at m_head, so it is overwritten and the head steps on;
        // from slot 4999 it returns to 0.
        m_ring[m_head] = e;
        if (++m_head == kCapacity)
            m_head = 0;
    }
    ++m_counter;
    ++m_recorded;
}

void ToolPathTrace::clear()
{
    m_head = 0;
    m_size = 0;
    // The change counter rises here too instead of restarting, so an emptied path also counts as a
    // change.
    ++m_counter;
    m_recorded = 0;
    ++m_generation;
}

ChannelRig::ChannelRig(LatheState& state, int channel)
    : config(ChannelConfig::forChannel(channel)),
      toolPosition(config.homePosition),
      m_state(state),
      m_turret(&state.toolTable.turret(channel)),
      m_workpiece(std::make_shared<WorkpieceGeometry>(
          channel == 2 ? WorkpieceGeometry::cylinder(0.01, 0.0, 0.01) : WorkpieceGeometry::cylinder()))
{
    // Channel 2 starts with a token part of radius and length 0.01, not a default cylinder.
    if (channel == 2) {
        stock.gripLength = 30.0;
        turretSize = 10;
    }
}

bool ChannelRig::spindleCAxisMode() const
{
    return config.channel == 2 ? m_state.subSpindle.cAxisMode : m_state.spindle.cAxisMode;
}

double ChannelRig::spindleFeedRate() const
{
    return config.channel == 2 ? m_state.subSpindle.feedRate : m_state.spindle.feedRate;
}

int ChannelRig::spindleDirection() const
{
    return config.channel == 2 ? m_state.subSpindle.direction() : m_state.spindle.direction;
}

double ChannelRig::spindleCAngle() const
{
    return config.channel == 2 ? m_state.subSpindle.c2AxisAngle : m_state.spindle.cAxisAngle;
}

bool ChannelRig::spindleRotating() const
{
    return config.channel == 2 ? m_state.subSpindle.isRotating : m_state.spindle.isRotating;
}

const WorkOffset& ChannelRig::activeWorkOffset() const
{
    return config.channel == 2 ? m_state.rig(2).workOffsets.active() : m_state.rig(1).workOffsets.active();
}

MachineGeometry ChannelRig::machineGeometry() const
{
    return MachineGeometry::forChannel(config.channel, m_state.machineGeometry());
}

bool ChannelRig::liveToolActive() const { return m_state.liveTool.turret(config.channel).isActive; }

double ChannelRig::liveToolSpeed() const { return m_state.liveTool.turret(config.channel).speed; }

Point3 ChannelRig::toCheckFrame(const Point3& p) const
{
    if (!workZeroFrame)
        return p;
    // With zLongOffset and barTravel 0 and workpieceZOffset 100, machine Z 90 is stock Z -10 and
    // becomes 10 here.
    return {p.x, p.y, -stockZ(p.z)};
}

Point3 ChannelRig::toCutFrame(const Point3& p) const
{
    if (!workZeroFrame)
        return p;
    Point3 c = toCheckFrame(p);
    c.z -= 2.0 * currentTool().tipDz();
    return c;
}

void ChannelRig::mountRawStock()
{
    // Sizes are read from the present part before it is replaced; other holders of the old pointer
    // keep the old part.
    const double radius = stock.radius > 0.0 ? stock.radius : workpiece().firstOuterRadius(50.0);
    const double length = stock.length > 0.0 ? stock.length : workpiece().length;
    setWorkpiece(std::make_shared<WorkpieceGeometry>(
        WorkpieceGeometry::cylinder(radius, stock.tubular ? stock.innerDiameter : 0.0, length)));
}

double ChannelRig::stockZ(double machineZ) const
{
    return workZeroFrame ? machineZ + zLongOffset - workpieceZOffset - barTravel : -machineZ;
}

}  // namespace dorvilex::lathe
