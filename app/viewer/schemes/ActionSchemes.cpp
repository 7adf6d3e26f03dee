#include "app/viewer/schemes/ActionSchemes.h"

#include "app/viewer/bridge/PageActions.h"

#include <QWebEngineUrlScheme>

namespace dorvilex::viewer {

void registerActionSchemes()
{
    for (const char* name : kPageActionSchemes) {
        QWebEngineUrlScheme scheme(name);
        // Host and path only, like "lathe-action://tool/3"; reachable from the
        // viewers' http pages, which the handler then checks by origin.
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        scheme.setFlags(QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

}  // namespace dorvilex::viewer
