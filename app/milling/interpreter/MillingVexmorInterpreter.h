#pragma once

#include "app/cnc/geometry/ArcPoints.h"
#include "app/milling/interpreter/CutterCompensation.h"
#include "app/milling/interpreter/MillingInterpreter.h"
#include "app/milling/interpreter/MillingMachinePort.h"

#include <optional>
#include <string>

namespace dorvilex::milling {

// The ISO engine of the maker's own and FANUC-style milling controls, and
// the base of the milling dialect engines, which pass their ISO lines through
// `step`. It moves the machine's axes to the end of every move at once and
// leaves the move's pieces in the modal state for the runner to replay.
class MillingVexmorInterpreter : public MillingInterpreter {
public:
    cnc::EngineDialect dialect() const override { return cnc::EngineDialect::fanuc; }
    void parseInto(std::string_view line, dialects::MillingGCodeCommand& out) const override;
    void reset() override {}
    MillingInterpreterResult step(const dialects::MillingGCodeCommand& block, MillingMachinePort& machine,
                                  MillingModalState& modal, BlockLookAhead* lookAhead = nullptr) override;

private:
    using Block = dialects::MillingGCodeCommand;

    // The block's word for a configured axis letter, none when absent.
    static std::optional<double> letterWord(const Block& block, char letter);

    struct Words {
        std::optional<double> x, y, z, fourth, fifth;
        bool hasAxis() const { return x || y || z || fourth || fifth; }
        bool hasXY() const { return x || y; }
    };
    Words axisWords(const Block& block) const;

    // --- block frame (MillingStep.cpp)
    bool refuseBlock(const Block& block, MillingModalState& modal);
    void checkRotaryAxisWords(const Block& block, const MillingModalState& modal);
    void toolWord(int t, const MillingModalState& modal);
    MillingInterpreterResult mCode(int m, const Block& block, MillingModalState& modal);
    MillingInterpreterResult toolChange(MillingModalState& modal);
    // G65 P… L…: the subprogram call with its arguments as the new level's locals.
    MillingInterpreterResult macroCall(const Block& block, MillingModalState& modal);
    void raise(const MillingModalState& modal, const char* code, MillingAlarmSeverity severity,
               const char* key, std::vector<std::pair<std::string, std::string>> arguments = {});
    void warn(const MillingModalState& modal, const char* key,
              std::vector<std::pair<std::string, std::string>> arguments = {});

    // --- G codes of modes and coordinate systems (MillingGCodes.cpp)
    MillingInterpreterResult gCodes(const Block& block, MillingModalState& modal);
    bool modalGCode(double g, const Block& block, MillingModalState& modal, bool& consumesAxes);
    void dwell(const Block& block, MillingModalState& modal);
    MillingInterpreterResult home(const Block& block, MillingModalState& modal);
    void localOffset(const Block& block, MillingModalState& modal);
    void rotation(const Block& block, MillingModalState& modal);
    void setWorkOffsetFromPosition(const Block& block, const MillingModalState& modal);

    // --- motion (MillingMotion.cpp)
    cnc::Point3 workSums(const MillingModalState& modal) const;
    cnc::PlanePoint toMachineXY(std::optional<double> x, std::optional<double> y, cnc::PlanePoint start,
                                const MillingModalState& modal) const;
    bool requireToolInSpindle(MillingModalState& modal);
    // False when the target lies far outside the travels: refused with an alarm.
    bool targetReachable(double x, double y, double z, MillingModalState& modal);
    bool farOutside(double x, double y, double z) const;
    // False, with the pieces from `first` dropped, when one lies far outside.
    bool piecesReachable(MillingModalState& modal, std::size_t first);
    void checkOvertravel(MillingModalState& modal);
    bool straightMove(MillingToolPathType type, const Block& block, MillingModalState& modal,
                      bool machineCoordinates = false);
    bool arcMove(const Block& block, MillingModalState& modal, bool clockwise);
    void appendLinePieces(MillingModalState& modal, MillingToolPathType type, cnc::Point3 from,
                          cnc::Point3 to, bool checkStock = true);
    // Arc pieces in the plane (17, 18 or 19) from `from` to `to` about the
    // centre's two plane coordinates (the third is ignored).
    void appendArcPieces(MillingModalState& modal, int plane, cnc::Point3 from, cnc::Point3 to,
                         cnc::Point3 centre, bool clockwise);
    // The pieces of a solved arc (the shared routine's form), cut by the mill's own count.
    void appendPlaneArc(MillingModalState& modal, int plane, cnc::PlaneArc arc, cnc::Point3 from,
                        cnc::Point3 to);
    void cycleRapidTo(MillingModalState& modal, double x, double y, double z);
    void cycleFeedTo(MillingModalState& modal, double x, double y, double z);
    void setLinearAxes(double x, double y, double z);

    // --- canned cycles (MillingCycles.cpp)
    void cycleCall(int g, const Block& block, MillingModalState& modal);
    bool cycleRun(const Block& block, MillingModalState& modal);
    void cycleMoves(MillingModalState& modal, double x, double y, double r, double bottom);
    // G81, G82, G85 and G89: one feed to the bottom, a dwell there or not, and
    // out at rapid or at the feed.
    void drillMoves(MillingModalState& modal, double x, double y, double r, double bottom, bool dwell,
                    bool feedOut);
    // G73 and G83 peck by Q: G73 backs off 1 mm to break the chip, G83 leaves
    // the hole to R to clear it.
    void peckMoves(MillingModalState& modal, double x, double y, double r, double bottom, bool chipBreak);
    // G74 and G84: down turning `in`, back up reversed, then `in` again.
    void tapMoves(MillingModalState& modal, double x, double y, double r, double bottom,
                  MillingSpindleCommand in, MillingSpindleCommand out);

    // --- compensation (MillingCompensation.cpp)
    bool compensationPass(const Block& block, MillingModalState& modal);
    // The tool of offset `number` (the D or H `word` of G`g`); none raises
    // `alarmKey`.
    const MillingPortTool* offsetTool(MillingModalState& modal, int g, const char* word, int number,
                                      const char* alarmKey);
    std::optional<cnc::ContourElement> nextSegment(int motionCode, cnc::PlanePoint from,
                                                   const MillingModalState& modal);
    std::optional<cnc::PlanePoint> centreOffsetsFromRadius(const Block& block, cnc::PlanePoint start,
                                                           cnc::PlanePoint end, bool clockwise,
                                                           int plane) const;

    BlockLookAhead* m_lookAhead = nullptr;
    MillingMachinePort* m_machine = nullptr;
    MillingPortConfig m_config;
    std::string m_log;
};

}  // namespace dorvilex::milling
