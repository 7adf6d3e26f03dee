#include "app/lathe_wizard/wizard/SetupWizardState.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace dorvilex;
using namespace dorvilex::lathe_wizard;

namespace {

WizardEnv env(bool italian, std::vector<std::string>* crumbs = nullptr)
{
    WizardEnv e;
    e.now = [] { return QDateTime(QDate(2026, 3, 1), QTime(9, 30, 15, 250)); };
    e.italian = italian;
    if (crumbs)
        e.breadcrumb = [crumbs](const std::string& c) { crumbs->push_back(c); };
    return e;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

// A Ø40 bar turned to Ø30 over its first 20 mm, with a 2 mm chamfer.
std::vector<cad::ContourSegment> steppedProfile()
{
    const auto line = [](double x1, double z1, double x2, double z2) {
        cad::ContourSegment s;
        s.startX = x1;
        s.startZ = z1;
        s.endX = x2;
        s.endZ = z2;
        return s;
    };
    return {line(0, 0, 26, 0), line(26, 0, 30, -2), line(30, -2, 30, -20), line(30, -20, 40, -20)};
}

}  // namespace

TEST(SetupWizardState, BuildsTheDefaultAxesForEveryCount)
{
    SetupWizardState s("0i-TF", "FANUC", env(false));
    ASSERT_EQ(s.axes.size(), 2u);
    EXPECT_EQ(s.axes[0].name, "X");
    EXPECT_EQ(s.axes[0].function, "radiale");
    EXPECT_EQ(s.axes[1].name, "Z");
    EXPECT_EQ(s.axes[1].function, "longitudinale");
    struct Case {
        std::size_t index;
        const char* name;
        const char* function;
    };
    const std::vector<Case> cases = {{0, "X", "radiale"},
                                     {1, "Z", "longitudinale"},
                                     {2, "Y", "verticale"},
                                     {3, "C", "rotazione_mandrino"},
                                     {4, "B", "rotazione_utensile"},
                                     {5, "A", "avanzamento_barra"},
                                     {6, "U1", "custom"},
                                     {7, "U2", "custom"}};
    s.axisCount = 8;
    s.buildDefaultAxes();
    ASSERT_EQ(s.axes.size(), 8u);
    for (const Case& c : cases) {
        EXPECT_EQ(s.axes[c.index].name, c.name);
        EXPECT_EQ(s.axes[c.index].function, c.function);
        EXPECT_TRUE(s.axes[c.index].isPositive);
    }
    // A new count, also the same one, restores names and directions.
    s.setAxisCount(3);
    s.renameAxis(2, "c");
    s.axes[1].isPositive = false;
    EXPECT_EQ(s.axes[2].name, "C");
    EXPECT_TRUE(SetupWizardState::isRotaryAxisName(s.axes[2].name));
    s.setAxisCount(3);
    EXPECT_EQ(s.axes[2].name, "Y");
    EXPECT_TRUE(s.axes[1].isPositive);
}

TEST(SetupWizardState, LocksTheSixthAxisOffTheSlidingHeadstock)
{
    SetupWizardState s("0i-TF", "FANUC", env(false));
    EXPECT_TRUE(SetupWizardState::isAxisCountLocked(6, WizardMachineType::mandrinoTornio));
    s.setAxisCount(6);
    EXPECT_EQ(s.axisCount, 2);
    s.setMachineType(WizardMachineType::fantinaMobile);
    EXPECT_EQ(s.axisCount, 5);
    ASSERT_EQ(s.axes.size(), 5u);
    EXPECT_EQ(s.axes[4].name, "B");
    EXPECT_FALSE(s.barFeedAxis());
    s.setAxisCount(6);
    EXPECT_EQ(s.axisCount, 6);
    EXPECT_EQ(s.barFeedAxis(), std::optional<std::size_t>(5));
    // Renaming into a single upper-case letter; an emptied field is empty.
    s.renameAxis(0, "");
    EXPECT_EQ(s.axes[0].name, "");
    s.renameAxis(0, "xy");
    EXPECT_EQ(s.axes[0].name, "X");
}

TEST(SetupWizardState, StepsForwardAndBackAndColoursTheProgress)
{
    SetupWizardState s("0i-TF", "FANUC", env(false));
    s.goToPreviousStep();
    EXPECT_EQ(s.currentStep, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(s.goToNextStep());
    EXPECT_EQ(s.currentStep, 4);
    const std::vector<StepBar> bars = {StepBar::done,    StepBar::done, StepBar::done, StepBar::done,
                                       StepBar::current, StepBar::todo, StepBar::todo, StepBar::todo};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s.barState(i), bars[static_cast<std::size_t>(i)]) << i;
    while (!s.isLastStep())
        EXPECT_FALSE(s.goToNextStep());
    EXPECT_EQ(s.currentStep, 7);
    EXPECT_TRUE(s.goToNextStep());
    EXPECT_EQ(s.currentStep, 7);
}

TEST(SetupWizardState, TurretCountResetsEverySlot)
{
    SetupWizardState s("0i-TF", "FANUC", env(false));
    ASSERT_EQ(s.turretSlots.size(), 12u);
    EXPECT_EQ(s.turretSlots[11].label(), "T12");
    s.setSlotToolType(2, WizardToolType::drilling);
    EXPECT_EQ(s.configuredSlotCount(), 1);
    EXPECT_EQ(s.turretSlots[2].position, 3);
    s.setSlotToolType(2, std::nullopt);
    EXPECT_EQ(s.configuredSlotCount(), 0);
    s.setSlotToolType(0, WizardToolType::turning);
    s.setTurretSlotCount(12);
    EXPECT_EQ(s.configuredSlotCount(), 1);
    s.setTurretSlotCount(std::nullopt);
    EXPECT_EQ(s.configuredSlotCount(), 1);
    s.setTurretSlotCount(8);
    ASSERT_EQ(s.turretSlots.size(), 8u);
    EXPECT_EQ(s.configuredSlotCount(), 0);
    s.setTurretSlotCount(40);
    ASSERT_EQ(s.turretSlots.size(), 40u);
    for (std::size_t i = 0; i < 40; ++i) {
        EXPECT_EQ(s.turretSlots[i].position, static_cast<int>(i) + 1);
        EXPECT_EQ(s.turretSlots[i].corrector, static_cast<int>(i) + 1);
    }
    EXPECT_EQ(s.turretSlots[39].label(), "T40");
}

TEST(SetupWizardState, ValueDialogFiltersParsesAndClamps)
{
    struct Filter {
        const char* typed;
        const char* kept;
    };
    const std::vector<Filter> filters = {{"12.75", "12.75"}, {"1.2.3", "1.2"}, {"abc", ""},  {"12a5", "12"},
                                         {"3,5", "3.5"},     {"-4", ""},       {".5", ".5"}, {"007", "007"}};
    for (const Filter& f : filters)
        EXPECT_EQ(filterDecimalInput(f.typed), f.kept) << f.typed;
    struct Value {
        const char* typed;
        std::optional<double> stored;
    };
    const std::vector<Value> values
        = {{"800", 500.0},     {"2", 4.0},          {"12.75", 12.75}, {"50.0", 50.0},
           {"", std::nullopt}, {".", std::nullopt}, {"5.", 5.0},      {"0,5", 4.0}};
    for (const Value& v : values)
        EXPECT_EQ(dialogValue(v.typed, 4.0, 500.0), v.stored) << v.typed;
    const std::vector<std::pair<double, std::string>> bounds
        = {{4, "4.0"}, {500, "500.0"}, {3000, "3000.0"}, {48, "48.0"}};
    for (const auto& [value, text] : bounds)
        EXPECT_EQ(rangeBoundText(value), text);
}

TEST(SetupWizardState, RawStockStaysSoTheLatheCanSetItUp)
{
    SetupWizardState s("0i-TF", "FANUC", env(false));
    EXPECT_DOUBLE_EQ(s.maxRawInnerDiameter(), 48.0);
    s.setSolid(false);
    EXPECT_DOUBLE_EQ(s.rawInnerDiameter, 20.0);
    s.setSolid(true);
    s.setRawDiameter(20.0);
    s.rawInnerDiameter = 20.0;
    s.setSolid(false);
    EXPECT_DOUBLE_EQ(s.rawInnerDiameter, 10.0);
    s.setSolid(true);
    s.setRawDiameter(6.0);
    EXPECT_DOUBLE_EQ(s.maxRawInnerDiameter(), 5.0);
    s.rawInnerDiameter = 20.0;
    s.setSolid(false);
    EXPECT_DOUBLE_EQ(s.rawInnerDiameter, 4.0);
    // A bar made thinner takes the bore with it.
    s.setRawDiameter(50.0);
    s.setRawInnerDiameter(40.0);
    s.setRawDiameter(30.0);
    EXPECT_DOUBLE_EQ(s.rawInnerDiameter, 28.0);
    s.setRawDiameter(900.0);
    EXPECT_DOUBLE_EQ(s.rawDiameter, 500.0);
    // A bar made shorter takes the grip with it; the length keeps its bounds.
    s.setGripLength(60.0);
    EXPECT_DOUBLE_EQ(s.gripLength, 60.0);
    s.setRawLength(50.0);
    EXPECT_DOUBLE_EQ(s.gripLength, 40.0);
    s.setRawLength(5.0);
    EXPECT_DOUBLE_EQ(s.rawLength, 20.0);
    EXPECT_DOUBLE_EQ(s.gripLength, 10.0);
    EXPECT_DOUBLE_EQ(SetupWizardState::clampRawLength(4000.0), 3000.0);
    EXPECT_FALSE(s.finishProblem());
}

TEST(SetupWizardState, FinishRefusesStockTheLatheCannotHold)
{
    SetupWizardState s("0i-TF", "FANUC", env(false));
    s.isSolid = false;
    s.rawInnerDiameter = 50.0;
    const auto bore = s.finishWizard();
    ASSERT_FALSE(bore);
    EXPECT_EQ(bore.error(), "wz_boreTooWide");
    s.isSolid = true;
    s.rawLength = 15.0;
    const auto grip = s.finishWizard();
    ASSERT_FALSE(grip);
    EXPECT_EQ(grip.error(), "wz_gripLongerThanBar");
}

TEST(SetupWizardState, WorkshopLengthsAreWholeMillimetres)
{
    const std::vector<std::pair<double, std::string>> cases
        = {{12.5, "13"}, {80.0, "80"}, {87.5, "88"},   {2.5, "3"},
           {0.49, "0"},  {-5.5, "-6"}, {129.0, "129"}, {1234.4, "1234"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(wholeMillimetres(value), text) << value;
    SetupWizardState s("0i-TF", "FANUC", env(false));
    EXPECT_DOUBLE_EQ(s.chuckOverhang(), 80.0);
    EXPECT_DOUBLE_EQ(s.colletGrip(), 129.0);
    s.setGripLength(12.5);
    EXPECT_DOUBLE_EQ(s.gripLength, 12.5);
    EXPECT_EQ(wholeMillimetres(s.chuckOverhang()), "88");
}

TEST(SetupWizardState, WorkOffsetChangesOnlyTheOffset)
{
    const lathe_cam::LatheCamOptions d;
    const lathe_cam::LatheCamOptions g57 = withWorkOffset(d, 57);
    EXPECT_EQ(g57.workOffset, 57);
    EXPECT_EQ(d.workOffset, 54);
    lathe_cam::LatheCamOptions back = g57;
    back.workOffset = 54;
    EXPECT_EQ(back.depthOfCut, d.depthOfCut);
    EXPECT_EQ(back.roughFeed, d.roughFeed);
    EXPECT_EQ(back.finishFeed, d.finishFeed);
    EXPECT_EQ(back.roughSpeed, d.roughSpeed);
    EXPECT_EQ(back.finishSpeed, d.finishSpeed);
    EXPECT_EQ(back.roughTool, d.roughTool);
    EXPECT_EQ(back.finishTool, d.finishTool);
    EXPECT_EQ(back.threadRpm, d.threadRpm);

    SetupWizardState s("0i-TF", "FANUC", env(false));
    s.selectWorkOffset(57);
    s.selectWorkOffset(60);
    EXPECT_EQ(s.workOffsetCode, 57);
    EXPECT_EQ(s.camOptions.workOffset, 57);
    s.setManualProfile(steppedProfile());
    const auto program = s.generateWizardProgram();
    ASSERT_TRUE(program) << program.error();
    EXPECT_NE(program->find("G57"), std::string::npos);
    EXPECT_EQ(program->find("G54"), std::string::npos);
    const auto config = s.finishWizard();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->toJson()["workOffsetCode"], 57);
}

TEST(SetupWizardState, ChannelTwoPickupProgramInItalian)
{
    SetupWizardState s("0i-TF", "FANUC", env(true));
    const std::string expected = "O0001.02 (FANUC 0I-TF - CANALE 2)\n"
                                 "(CONTROMANDRINO - PRESA E SCARICO PEZZO)\n"
                                 "(GENERATO DA TORVAMEC ITALIA)\n"
                                 "(DATA: 2026-03-01)\n"
                                 "\n"
                                 "(PARAMETRI PEZZO)\n"
                                 "(DIAMETRO: 50.00 MM)\n"
                                 "(LUNGHEZZA: 100.00 MM)\n"
                                 "(POSIZIONE PRESA: Z90.00)\n"
                                 "\n"
                                 "N10 G21 G90 G40 (MM, ASSOLUTO, CANCELLA COMP RAGGIO)\n"
                                 "N20 G28 U0 W0 (HOME ASSI X2 Z2)\n"
                                 "N30 M69 (PINZA CONTROMANDRINO APERTA)\n"
                                 "\n"
                                 "(*** ATTESA SINCRONIZZAZIONE ***)\n"
                                 "N40 M96 P1 (ATTESA SEGNALE DA CANALE 1)\n"
                                 "\n"
                                 "(*** PRESA PEZZO ***)\n"
                                 "N50 G0 X0.000 (CENTRO ASSE)\n"
                                 "N60 G0 Z90.000 (AVANZA PER PRESA)\n"
                                 "N70 M68 (CHIUDI PINZA CONTROMANDRINO)\n"
                                 "N80 G4 P500 (PAUSA 0.5 SEC)\n"
                                 "\n"
                                 "(*** SEGNALA PRESA COMPLETATA ***)\n"
                                 "N90 M97 P1 (INVIA SEGNALE A CANALE 1)\n"
                                 "\n"
                                 "(*** ATTESA TRONCATURA ***)\n"
                                 "N100 M96 P2 (ATTESA SEGNALE TRONCATURA COMPLETATA)\n"
                                 "\n"
                                 "(*** RETRAZIONE CON PEZZO ***)\n"
                                 "N110 G0 Z0.000 (RETRAZIONE)\n"
                                 "\n"
                                 "(*** LAVORAZIONE RETRO PEZZO ***)\n"
                                 "(INSERIRE QUI OPERAZIONI SUL RETRO DEL PEZZO)\n"
                                 "(ES: SFACCIATURA, FORATURA, MASCHIATURA, ECC.)\n"
                                 "\n"
                                 "(*** SCARICO PEZZO ***)\n"
                                 "N120 M05 (STOP MANDRINO CONTROMANDRINO)\n"
                                 "N130 M69 (APRI PINZA CONTROMANDRINO)\n"
                                 "N140 G4 P300 (PAUSA 0.3 SEC)\n"
                                 "\n"
                                 "(*** FINE CICLO CANALE 2 ***)\n"
                                 "N150 M97 P3 (SEGNALA FINE CICLO A CANALE 1)\n"
                                 "N160 M30 (FINE PROGRAMMA)\n"
                                 "\n";
    EXPECT_EQ(s.generateChannel2PickupProgram(), expected);
    EXPECT_EQ(lines(expected).size(), 45u);
}

TEST(SetupWizardState, ChannelTwoPickupProgramInEnglishAndAtItsZ)
{
    SetupWizardState s("0i-TF", "FANUC", env(false));
    std::vector<std::string> l = lines(s.generateChannel2PickupProgram());
    ASSERT_EQ(l.size(), 45u);
    EXPECT_EQ(l[0], "O0001.02 (FANUC 0I-TF - CANALE 2)");
    EXPECT_EQ(l[1], "(SUB-SPINDLE - PART PICKUP AND UNLOAD)");
    EXPECT_EQ(l[3], "(DATE: 2026-03-01)");
    EXPECT_EQ(l[8], "(PICKUP POSITION: Z90.00)");
    EXPECT_EQ(l[10], "N10 G21 G90 G40 (MM, ASSOLUTO, CANCELLA COMP RAGGIO)");
    EXPECT_EQ(l[15], "N40 M96 P1 (WAIT FOR SIGNAL FROM CHANNEL 1)");
    EXPECT_EQ(l[37], "N120 M05 (SUB-SPINDLE STOP)");
    EXPECT_EQ(l[43], "N160 M30 (PROGRAM END)");
    s.setMachineType(WizardMachineType::fantinaMobile);
    l = lines(s.generateChannel2PickupProgram());
    EXPECT_EQ(l[8], "(PICKUP POSITION: Z300.00)");
    EXPECT_EQ(l[19], "N60 G0 Z300.000 (AVANZA PER PRESA)");
    // A typed title and number cannot break a block or a comment open.
    s.projectTitle = "shaft (v2)\nM30";
    s.programNumber = "O12\n34";
    l = lines(s.generateChannel2PickupProgram());
    ASSERT_EQ(l.size(), 45u);
    EXPECT_EQ(l[0], "O12 34.02 (SHAFT [V2] M30 - CANALE 2)");
}

TEST(SetupWizardState, DefaultProgramAndTheEditorsTrim)
{
    EXPECT_EQ(defaultLatheProgramText("O0001"), "O0001 (PROGRAMMA TORNIO)\n"
                                                "N10 G21 G40 G80 (MM, CANCEL COMP)\n"
                                                "N20 G28 U0 W0 (HOME)\n"
                                                "N30 T0101 (UTENSILE 1)\n"
                                                "N40 G96 S200 M04 (VEL. TAGLIO 200 M/MIN)\n"
                                                "N50 G00 X50 Z5 (POSIZIONE INIZIALE)\n"
                                                "\n"
                                                "( --- INSERISCI IL TUO CODICE QUI --- )\n"
                                                "\n"
                                                "N100 G28 U0 W0 (HOME)\n"
                                                "N110 M30 (FINE PROGRAMMA)\n");
    EXPECT_FALSE(trimmedProgram(" \n\t\r\n "));
    EXPECT_EQ(trimmedProgram("\n\nG0 X1\n\n  G1 Z2 \n\n"), std::optional<std::string>("G0 X1\n\n  G1 Z2"));
}

TEST(SetupWizardState, FinishBuildsTheAnswerFromEveryStep)
{
    std::vector<std::string> crumbs;
    SetupWizardState s("0i-TF", "FANUC", env(false, &crumbs));
    s.setManualProfile(steppedProfile());
    s.setSlotToolType(0, WizardToolType::turning);
    s.setSlotToolType(4, WizardToolType::grooving);
    s.tailstockType = WizardTailstock::tailstock;
    const auto none = s.finishWizard();
    ASSERT_TRUE(none) << none.error();
    EXPECT_FALSE(none->generatedGCodeChannel2);
    ASSERT_EQ(none->turretSlots.size(), 2u);
    EXPECT_EQ(none->turretSlots[0].position, 1);
    EXPECT_EQ(none->turretSlots[1].position, 5);
    EXPECT_EQ(none->rawInnerDiameter, 0.0);
    EXPECT_EQ(none->createdAt, "2026-03-01T09:30:15.250");
    ASSERT_TRUE(none->generatedGCode);
    EXPECT_NE(none->generatedGCode->find("X30"), std::string::npos);
    EXPECT_EQ(crumbs, (std::vector<std::string>{"setup.wizard", "setup.apply"}));

    s.tailstockType = WizardTailstock::subSpindle;
    s.setSolid(false);
    const auto sub = s.finishWizard();
    ASSERT_TRUE(sub);
    ASSERT_TRUE(sub->generatedGCodeChannel2);
    EXPECT_EQ(lines(*sub->generatedGCodeChannel2).size(), 45u);
    EXPECT_EQ(sub->rawInnerDiameter, 20.0);
    EXPECT_EQ(sub->toJson()["tailstockType"], 2);
}

TEST(SetupWizardState, TheHandWrittenProgramIsChannelOnes)
{
    SetupWizardState s("0i-TF", "FANUC", env(false));
    s.setProgramFromEditor("O0001\nG0 X20 Z2\nM30");
    EXPECT_TRUE(s.hasProfile());
    EXPECT_EQ(s.profileSegments.size(), 1u);
    EXPECT_EQ(s.profileStatus(), ProfileStatus::undefined);
    const auto c = s.finishWizard();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->generatedGCode, std::optional<std::string>("O0001\nG0 X20 Z2\nM30"));
    // Another source takes the profile over, and the post writes channel 1 again.
    s.setManualProfile(steppedProfile());
    const auto d = s.finishWizard();
    ASSERT_TRUE(d);
    EXPECT_NE(d->generatedGCode, std::optional<std::string>("O0001\nG0 X20 Z2\nM30"));
    s.clearProfile();
    EXPECT_FALSE(s.hasProfile());
    EXPECT_FALSE(s.programFromEditor());
    EXPECT_TRUE(s.showsProfileOptions());
}

TEST(SetupWizardState, APostFailureComesBackAsAnError)
{
    SetupWizardState s("0i-TF", "FANUC", env(false));
    cad::ContourSegment arc;
    arc.type = cad::ContourSegmentType::arc;
    arc.startX = 20;
    arc.endX = 30;
    arc.endZ = -5;
    // No centre: the post cannot write it.
    s.setManualProfile({arc});
    const auto c = s.finishWizard();
    ASSERT_FALSE(c);
    EXPECT_FALSE(c.error().empty());
}

// A sliding headstock is posted only for a control whose programs feed the
// bar with the A axis; on DIN PLUS, OSP and PAL the finish stops with its
// own text before any program is written, and a hand-written program
// still goes through.
TEST(SetupWizardState, ASlidingHeadstockNeedsAControlThatFeedsTheBar)
{
    const struct {
        const char* brand;
        const char* control;
        bool posts;
    } cases[] = {
        {"FANUC", "0i-TF", true},      {"HAAS", "ST SERIES", true},
        {"SIEMENS", "828D", true},     {"HEIDENHAIN", "MANUALPLUS 620", false},
        {"OKUMA", "OSP-P300L", false}, {"PAL", "CNC-DREHMASCHINE", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        SetupWizardState s(c.control, c.brand, env(false));
        s.setManualProfile(steppedProfile());
        s.setMachineType(WizardMachineType::fantinaMobile);
        const auto sliding = s.finishWizard();
        if (c.posts) {
            ASSERT_TRUE(sliding) << sliding.error();
            ASSERT_TRUE(s.channel1Program);
            EXPECT_NE(s.channel1Program->find("G00 A"), std::string::npos);
            continue;
        }
        ASSERT_FALSE(sliding);
        EXPECT_EQ(sliding.error(), "wz_noBarFeed");
        EXPECT_FALSE(s.channel1Program) << "nothing half-written is kept";
        // The same part on the chuck lathe is posted for that control.
        s.setMachineType(WizardMachineType::mandrinoTornio);
        EXPECT_TRUE(s.finishWizard());
        SetupWizardState typed(c.control, c.brand, env(false));
        typed.setMachineType(WizardMachineType::fantinaMobile);
        typed.setProgramFromEditor("G0 X20 Z2\nM30");
        EXPECT_TRUE(typed.finishWizard());
    }
}

TEST(SetupWizardState, ProfileStatusFollowsItsSource)
{
    SetupWizardState s("0i-TF", "FANUC", env(false));
    EXPECT_EQ(s.profileStatus(), ProfileStatus::undefined);
    lathe_cad::LatheRecoveryRecord empty;
    s.setDrawnProfile(empty);
    // A drawing with neither segments nor image leaves the options shown.
    EXPECT_TRUE(s.showsProfileOptions());
    EXPECT_EQ(s.profileStatus(), ProfileStatus::drawn);
    EXPECT_EQ(s.profileStatusCount(), 0);
    lathe_cad::LatheRecoveryRecord drawn;
    drawn.imagePath = "/tmp/p.png";
    drawn.segments = steppedProfile();
    s.setDrawnProfile(drawn);
    EXPECT_FALSE(s.showsProfileOptions());
    EXPECT_EQ(s.profileStatusCount(), 4);
    EXPECT_EQ(s.drawingImagePath, std::optional<std::string>("/tmp/p.png"));
    s.clearProfile();
    EXPECT_FALSE(s.drawingImagePath);
    EXPECT_EQ(s.profileStatus(), ProfileStatus::undefined);
}
