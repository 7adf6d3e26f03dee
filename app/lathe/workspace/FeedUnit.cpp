#include "app/lathe/workspace/FeedUnit.h"

#include "app/core/i18n/LocalizationProvider.h"

namespace dorvilex::lathe::workspace {

std::string feedPerRevolutionUnit()
{
    if (!core::LocalizationProvider::instance())
        return " mm/giro";
    return core::tr(QStringLiteral("calculator.unitaMmGiro")).toStdString();
}

}  // namespace dorvilex::lathe::workspace
