#include "app/shell/providers/AppVersionLabel.h"

#include <QStringList>

namespace dorvilex::shell {

QString appVersionLabel(const std::optional<QString>& version, const std::optional<QString>& build)
{
    const QString v = version.value_or(QStringLiteral("0.0.0"));
    const QString b = build.value_or(QStringLiteral("0"));
    const QStringList parts = v.split(QLatin1Char('.'));
    if (parts.size() >= 3)
        return QStringLiteral("V%1.%2.%3.%4").arg(parts[0], parts[1], parts[2], b);
    if (parts.size() == 2)
        return QStringLiteral("V%1.%2.%3").arg(parts[0], parts[1], b);
    return QStringLiteral("V") + v;
}

}  // namespace dorvilex::shell
