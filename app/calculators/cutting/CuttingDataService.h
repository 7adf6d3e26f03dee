#pragma once

#include <QString>

#include <optional>

namespace dorvilex::calculators {

// The kinds of job, in the order of the cutting screen's tabs.
enum class CuttingCalcType {
    endMill,
    drill,
    externalTurning,
    internalTurning,
    poweredTool,
    internalThreading,
    externalThreading,
    boring,  // precision reaming
};
inline constexpr int kCuttingCalcTypes = 8;

// The thread forms of the threading tabs; they set the thread's depth.
enum class ThreadForm { metric, gas, unified };

struct CuttingInput {
    CuttingCalcType calcType = CuttingCalcType::endMill;
    QString material = QStringLiteral("steel");  // steel, aluminum, stainless, cast_iron, brass, plastic
    QString operation = QStringLiteral("roughing");  // roughing, semi_finishing, finishing
    QString toolMaterial = QStringLiteral("hss");  // hss, carbide, coated_carbide, ceramic
    double diameter = 10;  // mm: of the tool, or of the workpiece and thread on a lathe
    int teeth = 2;  // cutting edges (end mill, driven tool)
    double pitch = 0;  // mm (threading)
    // What the job has to remove, mm; 0 when not given. The depth splits into
    // passes of the recommended depth, the width (end mill, driven tool) into
    // passes of the recommended width of cut; a drill's depth into pecks.
    double totalDepth = 0;
    double width = 0;
    ThreadForm threadForm = ThreadForm::metric;
};

// Passes of equal step that cover `total` with steps of at most `step`.
struct PassSplit {
    int passes = 0;
    double step = 0;  // total / passes
};

struct CuttingResult {
    double cuttingSpeed = 0;  // Vc, m/min
    double spindleSpeed = 0;  // n, rev/min, not rounded
    double feed = 0;  // mm/min; for threading the feed per revolution (the pitch)
    double feedPerTooth = 0;  // mm; 0 but for end mill and driven tool
    double depth = 0;  // recommended depth of cut (threading: one pass; reaming: the allowance)
    std::optional<int> passes;  // threading passes
    QString note;  // in the language of the moment of the calculation
    std::optional<PassSplit> depthPasses;  // the given depth in passes (drill: pecks)
    std::optional<double> recommendedWidth;  // ae, mm (end mill, driven tool)
    std::optional<PassSplit> widthPasses;
    std::optional<double> threadDepth;  // the thread's whole depth, mm
};

// Rules of thumb for one machining job: a base cutting speed by work and tool
// material, times factors for the job, the operation and the diameter, with
// the spindle speed held under the job's cap. Holds no state, never fails.
class CuttingDataService {
public:
    CuttingResult calculate(const CuttingInput& input) const;
};

double cuttingMaterialData(const QString& material, const QString& toolMaterial);  // m/min, 40 when unknown
double millingFeedPerTooth(const QString& material, const QString& operation, double diameter);  // mm
double turningFeedPerRev(const QString& operation, const QString& material);  // mm/rev
int threadingPasses(double pitch);
PassSplit splitIntoPasses(double total, double step);

}  // namespace dorvilex::calculators
