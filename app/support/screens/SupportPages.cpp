#include "app/support/screens/SupportEnvironment.h"
#include "app/support/screens/SupportRequestForm.h"
#include "app/support/screens/SupportUnreadBadge.h"

#include "app/ui/widgets/HeaderHooks.h"

namespace dorvilex::support {

SupportEnvironment& supportEnvironment()
{
    static SupportEnvironment env;
    return env;
}

void installSupportPages(const SupportEnvironment& env)
{
    supportEnvironment() = env;
    ui::headerHooks().pages[QStringLiteral("support")]
        = [] { return new SupportRequestForm(supportEnvironment()); };
    installSupportBadge();
}

}  // namespace dorvilex::support
