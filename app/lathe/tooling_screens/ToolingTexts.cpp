/*
 * Bridges the lathe's text lookups to the application's localization, converting between standard
 * and Qt strings on each call.
 */
#include "app/lathe/tooling_screens/ToolingTexts.h"

#include "app/core/i18n/LocalizationProvider.h"

namespace dorvilex::lathe::tooling_screens {

LatheText latheText()
{
    return LatheText([](std::string_view key, const TextArgs& args) {
        core::TrArgs tr;
        for (const auto& [k, v] : args)
            tr.emplace_back(QString::fromStdString(k), QString::fromStdString(v));
        // The size is passed because a string_view need not end in a null character.
        return core::tr(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())), tr).toStdString();
    });
}

}  // namespace dorvilex::lathe::tooling_screens
