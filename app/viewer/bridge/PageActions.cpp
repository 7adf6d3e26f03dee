#include "app/viewer/bridge/PageActions.h"

#include <QUrl>
#include <QUrlQuery>

#include <utility>

namespace dorvilex::viewer {

namespace {

template <typename F, typename... A>
void call(const F& f, A&&... a)
{
    if (f)
        f(std::forward<A>(a)...);
}

}  // namespace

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

void handleMillingAction(const QString& url, const MillingActionCallbacks& cb)
{
    const auto a = parseActionUrl(url, QString::fromLatin1(kMillingActionScheme));
    if (!a)
        return;
    if (a->name == QLatin1String("measure")) {
        const QString payload = QUrl::fromPercentEncoding(a->firstPathSegment.toUtf8());
        if (!payload.isEmpty())
            call(cb.onMillingMeasure, payload);
        return;
    }
    call(cb.onMillingAction, a->name, a->parameters);
}

void handlePrinterAction(const QString& url, const PrinterActionCallbacks& cb)
{
    const auto a = parseActionUrl(url, QString::fromLatin1(kPrinterActionScheme));
    if (!a)
        return;
    if (a->name == QLatin1String("glb-ready")) {
        call(cb.onPrinterModelReady);
        return;
    }
    call(cb.onPrinterAction, a->name, a->parameters);
}

}  // namespace dorvilex::viewer
