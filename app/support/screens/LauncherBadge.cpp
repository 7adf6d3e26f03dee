#include "app/support/screens/LauncherBadge.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QVariantMap>

namespace dorvilex::support {

bool applyLauncherBadge(int count, const QString&)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QString id = QGuiApplication::desktopFileName();
    if (id.isEmpty())
        id = QStringLiteral("dorvilex");
    QDBusMessage update = QDBusMessage::createSignal(QStringLiteral("/com/dorvilex/LauncherEntry"),
                                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    const QVariantMap properties{{QStringLiteral("count"), QVariant::fromValue<qint64>(count)},
                                 {QStringLiteral("count-visible"), count > 0}};
    update << QStringLiteral("application://") + id + QStringLiteral(".desktop") << properties;
    return bus.send(update);
}

}  // namespace dorvilex::support
