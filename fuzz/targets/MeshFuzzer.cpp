// A mesh file of any bytes, as STL and as 3MF (the archive, then its model
// text directly): either a clear mesh error or whole triangles, never more
// than the bounds allow.
#include "app/printer/mesh/MeshImport.h"
#include "fuzz/FuzzSupport.h"

using namespace dorvilex::printer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    MeshLimits limits;
    limits.maxTriangles = 100'000;
    limits.maxModelBytes = 1 << 22;
    limits.maxObjectVisits = 10'000;
    for (const char* name : {"part.stl", "part.3mf"}) {
        try {
            const Mesh mesh = parseMeshFile(name, bytes, limits);
            FUZZ_CHECK(mesh.size() % 9 == 0);
            FUZZ_CHECK(mesh.size() / 9 <= limits.maxTriangles);
        } catch (const MeshFormatException&) {
        }
    }
    try {
        const Mesh mesh = read3mfModel(bytes, limits);
        FUZZ_CHECK(mesh.size() % 9 == 0);
        FUZZ_CHECK(mesh.size() / 9 <= limits.maxTriangles);
    } catch (const MeshFormatException&) {
    }
    return 0;
}
