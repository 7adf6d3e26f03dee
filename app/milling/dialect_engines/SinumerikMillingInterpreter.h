#pragma once

#include "app/dialects/engines/LoadIndex.h"
#include "app/dialects/expression/DialectExpression.h"
#include "app/dialects/tokenizers/SinumerikTokenizer.h"
#include "app/milling/dialect_engines/MillingDialectFrame.h"

#include <optional>
#include <string>
#include <vector>

namespace dorvilex::milling {

struct PocketCommon;

// A drilling cycle made modal by MCALL: its ISO line without position.
struct SinumerikModalCycle {
    std::string cycleLine;
    double retractZ = 0.0;
    bool positioned = false;
};

// The translator's modal state between blocks.
struct SinumerikFrameState {
    bool incrementalMode = false;
    int motionGroup = 0;
    double transX = 0.0, transY = 0.0, transZ = 0.0;
    double rotation = 0.0;
    std::optional<SinumerikModalCycle> modalCycle;
    std::optional<int> programmedTool;
    bool lengthCompPending = false;
};

// SINUMERIK milling programs: blocks, frames, cycles, R parameters and
// program flow, translated block by block.
class SinumerikMillingInterpreter
    : public DialectBlockEngine<dialects::SinumerikMillingCommand, dialects::SinumerikTokenizer> {
public:
    SinumerikMillingInterpreter() : DialectBlockEngine(cnc::EngineDialect::siemens, "SINUMERIK", "SIEMENS") {}

    // Holes of one HOLES1/HOLES2 call at most; more is refused with an alarm.
    static constexpr int kMaxHoles = 10000;
    // Passes of one CYCLE71 across the face at most.
    static constexpr int kMaxFacePasses = 10000;
    // Open subprogram calls at most.
    static constexpr std::size_t kMaxCallDepth = 8;

    const dialects::MillingGCodeCommand* scanFollowingMotion(const BlockLookAhead* lookAhead, int lineIndex,
                                                             int n) override;

    const dialects::VariableMap& rParameters() const { return m_r; }
    const SinumerikFrameState& frame() const { return m_frame; }

protected:
    std::optional<MillingInterpreterResult> precheck(const Context& context) override;
    std::optional<MillingInterpreterResult> translate(const Context& context,
                                                      std::vector<std::string>& lines) override;
    void resetEngine() override;

private:
    struct AxisWord {
        char letter;
        double value;
        dialects::SiemensAddressing addressing;
    };

    double value(std::string_view expression) const;
    bool incremental(dialects::SiemensAddressing addressing) const;
    void translateBlock(const Block& block, const Context& context, std::vector<std::string>& lines);
    void translateFrame(const Block& block, std::vector<std::string>& lines);
    void axisWords(std::vector<AxisWord>& axes, const Context& context, std::string& words,
                   std::vector<std::string>& opening, std::vector<std::string>& closing);
    cnc::PlanePoint blockTargetXy(const std::vector<AxisWord>& axes, const Context& context) const;
    std::optional<cnc::PlanePoint> findNextLineTarget(const Context& context, cnc::PlanePoint p1);
    std::vector<std::string> wrapInAbsolute(std::vector<std::string> lines) const;
    std::vector<std::string> modalCyclePositionLines(double x, double y);
    void jumpTo(const dialects::SinumerikJump& jump, const Context& context);
    // A subprogram of the same program, by its PROC line or its "%_N_NAME_SPF"
    // header; false when the program holds none of that name.
    bool callSubprogram(const std::string& name, const std::vector<std::optional<std::string>>& arguments,
                        int repeats, const Context& context);

    // --- cycles (SinumerikCycles.cpp)
    void translateCall(const Block& block, const Context& context, std::vector<std::string>& lines);
    std::optional<double> argument(const dialects::SinumerikCall& call, std::size_t index) const;
    double required(const dialects::SinumerikCall& call, std::size_t index, const char* name) const;
    std::string drillingLine(const dialects::SinumerikCall& call, double feed0) const;
    std::vector<std::string> holePositions(const dialects::SinumerikCall& call);
    double toolRadius(const dialects::SinumerikCall& call, const Context& context) const;
    // POCKET3 and POCKET4 open on the same four heights and close on the same
    // passes, feeds and codes (from argument `tail` on). Each reads in argument
    // order, so that the first missing argument is the one refused.
    void readPocketHeights(const dialects::SinumerikCall& call, PocketCommon& pocket) const;
    void readPocketPasses(const dialects::SinumerikCall& call, std::size_t tail, const Context& context,
                          PocketCommon& pocket) const;
    std::vector<std::string> faceMill(const dialects::SinumerikCall& call, const Context& context) const;

    dialects::VariableMap m_r;
    dialects::DialectVariables m_variables{m_r};
    SinumerikFrameState m_frame;
    // Open calls, the innermost last.
    std::vector<SubprogramCallFrame> m_calls;
    // Labels ("LOOP") and block numbers ("N20") to their lines, per load.
    struct JumpIndex {
        dialects::NameIndex labels;
        dialects::NameIndex numbers;
    };
    dialects::LinesIndex<JumpIndex> m_jumps;
    std::vector<AxisWord> m_axes;
    std::string m_gWords, m_others, m_mWords, m_axisText;
};

}  // namespace dorvilex::milling
