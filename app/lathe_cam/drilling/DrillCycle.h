#pragma once

#include "app/core/base/Result.h"
#include "app/dialects/writers/PostBlockWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The drilling-cycle generator's logic: one axial hole as a short ISO
// lathe program (G81, G83, G73 or the moves written out).
namespace dorvilex::lathe_cam {

// Stored by index: keep the order.
enum class TipoForatura : std::uint8_t { passante, cieca, centratura };
enum class TipoCicloForatura : std::uint8_t { g81, g83, g73, manuale };
enum class TipoPeck : std::uint8_t { nessuno, standard, altaVelocita };

struct DrillCycleParameters {
    TipoForatura drillType = TipoForatura::cieca;
    TipoPeck peckType = TipoPeck::nessuno;
    double diameter = 10;
    double depth = 30;
    double x = 0;  // the hole's X word: 0 on the spindle axis
    double zStart = 2;  // the R plane
    double zEnd = -28;
    std::optional<double> peckIncrement;
    double feed = 80;  // mm/min
    int spindleSpeed = 1200;
    double dwell = 0.5;  // s
};

struct DrillCycleResult {
    int peckCount = 0;
    std::vector<double> peckDepths;
    std::vector<double> peckIncrements;
    double increment = 0;
    double retract = 0;
    double estimatedTime = 0;  // s
};

double defaultPeckIncrement(double diameter);
// The first broken rule's message (a translation key, or the one fixed
// Italian sentence); none when the hole can be drilled.
std::optional<std::string> validateDrillCycle(const DrillCycleParameters& p);
DrillCycleResult computeDrillCycle(const DrillCycleParameters& p);

struct DrillProgramOptions {
    int spindleSpeed = 1200;
    // The drill's station and offset, 1 to 99: T0808 for 8.
    int toolNumber = 8;
    TipoCicloForatura cycle = TipoCicloForatura::g81;
};

// An axial drill of the lathe's tool table: the station the turret holds
// it in and its diameter.
struct TurretDrill {
    int station = 0;
    double diameter = 0;
};

// The station of the first drill of the table whose diameter is the
// hole's, within 0.01 mm; none when no drill fits.
std::optional<int> drillStationFor(const std::vector<TurretDrill>& drills, double holeDiameter);

// The program's lines; "Parametri non validi: " + the message for
// parameters that do not validate.
core::Result<std::vector<std::string>> generateDrillCycle(const DrillProgramOptions& options,
                                                          const DrillCycleParameters& p,
                                                          dialects::PostLanguage language);

}  // namespace dorvilex::lathe_cam
