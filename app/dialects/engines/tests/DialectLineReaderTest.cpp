// The read step every dialect engine begins with, for the lathe's and the
// mill's commands of one dialect.
#include "app/dialects/engines/DialectLineReader.h"
#include "app/dialects/tokenizers/PalTokenizer.h"

#include <gtest/gtest.h>

#include <string_view>

namespace dorvilex::dialects {
namespace {

struct LatheCommands {
    using Plain = GCodeCommand;
    using Own = PalCommand;
    static Own parse(std::string_view line) { return parsePalCommand(line); }
};

struct MillCommands {
    using Plain = MillingGCodeCommand;
    using Own = PalMillingCommand;
    static Own parse(std::string_view line) { return parsePalMillingCommand(line); }
};

template <typename Commands>
class DialectLineReading : public ::testing::Test {
};

using BothMachines = ::testing::Types<LatheCommands, MillCommands>;
TYPED_TEST_SUITE(DialectLineReading, BothMachines);

TYPED_TEST(DialectLineReading, TheDialectsOwnCommandElseTheProgramsLine)
{
    using Plain = typename TypeParam::Plain;
    ProgramIndex program;
    program.assign("N10 G1 XA40\nN20 G0 ZA2");
    // Handed over as the runner holds commands: by their base.
    const typename TypeParam::Own own = TypeParam::parse("N99 G0 XA1");
    const Plain plain;
    const struct {
        const char* what;
        const Plain* command;
        const ProgramIndex* program;
        int line;
        const char* text;  // none: the line is not the engine's
    } cases[] = {
        {"its own command, whatever the program holds", &own, &program, 0, "N99 G0 XA1"},
        {"its own command needs no program", &own, nullptr, 7, "N99 G0 XA1"},
        {"a plain command reads the program's line", &plain, &program, 1, "N20 G0 ZA2"},
        {"past the program's end", &plain, &program, 2, nullptr},
        {"before its start", &plain, &program, -1, nullptr},
        {"without a program", &plain, nullptr, 0, nullptr},
    };
    DialectLineReader<typename TypeParam::Own, PalTokenizer> reader;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool read = reader.read(*c.command, c.program, c.line);
        EXPECT_EQ(read, c.text != nullptr);
        if (read && c.text) {
            EXPECT_EQ(reader.block().text, c.text);
        }
    }
}

}  // namespace
}  // namespace dorvilex::dialects
