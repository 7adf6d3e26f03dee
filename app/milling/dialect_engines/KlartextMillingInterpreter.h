#pragma once

#include "app/dialects/tokenizers/KlartextTokenizer.h"
#include "app/milling/dialect_engines/MillingDialectFrame.h"

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dorvilex::milling {

struct KlartextCycleDefinition {
    int number = 0;
    std::map<int, double> parameters;
};

struct LabelCallFrame {
    int callLine = 0;  // the CALL LBL line
    int returnLine = 0;
    int repeatsLeft = 0;
    int labelLine = 0;
};

// Reads a program line into a Klartext block: the plain lines by a quicker
// scan, every other by the tokenizer.
struct KlartextLineTokenizer {
    void tokenize(std::string_view line, dialects::KlartextBlock& block) const;
};

// Heidenhain conversational milling programs, translated block by block.
class KlartextMillingInterpreter
    : public DialectBlockEngine<dialects::KlartextMillingCommand, KlartextLineTokenizer> {
public:
    KlartextMillingInterpreter() : DialectBlockEngine(cnc::EngineDialect::heidenhain, "KLARTEXT", "KLARTEXT")
    {
    }

    // Label calls nest at most this deep; one more is refused with an alarm.
    static constexpr std::size_t kMaxLabelCallDepth = 19;

    const dialects::MillingGCodeCommand* scanFollowingMotion(const BlockLookAhead* lookAhead, int lineIndex,
                                                             int n) override;

    const std::map<int, double>& qParameters() const { return m_q; }
    const std::vector<LabelCallFrame>& labelCalls() const { return m_calls; }

protected:
    std::optional<MillingInterpreterResult> translate(const Context& context,
                                                      std::vector<std::string>& lines) override;
    void resetEngine() override;

private:
    double value(const std::string& text) const;
    double resolveAxis(const Block& block, char axis, const Context& context) const;
    double resolveAxisFrom(const Block& block, char axis, double base) const;
    // The X and Y a cycle call drills at: none for an axis the block does not give.
    std::pair<std::optional<double>, std::optional<double>> cyclePosition(const Block& block,
                                                                          const Context& context) const;
    void motion(const Block& block, const Context& context, std::vector<std::string>& lines);
    std::optional<std::pair<cnc::PlanePoint, std::string>>
    cornerAfterLine(const Block& block, cnc::PlanePoint p0, cnc::PlanePoint p1, const Context& context);
    void toolCall(const Block& block, std::vector<std::string>& lines);
    void evaluateFn(const Block& block, const Context& context);
    int findLabelLine(int label, const Context& context);
    void jumpToLabel(int label, const Context& context);
    void callLabel(const Block& block, const Context& context);
    void returnFromLabel(const Context& context);

    // --- cycles (KlartextCycles.cpp)
    void cycleDef(const Block& block, std::vector<std::string>& lines);
    void cycleParam(const Block& block);
    void runActiveCycle(std::optional<double> x, std::optional<double> y, const Context& context,
                        std::vector<std::string>& lines);
    void pocket251(std::optional<double> x, std::optional<double> y, const Context& context,
                   std::vector<std::string>& lines);

    std::map<int, double> m_q;
    std::optional<KlartextCycleDefinition> m_cycle;
    std::optional<cnc::PlanePoint> m_circleCentre;
    // Where the line being run ends in program X and Y: the look-ahead's scan starts there.
    cnc::PlanePoint m_scanFrom;
    std::string m_compensation = "R0";
    std::optional<double> m_lastFeed;
    int m_dNumber = 0;
    std::vector<LabelCallFrame> m_calls;
    std::map<std::string, double> m_legacyParams;
    std::optional<int> m_legacyNumber;
    // Label number -> its first line, built once per load.
    std::unordered_map<int, int> m_labels;
    bool m_labelsBuilt = false;
};

}  // namespace dorvilex::milling
