#pragma once

#include "app/dialects/tokenizers/PalTokenizer.h"
#include "app/milling/dialect_engines/MillingDialectFrame.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::milling {

// A PAL machining cycle defined and not yet cancelled: its G number and every
// word of the defining block.
struct PalCycleDefinition {
    int number = 0;
    std::map<std::string, double> words;
};

// PAL milling programs: two-letter addresses, framing of absolute and
// incremental words, tool change, the modal machining cycles and their calls.
class PalMillingInterpreter : public DialectBlockEngine<dialects::PalMillingCommand, dialects::PalTokenizer> {
public:
    PalMillingInterpreter() : DialectBlockEngine(cnc::EngineDialect::pal, "PAL", "PAL") {}

    // Points of one G76/G77 call at most; more is refused with an alarm.
    static constexpr int kMaxCyclePoints = 10000;
    // Depth passes of one slot at most.
    static constexpr int kMaxSlotPasses = 1000;
    // Repeats of one G23 section at most.
    static constexpr int kMaxSectionRepeats = 10000;

    const dialects::MillingGCodeCommand* scanFollowingMotion(const BlockLookAhead* lookAhead, int lineIndex,
                                                             int n) override;

    const std::optional<PalCycleDefinition>& cycle() const { return m_cycle; }
    bool incremental() const { return m_incremental; }

protected:
    std::optional<MillingInterpreterResult> precheck(const Context& context) override;
    std::optional<MillingInterpreterResult> translate(const Context& context,
                                                      std::vector<std::string>& lines) override;
    std::string errorMessage(const std::string& message, const Context& context) const override;
    MillingInterpreterResult answerAfterError() const override
    {
        return MillingInterpreterResult::shouldStop;
    }
    void resetEngine() override;

private:
    void translateBlock(const Block& block, const Context& context, std::vector<std::string>& lines);
    std::vector<std::string> runCycleAt(std::optional<double> x, std::optional<double> y,
                                        const Context& context);
    std::vector<std::string> callAtPoint(const Block& block, const Context& context);
    std::vector<std::string> callOnLine(const Block& block, const Context& context);
    std::vector<std::string> callOnCircle(const Block& block, const Context& context);
    std::vector<std::string> slot(double x, double y, const Context& context);
    std::vector<std::string> pocket(double x, double y, const Context& context);
    void repeatSection(const Block& block, const Context& context);

    std::optional<PalCycleDefinition> m_cycle;
    bool m_incremental = false;
    std::optional<double> m_lastFeed;
    // Repeats made so far by the G23 block of each line index.
    std::map<int, int> m_repeats;
    std::string m_gGroup, m_words, m_coordinates, m_mWords;
};

}  // namespace dorvilex::milling
