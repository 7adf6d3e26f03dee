#include "app/printer/mesh/MeshImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace dorvilex::printer {
namespace {

using Triangle = std::array<std::array<float, 3>, 3>;

std::vector<Triangle> cube(float s)
{
    const std::array<std::array<float, 3>, 8> v{
        {{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}, {0, 0, s}, {s, 0, s}, {s, s, s}, {0, s, s}}};
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::vector<Triangle> out;
    for (const auto& t : f)
        out.push_back({v[static_cast<std::size_t>(t[0])], v[static_cast<std::size_t>(t[1])],
                       v[static_cast<std::size_t>(t[2])]});
    return out;
}

// A closed prism of `sides` around the Z axis, shifted so its bounds are not trivial.
std::vector<Triangle> cylinder(int sides, float r, float h)
{
    std::vector<Triangle> out;
    const float cx = 40, cy = -15, z0 = 2;
    for (int i = 0; i < sides; ++i) {
        const double a0 = 2 * M_PI * i / sides, a1 = 2 * M_PI * (i + 1) / sides;
        const std::array<float, 3> b0{cx + r * static_cast<float>(std::cos(a0)),
                                      cy + r * static_cast<float>(std::sin(a0)), z0};
        const std::array<float, 3> b1{cx + r * static_cast<float>(std::cos(a1)),
                                      cy + r * static_cast<float>(std::sin(a1)), z0};
        const std::array<float, 3> t0{b0[0], b0[1], z0 + h}, t1{b1[0], b1[1], z0 + h};
        const std::array<float, 3> cb{cx, cy, z0}, ct{cx, cy, z0 + h};
        out.push_back({cb, b1, b0});
        out.push_back({ct, t0, t1});
        out.push_back({b0, b1, t1});
        out.push_back({b0, t1, t0});
    }
    return out;
}

// admesh of this machine reads ASCII STL reliably; our binary reader is held
// to the same triangles below.
std::string asciiStl(const std::vector<Triangle>& tris)
{
    std::string s = "solid test\n";
    char line[160];
    for (const auto& t : tris) {
        s += "facet normal 0 0 0\nouter loop\n";
        for (const auto& p : t) {
            std::snprintf(line, sizeof line, "vertex %.9g %.9g %.9g\n", p[0], p[1], p[2]);
            s += line;
        }
        s += "endloop\nendfacet\n";
    }
    return s + "endsolid test\n";
}

std::string binaryStl(const std::vector<Triangle>& tris)
{
    std::string s(80, '\0');
    const auto put = [&](const void* p, std::size_t n) { s.append(static_cast<const char*>(p), n); };
    const auto count = static_cast<std::uint32_t>(tris.size());
    put(&count, 4);
    for (const auto& t : tris) {
        const float normal[3] = {0, 0, 0};
        put(normal, 12);
        for (const auto& p : t)
            put(p.data(), 12);
        s += std::string(2, '\0');
    }
    return s;
}

struct AdmeshFigures {
    int facets = -1;
    double minX, maxX, minY, maxY, minZ, maxZ, volume;
};

std::optional<AdmeshFigures> runAdmesh(const std::string& path)
{
    const std::string command = "timeout 60 admesh --no-check " + path + " < /dev/null 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string out;
    char buffer[4096];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    pclose(pipe);
    AdmeshFigures f;
    std::smatch m;
    const auto number = [&](const char* pattern, double& into) {
        if (std::regex_search(out, m, std::regex(pattern)))
            into = std::stod(m[1]);
    };
    double facets = -1;
    number(R"(Number of facets\s*:\s*(\d+))", facets);
    f.facets = static_cast<int>(facets);
    number(R"(Min X =\s*([-0-9.e]+))", f.minX);
    number(R"(Max X =\s*([-0-9.e]+))", f.maxX);
    number(R"(Min Y =\s*([-0-9.e]+))", f.minY);
    number(R"(Max Y =\s*([-0-9.e]+))", f.maxY);
    number(R"(Min Z =\s*([-0-9.e]+))", f.minZ);
    number(R"(Max Z =\s*([-0-9.e]+))", f.maxZ);
    // --no-check skips the volume; a second run with the checks gives it.
    return f;
}

double admeshVolume(const std::string& path)
{
    const std::string command = "timeout 60 admesh " + path + " < /dev/null 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    pclose(pipe);
    std::smatch m;
    if (std::regex_search(out, m, std::regex(R"(Volume\s*:\s*([-0-9.e]+))")))
        return std::stod(m[1]);
    return std::nan("");
}

struct MeshFigures {
    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    double volume = 0.0;
    int facets = 0;
};

// Bounds and the signed volume (the divergence theorem over the facets).
MeshFigures figuresOf(const Mesh& mesh)
{
    MeshFigures f;
    f.facets = static_cast<int>(mesh.size() / 9);
    for (std::size_t i = 0; i < mesh.size(); i += 9) {
        for (int k = 0; k < 9; ++k) {
            f.lo[k % 3] = std::min(f.lo[k % 3], mesh[i + static_cast<std::size_t>(k)]);
            f.hi[k % 3] = std::max(f.hi[k % 3], mesh[i + static_cast<std::size_t>(k)]);
        }
        const double* a = &mesh[i];
        const double* b = &mesh[i + 3];
        const double* c = &mesh[i + 6];
        f.volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0])
                     + a[2] * (b[0] * c[1] - b[1] * c[0]))
                    / 6.0;
    }
    return f;
}

void expectAdmeshAgrees(const std::string& path, const MeshFigures& ours, double tolerance,
                        const std::string& name)
{
    const auto figures = runAdmesh(path);
    ASSERT_TRUE(figures) << name;
    EXPECT_EQ(figures->facets, ours.facets) << name;
    EXPECT_NEAR(figures->minX, ours.lo[0], tolerance) << name;
    EXPECT_NEAR(figures->maxX, ours.hi[0], tolerance) << name;
    EXPECT_NEAR(figures->minY, ours.lo[1], tolerance) << name;
    EXPECT_NEAR(figures->maxY, ours.hi[1], tolerance) << name;
    EXPECT_NEAR(figures->minZ, ours.lo[2], tolerance) << name;
    EXPECT_NEAR(figures->maxZ, ours.hi[2], tolerance) << name;
    EXPECT_NEAR(admeshVolume(path), ours.volume, 1e-3 * std::fabs(ours.volume)) << name;
}

TEST(AdmeshAgreement, CountBoundsAndVolumeOfGeneratedMeshes)
{
    if (std::system("command -v admesh > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "admesh is not installed (scripts/setup.sh installs it)";
    const auto dir = std::filesystem::path(::testing::TempDir()) / "printer_admesh";
    std::filesystem::create_directories(dir);
    const std::pair<const char*, std::vector<Triangle>> meshes[]
        = {{"cube", cube(10)}, {"cylinder", cylinder(48, 12.5f, 30)}};
    for (const auto& [name, tris] : meshes) {
        const std::string ascii = asciiStl(tris);
        const auto path = (dir / (std::string(name) + ".stl")).string();
        std::ofstream(path, std::ios::binary) << ascii;
        const Mesh mesh = readStlMesh(ascii);
        // The binary form carries the same floats the text spells to 9 digits.
        const Mesh binary = readStlMesh(binaryStl(tris));
        ASSERT_EQ(binary.size(), mesh.size()) << name;
        for (std::size_t i = 0; i < mesh.size(); ++i)
            ASSERT_EQ(binary[i], static_cast<double>(static_cast<float>(mesh[i]))) << name << " " << i;

        const MeshFigures ours = figuresOf(mesh);
        expectAdmeshAgrees(path, ours, 1e-5, name);
    }
}

// PrusaSlicer writes the same placed objects once as a 3MF (each item its own
// object, placed by the item's transform) and once as an STL: our 3MF reading
// must give the triangles admesh finds in PrusaSlicer's own STL.
TEST(AdmeshAgreement, AThreeMfWrittenByPrusaSlicerHasTheTrianglesOfItsStl)
{
    if (std::system("command -v admesh > /dev/null 2>&1") != 0
        || std::system("command -v prusa-slicer > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "admesh or prusa-slicer is not installed (scripts/setup.sh installs them)";
    const auto dir = std::filesystem::path(::testing::TempDir()) / "printer_admesh_prusa";
    std::filesystem::create_directories(dir);
    std::ofstream((dir / "cube.stl").string(), std::ios::binary) << asciiStl(cube(10));
    std::ofstream((dir / "cylinder.stl").string(), std::ios::binary) << asciiStl(cylinder(48, 12.5f, 30));
    for (const char* format : {"3mf", "stl"}) {
        const std::string command = std::string("timeout 240 prusa-slicer --export-") + format
                                    + " --merge --rotate 30 --scale 150% -o " + (dir / "both.").string()
                                    + format + " " + (dir / "cube.stl").string() + " "
                                    + (dir / "cylinder.stl").string() + " < /dev/null > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    std::ifstream in((dir / "both.3mf").string(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const MeshFigures ours = figuresOf(read3mfMesh(bytes));
    // 12 + 4 * 48 facets; the cube 15 mm a side, the prism scaled by 1.5.
    EXPECT_EQ(ours.facets, 204);
    const double prism = 0.5 * 48 * 18.75 * 18.75 * std::sin(2 * M_PI / 48) * 45;
    EXPECT_NEAR(ours.volume, 3375.0 + prism, 1e-3 * (3375.0 + prism));
    EXPECT_NEAR(ours.lo[2], 0.0, 1e-4);
    EXPECT_NEAR(ours.hi[2], 45.0, 1e-4);
    // The STL's floats against the 3MF's text: a few units of the last place.
    expectAdmeshAgrees((dir / "both.stl").string(), ours, 1e-3, "PrusaSlicer");
}

}  // namespace
}  // namespace dorvilex::printer
