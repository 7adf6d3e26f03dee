#include "app/viewer/schemes/ActionSchemes.h"

#include "app/viewer/bridge/PageActions.h"

#include <QWebEngineUrlScheme>

#include <algorithm>

namespace dorvilex::viewer {

bool registerActionSchemes(const std::vector<QString>& schemes, QString* error)
{
    bool ok = true;
    auto fail = [&](const QString& why) {
        if (error && ok)
            *error = why;
        ok = false;
    };
    std::vector<QString>& learnt = engineActionSchemes();
    for (const QString& name : schemes) {
        if (!isActionSchemeName(name)) {
            fail(QStringLiteral("schema di azione non valido: \"") + name + QLatin1Char('"'));
            continue;
        }
        if (std::find(learnt.begin(), learnt.end(), name) != learnt.end())
            continue;
        QWebEngineUrlScheme scheme(name.toLatin1());
        // Host and path only, like "lathe-action://tool/3"; reachable from the
        // viewers' http pages, which the handler then checks by origin.
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        scheme.setFlags(QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
        // The engine drops a scheme that comes after its first profile, with a warning only.
        if (QWebEngineUrlScheme::schemeByName(name.toLatin1()).name() != name.toLatin1()) {
            fail(QStringLiteral("schema di azione \"") + name
                 + QStringLiteral("\" registrato dopo l'avvio del motore web"));
            continue;
        }
        learnt.push_back(name);
    }
    return ok;
}

bool registerActionSchemes(MachineViewers& machines, QString* error)
{
    machines.seal();
    return registerActionSchemes(machines.schemes(), error);
}

}  // namespace dorvilex::viewer
