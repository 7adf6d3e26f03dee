#include "app/ui/framework/Providers.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QObject>

namespace dorvilex::ui {

namespace {

// The map lives in a child object of the host, so it goes with the host.
class ProviderHolder : public QObject {
public:
    explicit ProviderHolder(QObject* parent) : QObject(parent)
    {
        setObjectName(QStringLiteral("dorvilex_providers"));
    }
    std::unordered_map<std::type_index, void*> map;
};

ProviderHolder* holderOf(const QWidget* host)
{
    return host->findChild<ProviderHolder*>(QStringLiteral("dorvilex_providers"), Qt::FindDirectChildrenOnly);
}

}  // namespace

const QWidget* embeddingParent(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    if (QWidget* parent = widget->parentWidget())
        return parent;
    const QGraphicsProxyWidget* proxy = widget->graphicsProxyWidget();
    if (!proxy || !proxy->scene() || proxy->scene()->views().isEmpty())
        return nullptr;
    return proxy->scene()->views().first();
}

ProviderScope::Map& ProviderScope::entries(QWidget* host, bool create)
{
    auto* holder = holderOf(host);
    if (!holder && create)
        holder = new ProviderHolder(host);
    return holder->map;
}

ProviderScope::Map* ProviderScope::entriesIfAny(const QWidget* host)
{
    auto* holder = holderOf(host);
    return holder ? &holder->map : nullptr;
}

}  // namespace dorvilex::ui
