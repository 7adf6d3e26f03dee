#pragma once

#include "app/core/base/Result.h"
#include "app/lathe_cad/drawing/LatheDrawing.h"
#include "app/lathe_cam/post/LatheCamOptions.h"
#include "app/lathe_wizard/wizard/DxfProfile.h"
#include "app/lathe_wizard/wizard/WizardConfig.h"

#include <QDateTime>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one state of the lathe set-up wizard, without any screen: the eight
// steps' fields, the operations the step pages call, and Finish, which
// writes the programs of both channels and builds the answer.
namespace dorvilex::lathe_wizard {

inline constexpr int kWizardStepCount = 8;

// The axis entries the steps edit.
struct WizardAxisEntry {
    std::string name;
    std::string function;
    bool isPositive = true;
};

// What the wizard takes from outside.
struct WizardEnv {
    // Local date and time (the record's stamp, the program's date line).
    std::function<QDateTime()> now;
    // Comments of the generated programs in Italian (else English).
    bool italian = false;
    // "setup.wizard", "setup.apply"; may be empty.
    std::function<void(const std::string&)> breadcrumb;
};

// What the progress bar shows for one bar.
enum class StepBar { done, current, todo };

// A photo's analysis as the profile step keeps it.
struct ImageAnalysisSummary {
    int linesDetected = 0;
};

// Where the profile came from, for the summary line.
enum class ProfileStatus { drawn, dxf, analysed, imageLoaded, undefined };

class SetupWizardState {
public:
    // Records "setup.wizard", builds the two default axes and twelve empty
    // turret positions.
    SetupWizardState(std::string controlName, std::string brandName, WizardEnv env);

    const std::string controlName;
    const std::string brandName;

    int currentStep = 0;
    WizardMachineType machineType = WizardMachineType::mandrinoTornio;
    int axisCount = 2;
    std::vector<WizardAxisEntry> axes;
    bool hasLiveTooling = false;
    WizardTailstock tailstockType = WizardTailstock::none;
    double rawDiameter = 50.0;
    double rawLength = 100.0;
    bool isSolid = true;
    double rawInnerDiameter = 20.0;
    std::optional<std::string> drawingImagePath;
    std::optional<lathe_cad::LatheRecoveryRecord> drawnProfile;
    std::optional<DxfImportResult> dxfProfile;
    std::optional<ImageAnalysisSummary> imageAnalysis;
    std::vector<cad::ContourSegment> profileSegments;
    bool isAnalyzingImage = false;
    bool isPickingImage = false;
    std::vector<WizardTurretSlot> turretSlots;
    int turretSlotCount = 12;
    int workOffsetCode = 54;
    double gripLength = 20.0;
    double lunghezzaBussola = 25.0;
    double margineBussola = 4.0;
    double sporgenzaBussola = 4.0;
    lathe_cam::LatheCamOptions camOptions;
    std::optional<std::string> channel1Program;
    std::string programNumber = "O0001";
    std::string projectTitle;

    // Steps and progress.
    void buildDefaultAxes();
    void buildTurretSlots();
    // True when this press is Finish (the last step): the caller finishes.
    bool goToNextStep();
    void goToPreviousStep();
    StepBar barState(int bar) const;
    bool isLastStep() const { return currentStep >= kWizardStepCount - 1; }

    // Step 1. A sliding headstock with fewer than three axes gets five.
    void setMachineType(WizardMachineType type);
    // Any tap, the current count too, restores the default axes.
    void setAxisCount(int count);
    static bool isAxisCountLocked(int count, WizardMachineType type)
    {
        return count == 6 && type != WizardMachineType::fantinaMobile;
    }

    // Step 2.
    static bool isRotaryAxisName(std::string_view name);
    // Upper-cased, at most one character.
    void renameAxis(std::size_t index, std::string_view text);
    // The bar-feed axis: the first whose function is "avanzamento_barra" or
    // whose name is "A"; its index, or nothing.
    std::optional<std::size_t> barFeedAxis() const;

    // Step 5. Each setter holds the values the simulator can set up: the
    // bore stays under the bar's diameter, the grip within the bar.
    static double clampRawLength(double length);
    double maxRawInnerDiameter() const;
    void setRawDiameter(double diameter);
    void setRawLength(double length);
    void setSolid(bool solid);
    void setRawInnerDiameter(double diameter);

    // Step 7.
    void setGripLength(double grip);
    double gripMaximum() const { return rawLength - 10.0; }
    void selectWorkOffset(int code);
    double chuckOverhang() const { return rawLength - gripLength; }
    double colletGrip() const { return rawLength + lunghezzaBussola + margineBussola; }

    // Step 8.
    void setTurretSlotCount(std::optional<int> count);
    void setSlotToolType(std::size_t index, std::optional<WizardToolType> type);
    int configuredSlotCount() const;

    // Step 6: each source replaces the profile whole.
    void setDrawnProfile(lathe_cad::LatheRecoveryRecord record);
    void setManualProfile(std::vector<cad::ContourSegment> segments);
    // The import's segments move into `profileSegments`; `dxfProfile` keeps
    // the rest (the drawing, its box and count).
    void setDxfProfile(DxfImportResult result);
    // The hand-written program becomes channel 1's; the profile is marked
    // present by one zero-length line.
    void setProgramFromEditor(std::string text);
    void clearProfile();
    bool showsProfileOptions() const { return !drawingImagePath && !dxfProfile && profileSegments.empty(); }
    ProfileStatus profileStatus() const;
    // The number the status line shows with its text.
    int profileStatusCount() const;
    bool hasProfile() const { return !profileSegments.empty(); }
    bool programFromEditor() const { return m_programFromEditor; }

    // Finish.
    // What stops Finish, as a translation key under "lathe.", or nothing:
    // a bore not under the bar's diameter, a bar shorter than its grip.
    std::optional<std::string> finishProblem() const;
    // The channel-1 program: the hand-written one when the profile came from
    // the program editor, else the post's from the profile. A post failure
    // comes back as its message.
    core::Result<std::string> generateWizardProgram();
    std::string generateChannel2PickupProgram() const;
    // Validates, writes both programs and builds the answer; a problem or
    // a post failure comes back as an error.
    core::Result<LatheWizardConfig> finishWizard();

    // The title the programs use: the project's, else brand and control.
    std::string programTitle() const;

private:
    std::vector<WizardAxis> configAxes() const;
    std::string localIsoNow() const;

    WizardEnv m_env;
    bool m_programFromEditor = false;
};

// The program the program editor starts from when there is none.
std::string defaultLatheProgramText(const std::string& programNumber);
// The editor's text trimmed of blanks and line ends at both ends; nothing
// when nothing is left.
std::optional<std::string> trimmedProgram(std::string_view text);

// The value dialog of step 5: a typed text kept to its leading digits with
// at most one decimal point ("," reads as one); its value clamped to the
// bounds, nothing when it is no number.
std::string filterDecimalInput(std::string_view text);
std::optional<double> dialogValue(std::string_view text, double minimum, double maximum);
// A bound in the range line: shortest form with a fraction ("4.0", "48.0").
std::string rangeBoundText(double value);
// A length of step 7: whole millimetres, halves away from zero ("13", "-5").
std::string wholeMillimetres(double value);

lathe_cam::LatheCamOptions withWorkOffset(const lathe_cam::LatheCamOptions& options, int code);

}  // namespace dorvilex::lathe_wizard
