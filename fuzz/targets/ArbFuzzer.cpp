// A translation file of any bytes, as the application reads one per namespace
// and language: a table of its string members (none whose name begins with
// "@"), and each text's placeholders filled whatever it holds.
#include "app/core/i18n/LocalizationProvider.h"
#include "fuzz/FuzzSupport.h"

#include <QByteArray>

using namespace dorvilex::core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 65536)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const auto table = parseArbTable(bytes, error);
    FUZZ_CHECK(table.has_value() == error.isEmpty());
    if (!table)
        return 0;
    int filled = 0;
    for (auto it = table->cbegin(); it != table->cend() && filled < 64; ++it, ++filled) {
        FUZZ_CHECK(!it.key().startsWith(QLatin1Char('@')));
        const QString text
            = fillPlaceholders(it.value(), {{QStringLiteral("count"), 3}, {QStringLiteral("name"), "x"}});
        FUZZ_CHECK(!text.contains(QLatin1String("{count}")) && !text.contains(QLatin1String("{name}")));
        (void)normalizeCodeKey(it.key());
    }
    return 0;
}
