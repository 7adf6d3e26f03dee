#include "app/lathe/setup/WorkholdingData.h"

#include "app/lathe/machine/LatheAlarm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace dorvilex::lathe::setup {

namespace {

struct KitKeys {
    const char* title;
    const char* subtitle;
};

constexpr KitKeys kKits[] = {
    {"lathe.ck_jaw3Step", "lathe.ck_jaw3StepSub"},    {"lathe.ck_jaw3StepLong", "lathe.ck_jaw3StepLongSub"},
    {"lathe.ck_jawFlat", "lathe.ck_jawFlatSub"},      {"lathe.ck_jaw2Step", "lathe.ck_jaw2StepSub"},
    {"lathe.ck_jawReverse", "lathe.ck_internalGrip"}, {"lathe.ck_jawFlat", "lathe.ck_internalExpGrip"},
};
constexpr int kKitCount = static_cast<int>(std::size(kKits));

struct ColletKeys {
    const char* name;
    const char* range;
    int capacity;
};

constexpr ColletKeys kCollets[kColletCount] = {
    {"lathe.ck_colletEr12", "lathe.ck_parts5to12", 12},  {"lathe.ck_colletEr19", "lathe.ck_parts12to19", 19},
    {"lathe.ck_colletEr26", "lathe.ck_parts19to26", 26}, {"lathe.ck_colletEr33", "lathe.ck_parts26to33", 33},
    {"lathe.ck_colletEr40", "lathe.ck_parts33to40", 40},
};

// Appended piece by piece: GCC 12 warns falsely on a chain of string sums.
std::string picture(const char* stem, const std::string& rest = {})
{
    std::string path = "assets/tornio_images/";
    path += stem;
    path += rest;
    return path;
}

JawKitEntry kitEntry(const LatheText& text, int index)
{
    return {text(kKits[index].title), text(kKits[index].subtitle), index};
}

}  // namespace

std::vector<JawKitEntry> jawKitCatalogue(const LatheText& text)
{
    std::vector<JawKitEntry> out;
    out.reserve(kKitCount);
    for (int k = 0; k < kKitCount; ++k)
        out.push_back(kitEntry(text, k));
    return out;
}

int jawKitListIndex(int kitIndex)
{
    // The catalogue lists the kits in index order.
    return kitIndex >= 0 && kitIndex < kKitCount ? kitIndex : 0;
}

JawKitEntry jawKitAt(const LatheText& text, int position)
{
    return kitEntry(text, std::clamp(position, 0, kKitCount - 1));
}

std::vector<ColletEntry> colletCatalogue(const LatheText& text)
{
    std::vector<ColletEntry> out;
    out.reserve(kColletCount);
    for (const ColletKeys& c : kCollets)
        out.push_back({text(c.name), text(c.range), c.capacity});
    return out;
}

int colletForDiameter(double diameter)
{
    for (int k = 0; k < kColletCount; ++k)
        if (kCollets[k].capacity >= diameter)
            return k;
    return kColletCount - 1;
}

int recommendedChuckIndex(double diameter)
{
    for (std::size_t k = 0; k < kChuckSizes.size(); ++k)
        if (kChuckSizes[k].fits(diameter))
            return static_cast<int>(k);
    return static_cast<int>(kChuckSizes.size()) - 1;
}

std::string chuckPictureFor(double diameter)
{
    if (diameter > 40.0) {
        if (diameter > 337.0)
            return picture("mandrino_oltrecorsa.png");
        constexpr int sizes[] = {45, 70, 100, 130, 165, 200, 240, 280, 310, 335};
        int best = sizes[0];
        // A tie keeps the smaller size.
        for (int s : sizes)
            if (std::abs(diameter - s) < std::abs(diameter - best))
                best = s;
        char name[32];
        std::snprintf(name, sizeof name, "mandrino_griffe%03d.png", best);
        return picture(name);
    }
    return picture("mandrino_pinza", std::to_string(kCollets[colletForDiameter(diameter)].capacity) + ".png");
}

std::string jawKitPicture(int kitNumber) { return picture("griffe_kit", std::to_string(kitNumber) + ".png"); }

std::string colletPicture(int capacity) { return picture("pinza_er", std::to_string(capacity) + ".png"); }

void RingDraft::setOuterDiameter(double value)
{
    if (!std::isfinite(value))
        return;
    outerDiameter = std::clamp(value, 10.0, 500.0);
    if (!(innerDiameter < outerDiameter))
        innerDiameter = 0.6 * outerDiameter;
}

void RingDraft::setInnerDiameter(double value)
{
    if (!std::isfinite(value))
        return;
    innerDiameter = std::clamp(value, 1.0, std::max(1.0, outerDiameter - 2.0));
}

}  // namespace dorvilex::lathe::setup
