#pragma once

#include <array>
#include <string>
#include <vector>

namespace dorvilex::lathe {
class LatheText;
}

namespace dorvilex::lathe::setup {

// One jaw kit of the main chuck. The kit number (index + 1) names its picture
// and is what the 3D page is told.
struct JawKitEntry {
    std::string title;
    std::string subtitle;
    int kitIndex = 0;
    int kitNumber() const { return kitIndex + 1; }
};

// The six kits in index order, texts in the current language.
std::vector<JawKitEntry> jawKitCatalogue(const LatheText& text);
// The list position of a kit index; 0 for an index no kit has.
int jawKitListIndex(int kitIndex);
// The kit at a list position clamped to the list.
JawKitEntry jawKitAt(const LatheText& text, int position);

struct ColletEntry {
    std::string name;
    std::string range;
    int capacity = 0;  // the largest work diameter, mm
};

std::vector<ColletEntry> colletCatalogue(const LatheText& text);
inline constexpr int kColletCount = 5;
// The first collet that holds the diameter; the largest when none does.
int colletForDiameter(double diameter);

struct ChuckSize {
    const char* name;
    double nominalDiameter;
    double min;
    double max;
    bool fits(double diameter) const { return min <= diameter && diameter <= max; }
};

inline constexpr std::array<ChuckSize, 10> kChuckSizes{{
    {"Ø80", 80, 2, 38},
    {"Ø100", 100, 3, 58},
    {"Ø125", 125, 5, 78},
    {"Ø160", 160, 8, 108},
    {"Ø200", 200, 12, 140},
    {"Ø250", 250, 18, 180},
    {"Ø315", 315, 25, 240},
    {"Ø400", 400, 35, 320},
    {"Ø500", 500, 45, 400},
    {"Ø630", 630, 25, 500},
}};
inline constexpr int kInitialChuckIndex = 3;
inline constexpr double kInitialWorkDiameter = 40.0;

// The first size that grips the diameter; Ø630 (shown as not fitting) when none does.
int recommendedChuckIndex(double diameter);

// Pictures under "assets/tornio_images": a collet up to 40 mm, the jaws of
// the nearest pictured size above, the jaws beyond their travel past 337 mm.
std::string chuckPictureFor(double diameter);
std::string jawKitPicture(int kitNumber);
std::string colletPicture(int capacity);

// The ring the soft jaws are bored in, as the panel edits it before mounting.
struct RingDraft {
    double outerDiameter = 0.0;
    double innerDiameter = 0.0;

    // Clamped to 10..500 mm; an inner diameter no longer below it becomes 0.6 of it.
    void setOuterDiameter(double value);
    // Clamped to 1..max(1, outer − 2) mm.
    void setInnerDiameter(double value);
};

}  // namespace dorvilex::lathe::setup
