#include "app/viewer/bridge/PageActions.h"

#include <QUrl>
#include <QUrlQuery>

namespace dorvilex::viewer {

std::vector<QString>& engineActionSchemes()
{
    static std::vector<QString> schemes;
    return schemes;
}

std::optional<ParsedAction> parseActionUrl(const QString& text, const QString& scheme)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != scheme)
        return std::nullopt;
    ParsedAction action;
    action.name = url.host();
    const QString path = url.path(QUrl::FullyDecoded);
    if (action.name.isEmpty())
        action.name = QString(path).remove(QLatin1Char('/'));
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    action.firstPathSegment = segments.value(0);
    for (const auto& [k, val] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        action.parameters[k] = val;
    return action;
}

}  // namespace dorvilex::viewer
