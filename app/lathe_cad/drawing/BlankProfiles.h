#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

// The profiles of a drawn raw blank (a forged or pre-shaped part sketched in
// the lathe's blank page): its entities' points as radius samples, the
// outer profile and the bore, on buckets of 0.5 mm along the axis.
namespace dorvilex::lathe_cad {

struct ProfileSample {
    double r = 0.0;  // radius, mm (a point's "z")
    double z = 0.0;  // along the axis, mm (a point's "x")
};

struct ProfilePoint {
    double z = 0.0;
    double r = 0.0;
    bool operator==(const ProfilePoint&) const = default;
};

// Points of every entity but the dimensions ("dim_linear", "dim_diam"), a
// line's first two points filled in every 0.5 mm; points below the axis left out.
std::vector<ProfileSample> blankProfileSamples(const nlohmann::ordered_json& entities);
// The largest radius per 0.5 mm bucket, by position.
std::vector<ProfilePoint> blankOuterProfile(const nlohmann::ordered_json& entities);
// The bore radius per bucket where the smallest radius (above 1 mm) is below
// 0.7 × the largest; a bucket with no qualifying neighbour is dropped.
std::vector<ProfilePoint> blankBoreProfile(const nlohmann::ordered_json& entities);
// What a blank's thumbnail shows: its id and its entities. An edited blank
// keeps its id, so a cache keyed by the id alone would show the old shape.
std::string blankThumbnailKey(const std::string& id, const nlohmann::ordered_json& entities);

}  // namespace dorvilex::lathe_cad
