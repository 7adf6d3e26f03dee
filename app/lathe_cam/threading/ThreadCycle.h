#pragma once

#include "app/core/base/Result.h"
#include "app/dialects/writers/PostBlockWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The threading-cycle generator's logic: the thread's diameters from the
// standards' table, the radial pass schedule and the G76 or G32 program.
namespace dorvilex::lathe_cam {

// Stored by index: keep the order.
enum class TipoFiletto : std::uint8_t { metrico, whitworthBSW, whitworthBSF, gas, unc, unf };
enum class PosizioneFiletto : std::uint8_t { esterna, interna };
enum class ClasseTolleranza : std::uint8_t { h4, g6, h6, g8, H4, H5, H6, H7 };
enum class TipoCicloFilettatura : std::uint8_t { g76, g32 };

const char* threadStandardName(TipoFiletto standard);

struct ThreadCycleParameters {
    TipoFiletto standard = TipoFiletto::metrico;
    PosizioneFiletto position = PosizioneFiletto::esterna;
    double nominalDiameter = 12.0;
    std::optional<double> pitch = 1.75;
    int tpi = 20;
    std::optional<ClasseTolleranza> toleranceClass = ClasseTolleranza::g6;
    double zStart = 0;
    double zEnd = -20.0;
    std::optional<double> firstCut;
    std::optional<double> minDepth;
    int finishPasses = 2;
    std::optional<double> angle;

    bool usesTpi() const { return standard != TipoFiletto::metrico && standard != TipoFiletto::gas; }
    double threadLength() const;
};

// A message the screen translates: its key and its {type} argument.
struct ThreadValidation {
    std::string key;
    std::string type;
};

// The first rule the record breaks, none when it can be cut.
std::optional<ThreadValidation> validate(const ThreadCycleParameters& p);

struct ThreadDiameters {
    double major = 0;
    double minor = 0;
    // The one pitch of the thread: the table's for gas and Unified threads.
    double pitch = 0;
    // The pitch the user gave when the table's differs from it.
    std::optional<double> enteredPitch;
};

// From the standard's basic profile; gas and Unified sizes from the table.
core::Result<ThreadDiameters> threadDiameters(const ThreadCycleParameters& p);

struct ThreadPassSchedule {
    double depth = 0;  // radial, above 0
    double startDiameter = 0;  // the diameter the cut starts from
    double finalDiameter = 0;  // the diameter of the last pass
    double pitch = 0;
    std::vector<double> passDepths;  // cumulative radial depths
    int totalPasses = 0;
    int roughPasses = 0;
    int finishPasses = 0;
    double firstCut = 0;
    double minCut = 0;
    bool internal = false;
    // The pass diameter of a cumulative depth: outward for a nut.
    double diameterAt(double passDepth) const;
};

std::vector<double> buildPassDepths(int finishPasses, double firstCut, double minCut, double depth);
core::Result<ThreadPassSchedule> computeSchedule(const ThreadCycleParameters& p);

struct ThreadProgramOptions {
    int toolNumber = 1;
    int spindleSpeed = 800;
    bool coolant = true;
    TipoCicloFilettatura cycleType = TipoCicloFilettatura::g76;
    double clearanceX = 2.0;  // on the radius
    double clearanceZ = 2.0;
};

// The program's lines; a failure with "Parametri non validi: " + the
// message key for an invalid record, or the table's message.
core::Result<std::vector<std::string>> generateThreadProgram(const ThreadProgramOptions& options,
                                                             const ThreadCycleParameters& p,
                                                             dialects::PostLanguage language);

}  // namespace dorvilex::lathe_cam
