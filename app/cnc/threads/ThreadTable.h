#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one table of thread standards every part of the system reads: the
// thread calculator, the threading generator, the CAD thread dialogs and
// the lathe post. Plain data, no Qt.
namespace dorvilex::cnc {

// One size of a thread standard. `key` is what the size list is keyed by:
// the major diameter in mm, or the number for BA and PG sizes.
struct ThreadSize {
    double key = 0;
    const char* name = "";  // "1/4", "#10", "1 1/2" for inch sizes; empty for metric
    double major = 0;  // mm
    double pitch = 0;  // mm
    double tpi = 0;  // threads per inch for inch-based standards, else 0
};

struct ThreadStandard {
    const char* code;  // "M", "MF", "UNC", "G", ...
    const char* name;
    std::vector<ThreadSize> sizes;
};

// ISO 261 coarse and fine, ASME B1.1 UNC/UNF/UNEF, BS 84 BSW/BSF, ISO 228-1
// G, ASME B1.20.1 NPT, BS 93 BA, DIN 40430 PG, ISO 2904 Tr and ASME B1.5
// ACME, each size with the standard's pitch, in the thread page's order.
const std::vector<ThreadStandard>& threadStandards();
const ThreadStandard* findThreadStandard(std::string_view code);
const ThreadSize* findThreadSize(std::string_view code, double key);

// A thread to cut, read from its designation.
struct ThreadDesignation {
    std::string code;  // "M" (coarse and fine alike), "UNC", "UNF", "G", ...
    double major = 0;  // mm
    double pitch = 0;  // mm, the table's for table standards
    bool internal = false;
    // The pitch the text gave when the table's differs from it (the table holds).
    std::optional<double> givenPitch;
};

// Reads "M20x1.5" (x, X or ×), "M20" (the coarse pitch), "G1/2", "1/2-13 UNC",
// "1/4-28 UNF". Gas and Unified threads take the pitch of the table, never a
// rounded one from the text. Nothing, with a message in `error`, for any
// other text, an unknown size or a pitch that is not above 0.
std::optional<ThreadDesignation> parseThreadDesignation(std::string_view text, std::string& error);

// The cut of one thread on a lathe, all in mm.
struct ThreadCut {
    // The diameter the last pass reaches: the bolt's minor diameter, or the
    // nut's major diameter for an internal thread.
    double finalDiameter = 0;
    // The diameter the first pass starts from: the major diameter, or the
    // nut's minor (the bore) for an internal thread.
    double startDiameter = 0;
    double depth = 0;  // radial, always above 0
    double flankAngle = 60;  // degrees, included
};

// From the basic profile of the thread's standard: ISO 68-1 for metric and
// Unified threads (bolt h3 = 0.613435 P, nut H1 = 0.541266 P with
// D1 = D - 1.082532 P), the Whitworth form for G. Nothing for a standard
// without a lathe cut here.
std::optional<ThreadCut> threadCut(const ThreadDesignation& thread);

}  // namespace dorvilex::cnc
