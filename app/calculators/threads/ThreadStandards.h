#pragma once

#include "app/cnc/threads/ThreadTable.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace dorvilex::calculators {

// Limits of one diameter, mm.
struct ThreadLimits {
    double max = 0;
    double min = 0;
};

// A thread's basic dimensions and, where the standard's tolerance tables are
// held, the limits of its usual class (ISO 965-1 6g for bolts, 6H for nuts).
// Every length in mm.
struct ThreadingResult {
    double pitch = 0;
    QString designation;  // "M10×1.5", "1/4-20 UNC", "G1/8"
    bool isBolt = true;
    double majorDiameter = 0;  // d = D
    // d2 = D2, the basic pitch diameter; for a taper pipe thread (NPT) the
    // pitch diameter at the gauge plane, E0.
    double pitchDiameter = 0;
    double boltMinorDiameter = 0;  // d3 (d1 where the standard has one minor diameter)
    double nutMinorDiameter = 0;  // D1
    double boltThreadDepth = 0;  // h3
    double nutThreadDepth = 0;  // H1
    std::optional<double> rootRadius;  // none for flat-rooted forms (Tr, ACME, PG, NPT)
    QString boltClass;  // "6g" when the limits below are given
    QString nutClass;  // "6H"
    std::optional<ThreadLimits> boltPitchDiameter;  // d2 of a 6g bolt
    std::optional<ThreadLimits> boltMajorDiameter;  // d of a 6g bolt
    std::optional<ThreadLimits> nutPitchDiameter;  // D2 of a 6H nut
    std::optional<ThreadLimits> nutMinorLimits;  // D1 of a 6H nut

    std::string toString() const;
};

using cnc::ThreadSize;

// The thread standards the thread page offers, their sizes with the
// standard's pitch (ISO 261 coarse and fine, ASME B1.1 UNC/UNF/UNEF, BS 84
// BSW/BSF, ISO 228-1 G, ASME B1.20.1 NPT, BS 93 BA, DIN 40430 PG, ISO 2904 Tr,
// ASME B1.5 ACME) and each profile's basic geometry.
class ThreadStandards {
public:
    using Standard = cnc::ThreadStandard;

    // The 13 standards in the page's order.
    static const std::vector<Standard>& all();
    static const Standard* find(const QString& code);

    // Size keys in ascending order; empty for an unknown code.
    std::vector<double> diametersOf(const QString& code) const;
    std::optional<double> pitchFor(const QString& code, double key) const;
    const ThreadSize* sizeFor(const QString& code, double key) const;
    // None when the code or size is unknown or the pitch differs from the
    // table's by more than 0.001 mm.
    std::optional<ThreadingResult> calculate(bool isBolt, const QString& code, double key,
                                             double pitch) const;
};

QString threadDesignation(const QString& code, const ThreadSize& size);
// The included angle of the standard's profile in degrees (60 for ISO and
// Unified, 55 Whitworth, 47.5 BA, 80 PG, 30 trapezoidal, 29 Acme); 0 when unknown.
double threadFlankAngle(const QString& code);
// The size as the size list shows it: "10", "0.35", "1/4\" (6.35)", "2" for BA 2.
QString threadSizeLabel(const QString& code, const ThreadSize& size);
// A whole number without a point; otherwise three decimals, trailing zeros dropped.
QString formatThreadValue(double x);

}  // namespace dorvilex::calculators
