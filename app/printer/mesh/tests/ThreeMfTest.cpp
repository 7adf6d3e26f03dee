#include "app/printer/mesh/MeshImport.h"
#include "app/printer/mesh/tests/ZipOf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace dorvilex::printer {
namespace {

// One unit triangle as object `id`.
std::string triangleObject(int id, const std::string& extra = "")
{
    return "<object id=\"" + std::to_string(id)
           + "\" type=\"model\"><mesh><vertices><vertex x=\"0\" y=\"0\" z=\"0\"/><vertex x=\"1\" y=\"0\" "
             "z=\"0\"/><vertex x=\"0\" y=\"1\" z=\"0\"/></vertices><triangles><triangle v1=\"0\" v2=\"1\" "
             "v3=\"2\"/>"
           + extra + "</triangles></mesh></object>";
}

std::string model(const std::string& body, const std::string& unit = "")
{
    return "<?xml version=\"1.0\"?><model xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\""
           + (unit.empty() ? "" : " unit=\"" + unit + "\"") + "><resources>" + body + "</model>";
}

using testing::zipOf;

TEST(ThreeMfModel, UnitsItemsAndTransforms)
{
    // Inches scale every coordinate by 25.4; without a unit, millimetres.
    const Mesh inch = read3mfModel(
        model(triangleObject(1) + "</resources><build><item objectid=\"1\"/></build>", "inch"));
    EXPECT_EQ(inch, (Mesh{0, 0, 0, 25.4, 0, 0, 0, 25.4, 0}));
    // Two items of one object, the second moved by 10, 20, 30; an
    // 11-number transform is no transform.
    const Mesh two
        = read3mfModel(model(triangleObject(1)
                             + "</resources><build><item objectid=\"1\" transform=\"1 0 0 0 1 0 0 0 1 10 20 "
                               "30\"/><item objectid=\"1\" transform=\"1 0 0 0 1 0 0 0 1 10 20\"/></build>"));
    EXPECT_EQ(two, (Mesh{10, 20, 30, 11, 20, 30, 10, 21, 30, 0, 0, 0, 1, 0, 0, 0, 1, 0}));
    // No build: every object once, in stored order (a later id 1 keeps its place).
    const Mesh noBuild
        = read3mfModel(model(triangleObject(1) + triangleObject(2)
                             + "<object id=\"1\"><mesh><vertices><vertex x=\"5\" y=\"5\" z=\"5\"/>"
                               "<vertex x=\"6\" y=\"5\" z=\"5\"/><vertex x=\"5\" y=\"6\" z=\"5\"/>"
                               "</vertices><triangles><triangle v1=\"0\" v2=\"1\" v3=\"2\"/>"
                               "</triangles></mesh></object></resources>"));
    EXPECT_EQ(noBuild, (Mesh{5, 5, 5, 6, 5, 5, 5, 6, 5, 0, 0, 0, 1, 0, 0, 0, 1, 0}));
    // A triangle naming vertex 99 ends the object without a partial triangle.
    const Mesh cut = read3mfModel(model(
        triangleObject(1, "<triangle v1=\"0\" v2=\"99\" v3=\"1\"/><triangle v1=\"0\" v2=\"1\" v3=\"2\"/>")
        + "</resources><build><item objectid=\"1\"/></build>"));
    EXPECT_EQ(cut.size(), 9u);
}

TEST(ThreeMfModel, ComposedTransformsHandWorked)
{
    // C scales X by 2 and moves by (1, 0, 0); P turns 90° about Z and moves by (0, 0, 5).
    const ThreeMfTransform c{2, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
    const ThreeMfTransform p{0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 5};
    const auto r = compose3mfTransforms(c, p);
    ASSERT_TRUE(r);
    // (1, 1, 0) -> C -> (3, 1, 0) -> P -> (-1, 3, 5).
    EXPECT_EQ(apply3mfTransform(*r, 1, 1, 0), (std::array<double, 3>{-1, 3, 5}));
    EXPECT_EQ(compose3mfTransforms(std::nullopt, p), p);
    EXPECT_FALSE(parse3mfTransform("1 2 3"));
    EXPECT_FALSE(parse3mfTransform("1 0 0 0 1 0 0 0 1 0 0 x"));
    const auto attrs = read3mfAttributes("<item objectid = \"3\" p:path=\"/a\" objectid=\"4\">");
    EXPECT_EQ(attrs.at("objectid"), "4");
    EXPECT_EQ(attrs.at("p:path"), "/a");
}

// A chain of objects, each with `breadth` components of the next.
std::string componentTree(int levels, int breadth)
{
    std::string body = triangleObject(1);
    for (int id = 2; id <= levels + 1; ++id) {
        body += "<object id=\"" + std::to_string(id) + "\"><components>";
        for (int k = 0; k < breadth; ++k)
            body += "<component objectid=\"" + std::to_string(id - 1) + "\"/>";
        body += "</components></object>";
    }
    return model(body + "</resources><build><item objectid=\"" + std::to_string(levels + 1) + "\"/></build>");
}

TEST(ThreeMfModel, ComponentsAreBoundedInDepthAndBreadth)
{
    // 16 levels below the item are emitted, the 17th is not.
    EXPECT_EQ(read3mfModel(componentTree(16, 1)).size(), 9u);
    EXPECT_TRUE(read3mfModel(componentTree(17, 1)).empty());
    // 4^10 copies of one triangle: refused instead of a gigabyte of reals.
    MeshLimits limits;
    limits.maxTriangles = 100'000;
    EXPECT_THROW(read3mfModel(componentTree(10, 4), limits), MeshFormatException);
    // Empty objects repeated 2^16 times: bounded by the visits.
    std::string empty;
    for (int id = 1; id <= 17; ++id) {
        empty += "<object id=\"" + std::to_string(id) + "\"><components>";
        if (id > 1)
            empty += "<component objectid=\"" + std::to_string(id - 1) + "\"/><component objectid=\""
                     + std::to_string(id - 1) + "\"/>";
        empty += "</components></object>";
    }
    limits.maxObjectVisits = 10'000;
    EXPECT_THROW(read3mfModel(model(empty + "</resources><build><item objectid=\"17\"/></build>"), limits),
                 MeshFormatException);
}

TEST(ThreeMfArchive, ModelEntryChoiceAndTheDecompressedBound)
{
    const std::string one = model(triangleObject(1) + "</resources><build><item objectid=\"1\"/></build>");
    EXPECT_EQ(read3mfMesh(zipOf({{"[Content_Types].xml", "<Types/>"}, {"3D/3dmodel.model", one}})).size(),
              9u);
    EXPECT_EQ(read3mfMesh(zipOf({{"3D/other.MODEL", one}})).size(), 9u);
    try {
        read3mfMesh(zipOf({{"3D/readme.txt", "x"}}));
        FAIL();
    } catch (const MeshFormatException& e) {
        EXPECT_STREQ(e.what(), "3MF senza 3D/3dmodel.model");
    }
    // 4 MiB of blanks compress to a few kilobytes: the bound is on what comes out.
    MeshLimits limits;
    limits.maxModelBytes = 1 << 20;
    EXPECT_THROW(read3mfMesh(zipOf({{"3D/3dmodel.model", one + std::string(4 << 20, ' ')}}), limits),
                 MeshFormatException);
}

}  // namespace
}  // namespace dorvilex::printer
