// The one symbol the runner resolves in the application library.
#include "runner/channels/AppLaunch.h"

#include <QWidget>

extern "C" Q_DECL_EXPORT QWidget* dorvilex_app_main(const dorvilex::channels::AppLaunch* launch)
{
    if (!launch)
        return nullptr;
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("rootView"));
    return root;
}
