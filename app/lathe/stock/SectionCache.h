#pragma once

#include "app/lathe/machine/WorkpieceGeometry.h"

namespace dorvilex::lathe::stock {

inline constexpr double kStationStep = 0.5;

// The integer nearest to a / d, halves away from zero; 0 unless both are
// finite and d > 0.
long long roundQuotient(double a, double d);
long long ceilQuotient(double a, double d);
long long floorQuotient(double a, double d);

int stationCount(const WorkpieceGeometry& g);
inline double stationZ(int j) { return j * kStationStep; }

// Creates the cache from the profiles when absent, else synchronises it.
void ensureSectionCache(WorkpieceGeometry& g);
// Trims an existing cache to the profiles when the version moved. Only
// removes material: undercuts the profiles cannot show survive.
void syncSectionCache(WorkpieceGeometry& g);
// Trims one station to the profiles at z.
void trimStationToProfiles(const WorkpieceGeometry& g, SectionStation& station, double z);

// Removes [lo, hi] from the station; true when some ring was cut. Rings
// shorter than 0.02 mm are dropped afterwards.
bool subtractInterval(SectionStation& station, double lo, double hi);
// Joins rings whose gap is under 0.02 mm.
void mergeCloseIntervals(SectionStation& station);

// Highest / lowest material radius at z from the cache (created if needed
// by the caller); interpolated between stations.
double materialTopAt(const WorkpieceGeometry& g, double z);
double materialBottomAt(const WorkpieceGeometry& g, double z);

// Inserts (z, r) at its sorted place unless a point lies closer than
// spacing in z; z must lie in [0, length] and r be finite.
void addProfilePointIfFree(WorkpieceGeometry& g, double z, double r, double spacing = 0.12);
void addInnerProfilePointIfFree(WorkpieceGeometry& g, double z, double r, double spacing = 0.12);
// Raises the inner point within 0.03 of z to r (when r is higher by more
// than 0.005), or inserts (z, r) when none is that close.
void raiseOrAddInnerPoint(WorkpieceGeometry& g, double z, double r);
// Sorted insertion: after the points of equal z, so their order stays.
void insertSorted(std::vector<ProfilePoint>& profile, ProfilePoint p);

}  // namespace dorvilex::lathe::stock
