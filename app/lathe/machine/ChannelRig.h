#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/machine/LatheTypes.h"
#include "app/lathe/machine/MachineGeometry.h"
#include "app/lathe/machine/Turret.h"
#include "app/lathe/machine/WorkOffsetTable.h"
#include "app/lathe/machine/WorkpieceGeometry.h"

namespace dorvilex::lathe {

class LatheState;

struct TraceEntry {
    Point3 from;
    Point3 to;
    ToolPathType kind = ToolPathType::rapid;
};

// The drawn tool path: the newest 5000 moves in a ring, so that appending on
// every animation tick never allocates once the ring is full.
class ToolPathTrace {
public:
    static constexpr std::size_t kCapacity = 5000;

    void append(const TraceEntry& e);
    void clear();
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // 0 is the oldest entry.
    const TraceEntry& at(std::size_t i) const { return m_ring[(m_head + i) % kCapacity]; }
    const TraceEntry& back() const { return at(m_size - 1); }
    std::uint64_t changeCounter() const { return m_counter; }
    // Moves appended since the last clear, dropped ones included, and the
    // number of clears: a viewer streams only what it has not seen.
    std::uint64_t recordedCount() const { return m_recorded; }
    std::uint64_t generation() const { return m_generation; }

private:
    std::vector<TraceEntry> m_ring;
    std::size_t m_head = 0;
    std::size_t m_size = 0;
    std::uint64_t m_counter = 0;
    std::uint64_t m_recorded = 0;
    std::uint64_t m_generation = 0;
};

// One capture slot of the runner: while capturing, the motion code stores
// its target here instead of moving; a later request replaces an earlier one.
struct MoveCapture {
    bool capturing = false;
    std::optional<Point3> target;  // carriage position
    ToolPathType kind = ToolPathType::rapid;
    bool hasKind = false;
    // A tool called after a move waiting here: the turret indexes when the
    // carriage reaches that move's end (or at the next step, when the move
    // stopped short), so the retract before a tool change is made with the
    // tool that was over the part.
    std::optional<int> toolOnArrival;
    Point3 arrival;
};

// What binds one channel together: spindle, turret, work offsets, travel
// limits and workpiece. Channel 1 rides the main spindle and turret 1,
// channel 2 the sub-spindle and turret 2.
class ChannelRig {
public:
    ChannelRig(LatheState& state, int channel);
    ChannelRig(const ChannelRig&) = delete;
    ChannelRig& operator=(const ChannelRig&) = delete;

    const ChannelConfig config;

    // Rotation source: main spindle (channel 1) or sub-spindle (channel 2).
    bool spindleCAxisMode() const;
    double spindleFeedRate() const;
    int spindleDirection() const;
    double spindleCAngle() const;
    bool spindleRotating() const;

    // Current tool of the channel's turret, without copying (during a tool
    // change's retract still the outgoing one: the turret indexes on arrival,
    // see MoveCapture). Several times on every step of a run: inline, through
    // the turret kept.
    const LatheTool& currentTool() const { return m_turret->currentToolRef(); }
    bool turretHasTools() const { return m_turret->hasTools(); }
    const WorkOffset& activeWorkOffset() const;
    // Channel 2: MachineGeometry::forChannel of the state's, computed anew.
    MachineGeometry machineGeometry() const;
    bool liveToolActive() const;
    double liveToolSpeed() const;

    // Frame off: the point itself; on: (x, y, -stockZ(z)).
    Point3 toCheckFrame(const Point3& p) const;
    // toCheckFrame with Z further reduced by 2 x the current tool's Z geometry.
    Point3 toCutFrame(const Point3& p) const;
    // Machine Z to stock Z: frame on z + zLongOffset - workpieceZOffset -
    // barTravel; off -z.
    double stockZ(double machineZ) const;

    // The rig's stock; channel 2 shares the object of the sub-spindle's part.
    WorkpieceGeometry& workpiece() { return *m_workpiece; }
    const WorkpieceGeometry& workpiece() const { return *m_workpiece; }
    const std::shared_ptr<WorkpieceGeometry>& workpiecePtr() const { return m_workpiece; }
    void setWorkpiece(std::shared_ptr<WorkpieceGeometry> w) { m_workpiece = std::move(w); }
    // A fresh cylinder of the stored stock; a rig never set up has none
    // stored and keeps the size of the part it shows.
    void mountRawStock();

    // The set-up of the channel: its stock, work offsets, turret size, and
    // the runner's capture slot for its moves.
    StockSetup stock;
    WorkOffsetTable workOffsets;
    int turretSize = 12;
    MoveCapture capture;

    bool workpieceRemoved = false;
    int profileVersion = 0;
    double facedR = -1.0;
    double deepestCutZ = 0.0;
    Point3 toolPosition;
    std::optional<Point3> moveTarget;
    ToolPathTrace toolPathTrace;
    ToolPathType motionMode = ToolPathType::rapid;
    bool workZeroFrame = false;
    double zLongOffset = 0.0;
    double frameOffsetX = 0.0;
    double frameOffsetY = 0.0;
    double workpieceZOffset = 0.0;
    // How far the sliding headstock has carried the clamped bar out through
    // the guide bush (channel 1 of a sliding-headstock lathe, else 0).
    double barTravel = 0.0;
    bool cutInProgress = false;
    double cutZ = 0.0;
    double cutRadius = 0.0;
    bool cutIsTurning = true;
    bool cuttingNow = false;
    std::int64_t lastCutTimeMs = 0;  // wall-clock ms since the epoch; 0 = the epoch
    bool deadContactLatched = false;
    double lastCAngle = 0.0;
    int idleMoves = 99;
    // The "NO CUT" debug line last written (its three flags), -1 after a cut:
    // written once per run of non-cutting feed moves, not on every tick.
    int lastNoCutFlags = -1;
    // Program line (1-based) of the block whose move the runner is making;
    // none outside a run (jog, set-up).
    std::optional<int> programLine;

    int channel() const { return config.channel; }

private:
    LatheState& m_state;
    Turret* m_turret;  // the state's turret of this channel, as long as the state lives
    std::shared_ptr<WorkpieceGeometry> m_workpiece;
};

}  // namespace dorvilex::lathe
