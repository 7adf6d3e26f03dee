#pragma once

#include "app/core/base/Result.h"
#include "app/dialects/writers/PostBlockWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// The turning-cycle generator's logic: roughing passes from one diameter
// to another and their program, in the lathe's frame (Z0 on the part's
// face, the part toward -Z, X a diameter).
namespace dorvilex::lathe_cam {

// Stored by index: keep the order.
enum class TipoTornitura : std::uint8_t { esterna, interna };
enum class DirezioneLavorazione : std::uint8_t { longitudinale, trasversale };
enum class StrategiaDiTaglio : std::uint8_t { passateConstanti, profonditaDecrescente, areaConstante };

struct ParametriTornitura {
    TipoTornitura tipo = TipoTornitura::esterna;
    double diametroIniziale = 20;
    double diametroFinale = 14;
    double lunghezza = 125;  // along Z, from the face
    double profondita = 1;  // radial, per pass
    double sovrametallo = 0.5;  // radial, left for finishing
    DirezioneLavorazione direzione = DirezioneLavorazione::longitudinale;
    StrategiaDiTaglio strategia = StrategiaDiTaglio::passateConstanti;
    double avanzamento = 0.2;  // mm/rev
    int giri = 1500;  // rpm, for the time estimate

    bool isValid() const;
};

struct RisultatoCalcoloTornitura {
    int numeroPassate = 0;
    // Longitudinal: the diameter each pass reaches; across: the Z of each pass.
    std::vector<double> diametriPassate;
    std::vector<double> profonditaPassate;
    double diametroDopoSgrossatura = 0;
    double materialeRaggio = 0;
    double tempoStimato = 0;  // s
};

// "Parametri non validi" for parameters that do not validate, or past
// 500 passes.
core::Result<RisultatoCalcoloTornitura> computeTurningCycle(const ParametriTornitura& p);

struct TurningProgramOptions {
    int programNumber = 25;
    int toolNumber = 1;
};

core::Result<std::vector<std::string>> generateTurningCycle(const TurningProgramOptions& options,
                                                            const ParametriTornitura& p,
                                                            dialects::PostLanguage language);

}  // namespace dorvilex::lathe_cam
