// Every catalogue model's tool change, spindle start, drilling and tapping
// cycle, put in a program of the model's dialect, runs on our simulated mill
// (or lathe) of that dialect to its end without an alarm.
#include "app/controllers/generation/CodeWords.h"
#include "app/controllers/generation/ControlCodes.h"
#include "app/controllers/generation/ControllerModels.h"
#include "app/core/base/Log.h"
#include "tools/lathe-run/LatheRun.h"
#include "tools/mill-run/MillRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace dorvilex::controllers {
namespace {

// The catalogue's models, in its order.
std::span<const ControllerModel> catalogue()
{
    std::size_t count = 0;
    const ControllerModel* models = controllerModels(count);
    return {models, count};
}

// Left out of the mill run: turning models and those whose tool word is the
// lathe's T0101 or a bare T01 (they select no milling tool, the MULTUS's
// among them: a mill-turn counted with the lathes). The GENOS mill writes no
// length offset and runs.
bool leftOut(const ControllerModel& m)
{
    const std::string model = m.model;
    if (m.tap == TapForm::latheThread || m.tap == TapForm::latheAxial || m.tap == TapForm::latheXZ
        || m.tap == TapForm::latheXZR || m.tap == TapForm::edm || m.tool == ToolForm::twoDigitTwice
        || model.find("ST Series") != std::string::npos)
        return true;
    return upper(m.brand) == "OKUMA" && model == "MULTUS";
}

// The dialect the model's own words are written in, whatever the maker.
cnc::EngineDialect dialectOf(const ControllerModel& m)
{
    switch (m.subprogram) {
    case SubprogramForm::quotedLabel:
    case SubprogramForm::heidenhainLabel:
    case SubprogramForm::heidenhainLabelWithValues:
        return cnc::EngineDialect::heidenhain;
    case SubprogramForm::sinumerikArguments:
    case SubprogramForm::sinumerikRParameters:
    case SubprogramForm::sinumerikRParametersNameUnchanged:
    case SubprogramForm::sinumerikNameOnly:
        return cnc::EngineDialect::siemens;
    case SubprogramForm::okumaCall:
    case SubprogramForm::okumaCallWithValues:
        return cnc::EngineDialect::okuma;
    default:
        break;
    }
    if (upper(m.brand) == "HEIDENHAIN")
        return cnc::EngineDialect::heidenhain;
    // Makers' SINUMERIK-based models write its cycles.
    const ControlCodes codes(m.brand, m.model);
    return codes.generateTappingCycle(500, 0, 0, -8, 1.25).find("CYCLE84(") != std::string::npos
               ? cnc::EngineDialect::siemens
               : cnc::EngineDialect::fanuc;
}

std::string millProgram(const ControlCodes& codes, cnc::EngineDialect dialect, std::string& error)
{
    // The simulator has no 5-axis transformation: the 5-axis form's option
    // without TRAORI is the tool change it runs.
    const auto tool = codes.generateToolChange(1, {{"skipTraori", true}});
    const auto spindle = codes.generateSpindleStart(1000, true);
    if (!tool || !spindle) {
        error = !tool ? errorText(tool.error()) : errorText(spindle.error());
        return {};
    }
    const std::string cycles = codes.generateDrillingCycle(10, 20, -5, 2, 200) + "\n"
                               + codes.generateTappingCycle(500, 10, 20, -8, 1.25) + "\n";
    switch (dialect) {
    case cnc::EngineDialect::heidenhain:
        return "BEGIN PGM CHECK MM\n" + tool.value() + "\n" + spindle.value() + "\n" + cycles
               + "M30\nEND PGM CHECK MM\n";
    case cnc::EngineDialect::siemens:
        return "G90 G54 G17 G71\n" + tool.value() + "\n" + spindle.value() + "\n" + cycles + "G0 Z50\nM30\n";
    case cnc::EngineDialect::okuma:
        return "G90 G17 G21\n" + tool.value() + "\n" + spindle.value() + "\n" + cycles + "G80\nG0 Z50\nM30\n";
    default:
        return "%\nG90 G54 G17 G21\n" + tool.value() + "\n" + spindle.value() + "\n" + cycles
               + "G80\nG0 Z50\nM30\n%\n";
    }
}

TEST(GeneratedProgramsRun, EveryMillModelsBlocksRunOnItsDialectsMill)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    int ran = 0;
    for (const ControllerModel& m : catalogue()) {
        if (leftOut(m))
            continue;
        const ControlCodes codes(m.brand, m.model);
        std::string error;
        milling::MillRunOptions options;
        options.dialect = dialectOf(m);
        options.programText = millProgram(codes, options.dialect, error);
        ASSERT_TRUE(error.empty()) << m.brand << " " << m.model << ": " << error;
        options.maxSteps = 2'000'000;
        const auto report = milling::runMillProgram(options);
        EXPECT_EQ(report.status, "completed")
            << m.brand << " " << m.model << ": "
            << (report.alarms.empty() ? std::string() : report.alarms.front().text) << "\n"
            << options.programText;
        ++ran;
    }
    EXPECT_GT(ran, 50);
}

// The turning models of the catalogue: what the mill run leaves out, less
// the EDM controls, which drive no spindle.
bool turningModel(const ControllerModel& m) { return leftOut(m) && m.tap != TapForm::edm; }

// The lathe engine a turning model runs on: OSP for Okuma's, ISO for the rest.
cnc::EngineDialect latheDialectOf(const ControllerModel& m)
{
    return upper(m.brand) == "OKUMA" ? cnc::EngineDialect::okuma : cnc::EngineDialect::fanuc;
}

std::string latheProgram(const ControlCodes& codes, cnc::EngineDialect dialect, std::string& error)
{
    const auto tool = codes.generateToolChange(1, {});
    const auto spindle = codes.generateSpindleStart(1000, true);
    if (!tool || !spindle) {
        error = !tool ? errorText(tool.error()) : errorText(spindle.error());
        return {};
    }
    // Drill and tap on the axis from in front of the face, as a lathe does;
    // a drill form with an X word drills on that diameter.
    const std::string body = tool.value() + "\n" + spindle.value() + "\nG0 X0 Z5.\n"
                             + codes.generateDrillingCycle(0, 0, -5, 2, 200) + "\nG80\n"
                             + codes.generateTappingCycle(500, 0, 0, -8, 1.25) + "\nG80\nG0 X100. Z50.\n";
    if (dialect == cnc::EngineDialect::okuma)
        return "G50 S3000\nG95\n" + body + "M02\n";
    return "%\nO0001\nG21 G18 G40 G99\n" + body + "M30\n%\n";
}

// A user's set-up for the turning models' blocks: tool 1 a drill in the
// turret, a bar in the chuck, Z0 on its face.
void setUpLathe(lathe::LatheRunOptions& options)
{
    options.setup.stockDiameter = 60.0;
    options.setup.stockLength = 100.0;
    options.setup.workFrame = true;
    lathe::LatheTool drill;
    drill.toolNumber = 1;
    drill.type = lathe::ToolType::drilling;
    drill.drillDiameter = 8.0;
    drill.tipAngle = 118.0;
    options.setup.tools = {drill};
    options.maxSteps = 200000;
}

// Every turning model's tool change, spindle start, axial drilling and
// tapping run on the lathe of its dialect, set up as a user would: tool 1 a
// drill in the turret, a bar in the chuck, Z0 on its face.
TEST(GeneratedProgramsRun, EveryTurningModelsBlocksRunOnItsDialectsLathe)
{
    std::vector<std::string> logged;
    core::ScopedLogSink quiet([&logged](std::string_view line) { logged.emplace_back(line); });
    int ran = 0;
    for (const ControllerModel& m : catalogue()) {
        if (!turningModel(m))
            continue;
        const ControlCodes codes(m.brand, m.model);
        const cnc::EngineDialect dialect = latheDialectOf(m);
        std::string error;
        lathe::LatheRunOptions options;
        options.dialect = dialect;
        options.channel1Text = latheProgram(codes, dialect, error);
        ASSERT_TRUE(error.empty()) << m.brand << " " << m.model << ": " << error;
        setUpLathe(options);
        logged.clear();
        const auto report = lathe::runLatheProgram(options);

        EXPECT_EQ(report.status, "completed")
            << m.brand << " " << m.model << ": "
            << (report.alarms.empty() ? std::string() : report.alarms.front().text) << "\n"
            << options.channel1Text;
        // The program starts feeding per revolution, as a lathe does; the
        // drill's 200 is per minute (200 mm/rev would be a plainly wrong
        // feed), so the drilling block switches to feed per minute.
        const auto perRevolution = std::find_if(logged.begin(), logged.end(), [](const std::string& l) {
            return l.find("G99: Avanzamento al giro") != std::string::npos;
        });
        EXPECT_TRUE(std::any_of(
            perRevolution, logged.end(),
            [](const std::string& l) { return l.find("G98: Avanzamento al minuto") != std::string::npos; }))
            << m.brand << " " << m.model;
        ++ran;
    }
    EXPECT_EQ(ran, 9);
}

// The subprogram call of each model writing the ISO M98 form runs the
// subprogram its program holds: the call stands after the cycles, the
// subprogram moves to X5 and returns, so the run ends at X5 (without the call
// it would end over the last hole, X10).
TEST(GeneratedProgramsRun, EveryIsoSubprogramCallRunsItsSubprogram)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    int ran = 0;
    for (const ControllerModel& m : catalogue()) {
        if (leftOut(m) || dialectOf(m) != cnc::EngineDialect::fanuc)
            continue;
        const ControlCodes codes(m.brand, m.model);
        const std::string call = codes.generateSubprogramCall("O1001");
        if (!call.starts_with("M98 "))
            continue;
        EXPECT_EQ(call, "M98 P1001") << m.brand << " " << m.model;
        std::string error;
        milling::MillRunOptions options;
        options.dialect = cnc::EngineDialect::fanuc;
        std::string program = millProgram(codes, options.dialect, error);
        ASSERT_TRUE(error.empty()) << m.brand << " " << m.model << ": " << error;
        program.insert(program.find("G80\n") + 4, call + "\n");
        program.insert(program.rfind('%'), "O1001\nG0 X5.\nM99\n");
        options.programText = program;
        options.maxSteps = 2'000'000;
        const auto report = milling::runMillProgram(options);
        EXPECT_EQ(report.status, "completed")
            << m.brand << " " << m.model << ": "
            << (report.alarms.empty() ? std::string() : report.alarms.front().text) << "\n"
            << program;
        EXPECT_NEAR(report.final.x, 5.0, 1e-9) << m.brand << " " << m.model;
        EXPECT_NEAR(report.final.z, 50.0, 1e-9) << m.brand << " " << m.model;
        ++ran;
    }
    EXPECT_GE(ran, 40);
}

// The name a call line calls: SINUMERIK's up to its argument list, OSP's
// after CALL.
std::string calledName(const std::string& call)
{
    if (call.starts_with("CALL ")) {
        const std::size_t end = call.find(' ', 5);
        return call.substr(5, end == std::string::npos ? std::string::npos : end - 5);
    }
    return call.substr(0, call.find('('));
}

// Whether the call passes values its subprogram reads: FANUC's G65 (A, B, C
// as #1, #2, #3), a SINUMERIK call with an argument list (R1 … as the R
// parameters), an OSP call with name=value words (its local variables).
bool passesValues(const std::string& call, cnc::EngineDialect dialect)
{
    switch (dialect) {
    case cnc::EngineDialect::siemens:
        return call.find('(') != std::string::npos;
    case cnc::EngineDialect::okuma:
        return call.find('=') != std::string::npos;
    case cnc::EngineDialect::heidenhain:
        return false;
    default:
        return call.starts_with("G65 ");
    }
}

// The subprogram (or label) the call names, in the dialect of the program;
// the call stands after the cycles. Without values it moves to X5 and
// returns; with values it moves over the X and Y they give and cuts down to
// their Z, then returns.
std::string withSubprogram(std::string program, const std::string& call, cnc::EngineDialect dialect)
{
    const bool values = passesValues(call, dialect);
    switch (dialect) {
    case cnc::EngineDialect::heidenhain:
        program.insert(program.find("M30\n"), call + "\n");
        program.insert(program.find("END PGM"), "LBL 1001\nL X+5 FMAX\nLBL 0\n");
        return program;
    case cnc::EngineDialect::siemens:
        program.insert(program.find("G0 Z50\n"), call + "\n");
        program += "PROC " + calledName(call)
                   + (values ? "\nG0 X=R1 Y=R2\nG1 Z=R3 F200\nG0 Z5\nM17\n" : "\nG0 X5\nM17\n");
        return program;
    case cnc::EngineDialect::okuma:
        program.insert(program.find("G80\n") + 4, call + "\n");
        program += calledName(call)
                   + (values ? "\nG0 X=PX Y=PY\nG1 Z=PZ F200\nG0 Z5.\nRTS\n" : "\nG0 X5.\nRTS\n");
        return program;
    default:
        program.insert(program.find("G80\n") + 4, call + "\n");
        program.insert(program.rfind('%'),
                       values ? "O1001\nG0 X#1 Y#2\nG1 Z#3 F200\nG0 Z5.\nM99\n" : "O1001\nG0 X5.\nM99\n");
        return program;
    }
}

// The height of the cell of a height map in CSV rows "x,y,z" whose centre
// lies nearest (x, y).
double heightNear(const std::string& csv, double x, double y)
{
    std::istringstream in(csv);
    std::string row;
    double best = std::numeric_limits<double>::infinity(), height = std::nan("");
    while (std::getline(in, row)) {
        double cx = 0, cy = 0, cz = 0;
        char comma = 0;
        std::istringstream(row) >> cx >> comma >> cy >> comma >> cz;
        const double d = std::hypot(cx - x, cy - y);
        if (d < best) {
            best = d;
            height = cz;
        }
    }
    return height;
}

// Each mill model's call of "O1001", with and without arguments, runs the
// subprogram. Without values it moves to X5, so the run ends there. A call
// that passes values (X70 Y25 Z-3: FANUC's G65 as A B C, SINUMERIK's as
// R1 R2 R3, OSP's as PX PY PZ) has its subprogram cut there: the run ends at
// X70 and the plate is down to Z-3 at X70 Y25, away from the holes at X10 Y20
// (whose tool reaches X35); without them that place stays at the top.
// Klartext labels take no values.
TEST(GeneratedProgramsRun, EveryMillModelsSubprogramCallMakesItsCall)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    int ran = 0, passed = 0, osp = 0;
    for (const ControllerModel& m : catalogue()) {
        if (leftOut(m))
            continue;
        const ControlCodes codes(m.brand, m.model);
        const cnc::EngineDialect dialect = dialectOf(m);
        const nlohmann::json values = dialect == cnc::EngineDialect::siemens
                                          ? nlohmann::json{{"R1", 70.0}, {"R2", 25.0}, {"R3", -3.0}}
                                      : dialect == cnc::EngineDialect::okuma
                                          ? nlohmann::json{{"PX", 70.0}, {"PY", 25.0}, {"PZ", -3.0}}
                                          : nlohmann::json{{"A", 70.0}, {"B", 25.0}, {"C", -3.0}};
        for (const nlohmann::json& arguments : {nlohmann::json::object(), values}) {
            std::string error;
            milling::MillRunOptions options;
            options.dialect = dialect;
            const std::string call = codes.generateSubprogramCall("O1001", arguments);
            const bool passes = passesValues(call, dialect);
            options.programText
                = withSubprogram(millProgram(codes, options.dialect, error), call, options.dialect);
            ASSERT_TRUE(error.empty()) << m.brand << " " << m.model << ": " << error;
            options.maxSteps = 2'000'000;
            std::string csv;
            options.heightMapCsv = &csv;
            const auto report = milling::runMillProgram(options);
            EXPECT_EQ(report.status, "completed")
                << m.brand << " " << m.model << ": " << call << ": "
                << (report.alarms.empty() ? std::string() : report.alarms.front().text) << "\n"
                << options.programText;
            EXPECT_NEAR(report.final.x, passes ? 70.0 : 5.0, 1e-9)
                << m.brand << " " << m.model << ": " << call;
            // The Klartext program ends where its last cycle left the tool.
            if (dialect != cnc::EngineDialect::heidenhain) {
                EXPECT_NEAR(report.final.z, 50.0, 1e-9) << m.brand << " " << m.model << ": " << call;
            }
            EXPECT_NEAR(heightNear(csv, 70.0, 25.0), passes ? -3.0 : 0.0, 1e-6)
                << m.brand << " " << m.model << ": " << call;
            passed += passes;
            osp += passes && dialect == cnc::EngineDialect::okuma;
        }
        ++ran;
    }
    EXPECT_GE(ran, 55);
    // The FANUC macro models, the SINUMERIK models with an argument list and the OSP mills.
    EXPECT_GE(passed, 30);
    // GENOS, OSP-P300M and OSP-P500 5AX.
    EXPECT_EQ(osp, 3);
}

// Each turning model's call of "O1001" runs it on the lathe of its dialect:
// the call stands before the end, the subprogram moves to X40 Z20 and
// returns, so the run ends there instead of at X100 Z50. OSP calls the
// program by the name its call line gives; an OSP call that passes PX and
// PZ has its subprogram move to X=PX Z=PZ.
TEST(GeneratedProgramsRun, EveryTurningModelsSubprogramCallMakesItsCall)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    int ran = 0, passed = 0;
    for (const ControllerModel& m : catalogue()) {
        if (!turningModel(m))
            continue;
        const ControlCodes codes(m.brand, m.model);
        const cnc::EngineDialect dialect = latheDialectOf(m);
        for (const nlohmann::json& arguments :
             {nlohmann::json::object(), nlohmann::json{{"PX", 40.0}, {"PZ", 20.0}}}) {
            const std::string call = codes.generateSubprogramCall("O1001", arguments);
            const bool values = call.find('=') != std::string::npos;
            if (!arguments.empty() && dialect != cnc::EngineDialect::okuma)
                continue;
            std::string error;
            std::string program = latheProgram(codes, dialect, error);
            ASSERT_TRUE(error.empty()) << m.brand << " " << m.model << ": " << error;
            if (dialect == cnc::EngineDialect::okuma) {
                program.insert(program.find("M02\n"), call + "\n");
                program += calledName(call) + (values ? "\nG0 X=PX Z=PZ\nRTS\n" : "\nG0 X40. Z20.\nRTS\n");
            } else {
                program.insert(program.find("M30\n"), call + "\n");
                program.insert(program.rfind('%'), "O1001\nG0 X40. Z20.\nM99\n");
            }
            lathe::LatheRunOptions options;
            options.dialect = dialect;
            options.channel1Text = program;
            setUpLathe(options);
            const auto report = lathe::runLatheProgram(options);
            EXPECT_EQ(report.status, "completed")
                << m.brand << " " << m.model << ": " << call << ": "
                << (report.alarms.empty() ? std::string() : report.alarms.front().text);
            ASSERT_EQ(report.channels.size(), 1u) << m.brand << " " << m.model;
            EXPECT_NEAR(report.channels[0].final.x, 40.0, 1e-6) << m.brand << " " << m.model << ": " << call;
            EXPECT_NEAR(report.channels[0].final.z, 20.0, 1e-6) << m.brand << " " << m.model << ": " << call;
            passed += values;
        }
        ++ran;
    }
    EXPECT_EQ(ran, 9);
    // The two OSP models whose call passes values.
    EXPECT_EQ(passed, 2);
}

}  // namespace
}  // namespace dorvilex::controllers
