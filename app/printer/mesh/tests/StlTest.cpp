#include "app/printer/mesh/MeshImport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dorvilex::printer {
namespace {

void putU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putF32(std::string& out, float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    putU32(out, bits);
}

std::string binaryStl(const std::vector<std::vector<float>>& triangles, const std::string& header = "binary")
{
    std::string out = header;
    out.resize(80, ' ');
    putU32(out, static_cast<std::uint32_t>(triangles.size()));
    for (const auto& t : triangles) {
        for (int i = 0; i < 3; ++i)
            putF32(out, 0.0f);
        for (const float c : t)
            putF32(out, c);
        out += "\x07\x07";
    }
    return out;
}

const std::vector<std::vector<float>> kTwo{{0, 0, 0, 1, 0, 0, 0, 1, 0}, {1.5f, 2, 3, -4, 5, 6, 7, 8, -9.25f}};

TEST(StlReading, BinaryAndItsFormTest)
{
    const std::string bytes = binaryStl(kTwo);
    ASSERT_EQ(bytes.size(), 184u);
    const Mesh mesh = readStlMesh(bytes);
    const Mesh expected{0, 0, 0, 1, 0, 0, 0, 1, 0, 1.5, 2, 3, -4, 5, 6, 7, 8, -9.25};
    EXPECT_EQ(mesh, expected);
    // A binary header that starts with "solid" is still binary.
    EXPECT_EQ(readStlMesh(binaryStl(kTwo, "solid by a careless exporter")), expected);
    try {
        readStlMesh(bytes.substr(0, 183));
        FAIL() << "a cut file is no binary STL";
    } catch (const MeshFormatException& e) {
        EXPECT_EQ(e.toString(), "MeshFormatException: STL non riconosciuto");
    }
}

TEST(StlReading, AsciiVertexLines)
{
    const std::string ascii = "\n\n  solid part\nfacet normal 0 0 1\nouter loop\n"
                              "vertex 0 0 0\n  VERTEX 1 0 0\nvertex 0 1e1 0\nendloop\nendfacet\n"
                              "vertex -1 -2 -3\nvertex +4 5 6\nVertex 7 8 9.5\nvertex 10 11 12\nendsolid\n";
    const Mesh mesh = readStlMesh(ascii);
    const Mesh expected{0, 0, 0, 1, 0, 0, 0, 10, 0, -1, -2, -3, 4, 5, 6, 7, 8, 9.5};
    EXPECT_EQ(mesh, expected);
    EXPECT_THROW(readStlMesh("solid x\nvertex 1.2.3 0 0\n"), MeshFormatException);
}

TEST(StlReading, FormatChoice)
{
    const std::string stl = binaryStl(kTwo);
    EXPECT_EQ(parseMeshFile("PART.STL", stl).size(), 18u);
    EXPECT_EQ(parseMeshFile("model.bin", stl).size(), 18u);
    try {
        parseMeshFile("model.bin", "PK\x03\x04junk");
        FAIL() << "PK bytes are read as 3MF";
    } catch (const MeshFormatException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("zip 3MF illeggibile: ", 0), 0u) << e.what();
    }
    try {
        parseMeshFile("model.bin", "PK..");
        FAIL();
    } catch (const MeshFormatException& e) {
        EXPECT_STREQ(e.what(), "STL non riconosciuto");
    }
}

TEST(StlReading, TriangleCapFailsWithTheMeshError)
{
    MeshLimits limits;
    limits.maxTriangles = 1;
    EXPECT_THROW(readStlMesh(binaryStl(kTwo), limits), MeshFormatException);
    EXPECT_THROW(readStlMesh("solid\n" + std::string(20, ' ')
                                 + "vertex 1 1 1\nvertex 1 1 1\nvertex 1 1 1\n"
                                   "vertex 1 1 1\nvertex 1 1 1\nvertex 1 1 1\n"
                                   "vertex 1 1 1\n",
                             limits),
                 MeshFormatException);
}

}  // namespace
}  // namespace dorvilex::printer
