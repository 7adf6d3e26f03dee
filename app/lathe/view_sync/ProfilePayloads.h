#pragma once

#include <string>
#include <vector>

#include "app/lathe/machine/WorkpieceGeometry.h"

namespace dorvilex::lathe::stock {
class ProfileSimplifier;
}

namespace dorvilex::lathe {

// The JSON payloads of the lathe page's part calls, built from the stock.
// Each appends to `out`.

// The active part: {"poly":[[z,r],...],"facedR":F} for a bored or complex
// section, "[]" without an outer profile, else {"pts":[{"z":z,"r":r},...],"facedR":F}
// with the outer profile simplified around the threads. A simplifier kept by
// the caller spares the working buffers of each call.
void appendProfileJson(std::string& out, WorkpieceGeometry& part, double facedRadius,
                       stock::ProfileSimplifier* simplifier = nullptr);
// The sub-spindle part (none: "[]"): {"poly":...} for a complex section,
// else {"outer":[...],"inner":[...]} with the bore sampled along the part.
void appendProfileJson2(std::string& out, WorkpieceGeometry* part,
                        stock::ProfileSimplifier* simplifier = nullptr);

// The list payloads, "[]" when empty.
void appendThreadsJson(std::string& out, const std::vector<StockThread>& threads);
void appendRadialSlotsJson(std::string& out, const std::vector<RadialSlot>& radialSlots);
void appendFaceSweepsJson(std::string& out, const std::vector<FaceSweep>& sweeps);
void appendRimNotchesJson(std::string& out, const std::vector<FaceSlot>& notches, double rimRadius);
void appendFaceSlotsJson(std::string& out, const std::vector<FaceSlot>& faceSlots);
void appendRadialHolesJson(std::string& out, const std::vector<RadialHole>& holes);
void appendFaceHolesJson(std::string& out, const std::vector<FaceHole>& holes);

// A closed contour of more than 7 points turned to start at its point of
// smallest z, so that it runs from there over its largest z and back (the page
// closes it again); shorter contours come back as they are.
std::vector<ProfilePoint> openContourBetweenExtremes(const std::vector<ProfilePoint>& contour);

}  // namespace dorvilex::lathe
