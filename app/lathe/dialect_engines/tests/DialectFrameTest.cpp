// The frame shared by the dialect engines, through a stand-in dialect whose
// lines "DIA <n>" expand to fixed ISO lines.
#include "app/lathe/dialect_engines/tests/EngineProgramFixture.h"

#include "app/dialects/iso/IsoBlockParser.h"
#include "app/dialects/iso/IsoNumber.h"

#include <map>

namespace dorvilex::lathe::testing {

using dialects::FormatError;
using dialects::formatIsoNumber;
using dialects::GCodeCommand;
using dialects::parseLatheBlock;

namespace {

class StandInEngine : public DialectLatheInterpreter {
public:
    std::map<std::string, Lines> expansions;
    EngineDialect dialect() const override { return EngineDialect::siemens; }
    std::string name() const override { return "STAND-IN"; }
    GCodeCommand parse(std::string_view line) const override { return parseLatheBlock(line); }

protected:
    std::string prefix() const override { return "DIN PLUS: "; }
    std::string logName() const override { return "TEST"; }
    bool readLine(const GCodeCommand& block, const DialectContext&) override
    {
        m_raw = block.raw;
        return block.raw.rfind("DIA", 0) == 0;
    }
    core::Result<DialectWork, FormatError> translateLine(const DialectContext&) override
    {
        if (m_raw == "DIA BAD")
            return core::Result<DialectWork, FormatError>::failure(FormatError{"blocco non capito \"X\""});
        return DialectWork::lines(expansions[m_raw]);
    }
    void resetDialect() override {}

private:
    std::string m_raw;
};

class DialectFrame : public EngineProgramFixture {
protected:
    InterpreterResult call(const std::string& line, int index, int channel = 1)
    {
        LatheChannelState& s = channel == 2 ? state2 : state;
        s.lineIndex = index;
        return engine.step(parseLatheBlock(line), machine, s, channel, this);
    }
    StandInEngine engine;
    LatheChannelState state2{2};
};

TEST_F(DialectFrame, MovingLinesEndTheCallLinesWithoutMotionRunOn)
{
    engine.expansions["DIA 1"] = {"G00 X50", "M03", "G01 Z-10 F0.2"};
    EXPECT_EQ(call("DIA 1", 0), InterpreterResult::waiting);
    EXPECT_EQ(isoLines(), (Lines{"G00 X50"}));
    EXPECT_EQ(call("DIA 1", 0), InterpreterResult::continue_);
    EXPECT_EQ(isoLines(), (Lines{"G00 X50", "M03", "G01 Z-10 F0.2"}));
    EXPECT_FALSE(engine.pendingExpansion(1));

    logs.clear();
    engine.expansions["DIA 2"] = {"S800 M03"};
    EXPECT_EQ(call("DIA 2", 1), InterpreterResult::continue_);
    EXPECT_EQ(isoLines(), (Lines{"S800 M03"}));

    // A reference return that is not the last line ends the call too.
    logs.clear();
    engine.expansions["DIA 3"] = {"G28 U0 W0", "M05"};
    EXPECT_EQ(call("DIA 3", 2), InterpreterResult::waiting);
    EXPECT_EQ(isoLines(), (Lines{"G28 U0 W0"}));
}

TEST_F(DialectFrame, AnOpenCycleKeepsTheLineWaitingUntilItEnds)
{
    machine.carrier = {30.0, 0.0, 5.0};
    engine.expansions["DIA 4"] = {"G01 X40 Z2 F0.2", "G75 R0.5", "G75 X30 P1000 F0.1"};
    int calls = 0;
    InterpreterResult r = InterpreterResult::waiting;
    while (r == InterpreterResult::waiting && calls < 1000) {
        r = call("DIA 4", 0);
        ++calls;
    }
    EXPECT_EQ(r, InterpreterResult::continue_);
    EXPECT_GT(calls, 3);
    // Each generated line ran once.
    EXPECT_EQ(isoLines(), (Lines{"G01 X40 Z2 F0.2", "G75 R0.5", "G75 X30 P1000 F0.1"}));
}

TEST_F(DialectFrame, TheSameTextElsewhereIsTranslatedAfreshAndChannelsKeepTheirOwn)
{
    engine.expansions["DIA 1"] = {"G00 X50", "G00 X60", "G00 X70"};
    EXPECT_EQ(call("DIA 1", 0), InterpreterResult::waiting);
    EXPECT_EQ(call("DIA 1", 0, 2), InterpreterResult::waiting);  // channel 2, same index
    EXPECT_EQ(call("DIA 1", 0), InterpreterResult::waiting);  // channel 1 resumes at its cursor
    EXPECT_EQ(isoLines(), (Lines{"G00 X50", "G00 X50", "G00 X60"}));
    logs.clear();
    EXPECT_EQ(call("DIA 1", 5), InterpreterResult::waiting);
    EXPECT_EQ(isoLines(), (Lines{"G00 X50"}));
}

TEST_F(DialectFrame, APlainIsoCommandRunsAsInTheIsoEngine)
{
    EXPECT_EQ(call("G00 X50 Z5", 0), InterpreterResult::continue_);
    EXPECT_TRUE(isoLines().empty());
    ASSERT_FALSE(machine.moves.empty());
    EXPECT_DOUBLE_EQ(machine.moves.back().target.x, 25.0);
}

TEST_F(DialectFrame, AFormatErrorIsOneAlarmWithTheLineNumber)
{
    EXPECT_EQ(call("DIA BAD", 11), InterpreterResult::handled);
    EXPECT_EQ(alarmTexts(), (Lines{"DIN PLUS: blocco non capito \"X\" (riga 12)"}));
    EXPECT_TRUE(hasError());
    EXPECT_FALSE(engine.pendingExpansion(1));
}

TEST_F(DialectFrame, AnIncrementalCMovesTheAxisFromWhereItStands)
{
    machine.cAngle = 30.0;
    engine.expansions["DIA C"] = {"G00 H30.0"};
    EXPECT_NE(call("DIA C", 0), InterpreterResult::waiting);
    EXPECT_DOUBLE_EQ(machine.cAngle, 60.0);
    EXPECT_NE(call("DIA C", 1), InterpreterResult::waiting);
    EXPECT_DOUBLE_EQ(machine.cAngle, 90.0);
}

TEST(FormatIsoNumber, TheNumbersOfGeneratedLines)
{
    EXPECT_EQ(formatIsoNumber(100), "100.0");
    EXPECT_EQ(formatIsoNumber(-3), "-3.0");
    EXPECT_EQ(formatIsoNumber(0.1), "0.1");
    EXPECT_EQ(formatIsoNumber(1.23456), "1.2346");
    EXPECT_EQ(formatIsoNumber(0.00004), "0.0");
}

}  // namespace
}  // namespace dorvilex::lathe::testing
