// The dialect sniffers of the lathe and the milling machine over any text:
// no crash, no read past a line, no hang on a long one; taking the comments
// out never makes a text longer, and a text without comments has none to take.
#include "app/dialects/sniffing/DialectSniffing.h"
#include "app/milling/programs/DialectSniffer.h"
#include "fuzz/FuzzSupport.h"

#include <QString>

#include <string>
#include <string_view>

using namespace dorvilex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 8192)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    (void)dialects::sniffForeignDialect(text);
    const std::string stripped = dialects::stripProgramComments(text);
    FUZZ_CHECK(stripped.size() <= text.size());
    FUZZ_CHECK(dialects::stripProgramComments(stripped) == stripped);

    const QString program = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    (void)milling::sniffMillingDialect(program);
    (void)milling::isBuiltInDemoProgram(program);
    (void)dialects::sniffForeignDialect(text, cnc::MachineKind::mill);
    for (const auto engine :
         {cnc::EngineDialect::fanuc, cnc::EngineDialect::siemens, cnc::EngineDialect::okuma,
          cnc::EngineDialect::heidenhain, cnc::EngineDialect::pal})
        (void)milling::wrongDialectKey(engine, program);
    return 0;
}
