#pragma once

#include <QString>
#include <QStringList>

namespace dorvilex::lathe::panel {

// The generators of the panel's work cycles. Each writes a whole ISO lathe
// program for the work-zero frame (G54 Z0 on the free face) with the tool
// numbers of the example programs: T01 roughing, T03 finishing, T06
// threading, T07 boring bar, T08 drill, T09 tap.

struct TurningCycleParameters {
    bool external = true;
    double startDiameter = 50.0;  // the stock (external) or the bore before (internal)
    double endDiameter = 40.0;
    double length = 30.0;
    double depthOfCut = 1.5;  // per side
    double feed = 0.25;  // mm/rev
};

enum class DrillingType { drill, peck, tap };

struct DrillingCycleParameters {
    DrillingType type = DrillingType::peck;
    double diameter = 10.0;
    double depth = 30.0;
    double peck = 5.0;  // G83 step
    double pitch = 1.5;  // tap
    double feed = 0.12;
};

struct ThreadCycleParameters {
    QString standard = QStringLiteral("M");  // the designation's letters
    bool external = true;
    double nominalDiameter = 20.0;
    double pitch = 2.5;
    QString toleranceClass = QStringLiteral("6g");
    double length = 25.0;
    double firstCut = 0.35;  // mm
    double minimumDepth = 0.05;  // mm
    int finishPasses = 1;
    double angle = 60.0;
};

// A reason when the values cannot make a program; empty when they can.
QString turningProblem(const TurningCycleParameters& p);
QString drillingProblem(const DrillingCycleParameters& p);
QString threadProblem(const ThreadCycleParameters& p);

QStringList turningProgram(const TurningCycleParameters& p);
QStringList drillingProgram(const DrillingCycleParameters& p);
QStringList threadProgram(const ThreadCycleParameters& p);

// "<label> Ø50.0→40.0mm × 30.0mm"; the label is the translated internal or external turning.
QString turningDescription(const TurningCycleParameters& p, const QString& label);
// "Foratura <label> Ø10.0mm × 30.0mm".
QString drillingDescription(const DrillingCycleParameters& p, const QString& typeLabel);
// "M20x2.5-6g external, L25.0, 60°".
QString threadSummary(const ThreadCycleParameters& p, const QString& externalLabel,
                      const QString& internalLabel);

// Thread height of a 60° ISO thread, 0.6134 × pitch external, 0.5413 × pitch internal.
double threadHeight(const ThreadCycleParameters& p);

}  // namespace dorvilex::lathe::panel
