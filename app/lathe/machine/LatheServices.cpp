/*
 * Adapts the application's services to the two callbacks the lathe model calls, converting its
 * string views to QString on the way in and translated text back to std::string.
 */
#include "app/lathe/machine/LatheServices.h"

#include "app/core/services/Services.h"

namespace dorvilex::lathe {

LatheServices latheServices(const core::Services& services)
{
    // Both lambdas capture this pointer by value, so copies of the returned record keep using the
    // same services object.
    const core::Services* s = &services;
    return LatheServices{
        .text = LatheText([s](std::string_view key, const TextArgs& args) {
            core::TrArgs trArgs;
            for (const auto& [name, value] : args)
                trArgs.emplace_back(QString::fromStdString(name), QString::fromStdString(value));
            return s->tr(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())), trArgs)
                .toStdString();
        }),
        .breadcrumbs =
            [s](std::string_view action) {
                s->breadcrumb(QString::fromUtf8(action.data(), static_cast<qsizetype>(action.size())));
            },
    };
}

}  // namespace dorvilex::lathe
