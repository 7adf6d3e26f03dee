// The DXF reader on any bytes, and the writer on whatever the reader made of them.
#include "app/cad/dxf/DxfReader.h"
#include "app/cad/dxf/DxfWriter.h"
#include "fuzz/FuzzSupport.h"

using namespace dorvilex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Small bounds so arrays and nesting hit them within the time budget.
    cad::DxfReadLimits limits;
    limits.maxRecords = 20'000;
    limits.maxPairVisits = 2'000'000;
    limits.maxSplinePoints = 2'000;
    const cad::DxfReadResult read = cad::parseDxf(text, limits);
    // A read gives a drawing or says why not, never both or neither.
    FUZZ_CHECK(read.drawing.has_value() == read.error.empty());
    if (!read.drawing)
        return 0;
    FUZZ_CHECK(read.drawing->records.size() <= limits.maxRecords + read.drawing->strings.size());
    for (const cad::DxfRecord& r : read.drawing->records)
        FUZZ_CHECK(r.pointCount <= r.pts.size());
    // Every record the reader makes has the shape the writer takes.
    const cad::DxfWriteResult written = cad::writeDxfR12(cad::toEntityRecords(*read.drawing));
    FUZZ_CHECK(written.bytes.has_value());
    return 0;
}
