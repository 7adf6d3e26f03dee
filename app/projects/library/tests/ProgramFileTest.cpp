/*
 * Checks how a parsed program file is matched to a machine kind and channel count, and how the
 * stamp written into a file reads back. A table of small JSON texts drives the first test; the
 * second stamps a file, compares its text and runs the machine ids both ways.
 */
#include "app/projects/library/ProgramFile.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace dorvilex;
using namespace dorvilex::projects;
using Json = nlohmann::ordered_json;

// What a program file says of its machine, old files by their layout.
TEST(ProgramFileMachine, EveryFileIsKnownForItsMachineAndChannelsOrRefusedWithTheReason)
{
    struct Case {
        const char* file;
        std::optional<ProgramMachine> machine;  // none: refused
    };
    // A half-written stamp does not fall back to the layout: {"code":"G0","machine":"mill"} is
    // refused, although "code" without a stamp passes as an old mill file. The count must be a
    // JSON integer, so "1" and 1.5 are refused, as are 0 and 9.
    const Case cases[] = {
        {R"({"name":"a","code":"G0","machine":"mill","channels":1})",
         ProgramMachine{cnc::MachineKind::mill, 1}},
        {R"({"data":{},"machine":"lathe","channels":2})", ProgramMachine{cnc::MachineKind::lathe, 2}},
        {R"({"code":"G28","machine":"printer","channels":1})", ProgramMachine{cnc::MachineKind::printer, 1}},
        // Written before files said so: the mill's "code", the lathe's two channels in "data".
        {R"({"name":"old","created":"2025-01-01T08:00:00.000","code":"G0"})",
         ProgramMachine{cnc::MachineKind::mill, 1}},
        {R"({"name":"old","data":{"channel1Code":"G0","channel2Code":""}})",
         ProgramMachine{cnc::MachineKind::lathe, 2}},
        {R"({"code":"G0","machine":"router","channels":1})", std::nullopt},
        {R"({"code":"G0","machine":"mill","channels":0})", std::nullopt},
        {R"({"code":"G0","machine":"mill","channels":9})", std::nullopt},
        {R"({"code":"G0","machine":"mill","channels":"1"})", std::nullopt},
        {R"({"code":"G0","machine":"mill","channels":1.5})", std::nullopt},
        {R"({"code":"G0","machine":"mill"})", std::nullopt},
        {R"({"code":"G0","channels":1})", std::nullopt},
        {R"({"code":"G0","machine":3,"channels":1})", std::nullopt},
        {R"({"name":"nothing"})", std::nullopt},
        {R"(["code"])", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const core::Result<ProgramMachine> read = programMachineOf(Json::parse(c.file));
        if (c.machine) {
            // Stops this test on a refusal, because the next line dereferences the result.
            ASSERT_TRUE(read) << read.error();
            EXPECT_EQ(*read, *c.machine);
        } else {
            ASSERT_FALSE(read);
            EXPECT_FALSE(read.error().empty());
        }
    }
}

TEST(ProgramFileMachine, TheStampFollowsWhatTheFileHoldsAndReadsBack)
{
    Json file{{"name", "P"}, {"code", "G0"}};
    stampProgramMachine(file, {cnc::MachineKind::mill, 1});
    // ordered_json keeps keys in insertion order, so this text also fixes that the stamp goes
    // after the existing keys, machine before channels.
    EXPECT_EQ(file.dump(), R"({"name":"P","code":"G0","machine":"mill","channels":1})");
    for (const cnc::MachineKind kind :
         {cnc::MachineKind::lathe, cnc::MachineKind::mill, cnc::MachineKind::printer})
        EXPECT_EQ(machineFromFileId(machineFileId(kind)), kind);
    // Ids are matched by exact case.
    EXPECT_FALSE(machineFromFileId("Mill"));
}
