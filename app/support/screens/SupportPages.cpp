#include "app/support/screens/SupportEnvironment.h"
#include "app/support/screens/SupportRequestForm.h"
#include "app/support/screens/SupportUnreadBadge.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/ui/widgets/SmallViews.h"

#include <QVBoxLayout>

namespace dorvilex::support {

SupportEnvironment& supportEnvironment()
{
    static SupportEnvironment env;
    return env;
}

QWidget* supportFullPage()
{
    // As a page of its own it says what it is and leads back; inside a side panel the form stands alone.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("supportPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ui::BackHeader(core::tr(QStringLiteral("appheader.supporto")), page));
    column->addWidget(new SupportRequestForm(supportEnvironment(), std::nullopt, page), 1);
    return page;
}

void installSupportPages(const SupportEnvironment& env)
{
    supportEnvironment() = env;
    ui::headerHooks().pages[QStringLiteral("support")] = [] { return supportFullPage(); };
    installSupportBadge();
}

}  // namespace dorvilex::support
