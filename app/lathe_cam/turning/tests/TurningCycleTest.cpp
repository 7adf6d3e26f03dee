// The turning generator's passes against values worked by hand.
#include "app/lathe_cam/turning/TurningCycle.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dorvilex::lathe_cam {
namespace {

using dialects::PostLanguage;

void expectPasses(const RisultatoCalcoloTornitura& r, std::vector<double> diameters,
                  std::vector<double> depths)
{
    ASSERT_EQ(r.diametriPassate.size(), diameters.size());
    for (std::size_t i = 0; i < diameters.size(); ++i) {
        EXPECT_NEAR(r.diametriPassate[i], diameters[i], 0.005) << i;
        EXPECT_NEAR(r.profonditaPassate[i], depths[i], 0.005) << i;
    }
}

TEST(TurningCycle, PassPlansOfTheThreeStrategies)
{
    // Ø20 to Ø14 with 0.5 left a side: 2.5 mm to rough at 1 mm.
    ParametriTornitura p;
    auto r = computeTurningCycle(p);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->materialeRaggio, 3.0, 1e-12);
    EXPECT_NEAR(r->diametroDopoSgrossatura, 15.0, 1e-12);
    expectPasses(*r, {18.333, 16.667, 15.0}, {0.833, 0.833, 0.833});
    // 125 mm at 0.2 mm/rev and 1500 rpm: 25 s a pass, 3 passes, × 1.2.
    EXPECT_NEAR(r->tempoStimato, 90.0, 1e-9);
    p.strategia = StrategiaDiTaglio::profonditaDecrescente;
    expectPasses(*computeTurningCycle(p), {18.0, 16.333, 15.0}, {1.0, 0.833, 0.667});
    p.strategia = StrategiaDiTaglio::areaConstante;
    expectPasses(*computeTurningCycle(p), {18.0, 15.778, 15.0}, {1.0, 1.111, 0.389});
}

TEST(TurningCycle, DecreasingDepthNeverLeavesALastPassDeeperThanTheNominal)
{
    // Ø27.8 to Ø20, no allowance, 1 mm: 3.9 mm. Four passes (1, 0.875,
    // 0.75) would leave 1.275 for the last; five take 1, 0.9, 0.8, 0.7, 0.5.
    ParametriTornitura p;
    p.diametroIniziale = 27.8;
    p.diametroFinale = 20;
    p.sovrametallo = 0;
    p.strategia = StrategiaDiTaglio::profonditaDecrescente;
    const auto r = computeTurningCycle(p);
    ASSERT_TRUE(r);
    expectPasses(*r, {25.8, 24.0, 22.4, 21.0, 20.0}, {1.0, 0.9, 0.8, 0.7, 0.5});
}

TEST(TurningCycle, AnAllowanceAsLargeAsTheStockCutsNothing)
{
    ParametriTornitura p;
    for (const double allowance : {3.0, 4.0}) {
        p.sovrametallo = allowance;
        const auto r = computeTurningCycle(p);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->numeroPassate, 0) << allowance;
        EXPECT_EQ(r->tempoStimato, 0.0);
    }
}

TEST(TurningCycle, ValidationAndProgram)
{
    ParametriTornitura bad;
    bad.diametroFinale = 22;  // larger than the bar for an outside cut
    EXPECT_FALSE(computeTurningCycle(bad));
    bad = ParametriTornitura{};
    bad.profondita = 3.5;  // more than the 3 mm of stock
    EXPECT_FALSE(bad.isValid());
    const auto lines = generateTurningCycle({}, ParametriTornitura{}, PostLanguage::italian);
    ASSERT_TRUE(lines);
    const auto has
        = [&](const char* line) { return std::find(lines->begin(), lines->end(), line) != lines->end(); };
    EXPECT_TRUE(has("O0025 (SGROSSATURA ESTERNA)"));
    EXPECT_TRUE(has("(PASSATA 1 - da D20.0 a D18.3)"));
    EXPECT_TRUE(has("G00 X18.33 M08 (rapido a diametro 18.3)"));
    // Into the part toward -Z from its face, out past the bar.
    EXPECT_TRUE(has("G01 Z-125.0 F0.20 (avanza dentro il pezzo)"));
    EXPECT_TRUE(has("G00 X21.00 (ritiro radiale)"));
    EXPECT_TRUE(has("G00 Z2 (ritorno a Z sicuro)"));
}

TEST(TurningCycle, AcrossPassesEnterThePartAndBoresRetractInward)
{
    ParametriTornitura across;
    across.direzione = DirezioneLavorazione::trasversale;
    across.lunghezza = 3;
    auto lines = generateTurningCycle({}, across, PostLanguage::english);
    ASSERT_TRUE(lines);
    const auto has
        = [&](const char* line) { return std::find(lines->begin(), lines->end(), line) != lines->end(); };
    // Three face passes of 1 mm, each from outside the bar to Ø15.
    EXPECT_TRUE(has("G00 Z-3.00"));
    EXPECT_TRUE(has("G01 X15.0 F0.20 (cross facing)"));
    EXPECT_FALSE(has("G01 X0.0 F0.20 (cross facing)"));
    ParametriTornitura bore;
    bore.tipo = TipoTornitura::interna;
    bore.diametroIniziale = 20;
    bore.diametroFinale = 30;
    bore.lunghezza = 40;
    lines = generateTurningCycle({}, bore, PostLanguage::english);
    ASSERT_TRUE(lines);
    // Five passes of 0.9 up to Ø29; after the first the bar steps back to
    // the bore it came from, Ø20, not out through the wall.
    EXPECT_TRUE(has("G00 X21.80 M08 (rapido a diametro 21.8)"));
    EXPECT_TRUE(has("G00 X20.00 (radial retract)"));
    EXPECT_FALSE(std::any_of(lines->begin(), lines->end(),
                             [](const std::string& l) { return l.starts_with("G00 X100"); }));
}

}  // namespace
}  // namespace dorvilex::lathe_cam
