#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// What the generation dialog proposes from the sketch and the machine: the
// cutter resolved against the tool table, the stock, the grip in the vise
// with its warnings, the work zero and the program number. Plain data, so
// the flow and its dialog can be checked without a machine or a page.
namespace dorvilex::milling_cam {

// The sketch's plate in mm: X from x0 to x1, the machine's Y from z0 to z1.
struct PlateExtents {
    double x0 = 0, x1 = 0, z0 = 0, z1 = 0;

    // None unless "x0", "x1", "z0" and "z1" are numbers with x1 > x0 and z1 > z0.
    static std::optional<PlateExtents> fromJson(const nlohmann::ordered_json& value);
    double width() const { return x1 - x0; }
    double depth() const { return z1 - z0; }
};

// The zeros the dialog can propose; the machine maps them onto its own.
enum class CamWorkZero { frontLeft, backRight, center };
const char* valueName(CamWorkZero zero);
// frontLeft, backRight or center within 0.05 mm, in that order; none otherwise.
std::optional<CamWorkZero> workZeroOfPlate(const PlateExtents& plate);

struct CamSection {
    double depth = 0;
    bool through = false;
};
// The deepest section, a through one as deep as the plate; 0 without sections.
double maxSectionDepth(const std::vector<CamSection>& sections, double thickness);

enum class CamToolKind { endMill, ballEndMill, faceMill, chamferMill, tap, other };
bool isMillingCutter(CamToolKind kind);

struct CamToolRecord {
    std::string description;
    double diameter = 0;
    int number = 0;
    CamToolKind kind = CamToolKind::other;
};

enum class CamMillToolStatus { found, add };
struct CamMillToolChoice {
    CamMillToolStatus status = CamMillToolStatus::add;
    std::string tool;  // "T" + number
};
// The cutter that will cut: the sketch's number when it holds a cutter of that
// diameter (within 0.05 mm), else the first such cutter, else a new tool under
// the sketch's number when it is free or the smallest free number.
CamMillToolChoice resolveCamMillTool(const std::string& name, const std::vector<CamToolRecord>& tools,
                                     double diameter);
// The smallest positive number no tool uses.
int smallestFreeToolNumber(const std::vector<CamToolRecord>& tools);

// What mounting a cutter of diameter d as "Tn" does to the tool table.
struct CamMountPlan {
    enum class Kind {
        // The tool text holds no number above 0: nothing to mount.
        none,
        // Tn is already a cutter of that diameter.
        present,
        // Tn is free: the cutter goes in.
        mount,
        // Tn holds another tool (a tap, a drill, a cutter of another size):
        // never replaced without asking; `freeNumber` is where it could go.
        conflict,
    };
    Kind kind = Kind::none;
    int number = 0;
    int freeNumber = 0;
    std::string heldDescription;
};
CamMountPlan planCamToolMount(const std::string& tool, double diameter,
                              const std::vector<CamToolRecord>& tools);
// "Candela D10" or "Candela D10.5".
std::string camCutterDescription(double diameter);
// "🔧 CAM: candela D10.0 montata su T3".
std::string camMountLogLine(double diameter, int number);

// The machine's present set-up the proposal starts from.
struct CamStockNow {
    double width = 100, depth = 100, height = 20;
    double jawHeight = 10;
};

struct CamGenerateModel {
    std::string millTool;
    double millDiameter = 10;
    CamMillToolStatus millToolStatus = CamMillToolStatus::add;
    std::string proposedProgramNumber = "0001";
    double stockSizeX = 0, stockSizeY = 0, stockSizeZ = 0;
    double grip = 0;
    CamWorkZero workZero = CamWorkZero::frontLeft;
    double cutDepth = 0;
    std::string tapTool;
    int tapRpm = 500;
    bool offOrigin = false;
    bool gripLowered = false;
    // The cut reached into the jaws at any grip: the stock is raised out of
    // them (taller than the plate), so the cutter passes above the jaws.
    bool raisedOutOfJaws = false;
};

// The least the vise holds and the air kept between the deepest cut and the
// jaws' top, in mm.
inline constexpr double kMinGrip = 2.0;
inline constexpr double kJawClearance = 1.0;

struct CamModelInputs {
    std::string millToolName;
    std::string documentName;
    std::optional<PlateExtents> plate;
    std::optional<int> tapNumber;
    std::vector<CamToolRecord> tools;
    double millDiameter = 10;
    CamStockNow stock;
    double cutDepth = 0;
    double plateThickness = 0;
};
CamGenerateModel buildCamGenerateModel(const CamModelInputs& in);

// The dialog's answer.
struct CamGenerateResult {
    std::string programNumber;
    double stockSizeX = 0, stockSizeY = 0, stockSizeZ = 0;
    double grip = 0;
    CamWorkZero workZero = CamWorkZero::frontLeft;
    std::string tapTool;
    int tapRpm = 500;
    std::string millTool;
    // The user agreed to replace the tool that holds the cutter's number.
    bool replaceHeldTool = false;
};

// The dialog's fields as typed.
struct CamDialogFields {
    std::string programNumber, width, depth, height, grip, millTool, tapTool, tapRpm;
};
CamDialogFields camDialogFirstFields(const CamGenerateModel& model);
CamGenerateResult confirmCamDialog(const CamDialogFields& fields, const CamGenerateModel& model);

// The stock an example drawing brings: its plate's width and depth, its
// thickness when it gives one, else the present height.
struct CamStockSize {
    double width = 0, depth = 0, height = 0;
};
std::optional<CamStockSize> exampleStockSize(const std::optional<PlateExtents>& plate,
                                             const nlohmann::ordered_json& document, const CamStockNow& now);

}  // namespace dorvilex::milling_cam
