#include "app/core/base/Quarantine.h"

#include <QFileInfo>

namespace dorvilex::core {
namespace {

// Bound on name collisions within one second; far beyond anything a start loop produces.
constexpr int kMaxQuarantineSuffix = 1000;

}  // namespace

QString quarantineStamp(const QDateTime& localTime)
{
    QString kept;
    for (QChar c : localTime.toString(Qt::ISODate)) {
        if (c.isDigit() || c == QLatin1Char('T'))
            kept.append(c);
    }
    return kept.left(15);
}

std::optional<QString> quarantineAs(const QString& stem, const QString& ending, const QDateTime& localNow,
                                    const std::function<bool(const QString& target)>& place)
{
    const QString base = stem + QStringLiteral(".corrotto-") + quarantineStamp(localNow);
    for (int n = 1; n <= kMaxQuarantineSuffix; ++n) {
        const QString target = n == 1 ? base + ending : base + QLatin1Char('-') + QString::number(n) + ending;
        if (QFileInfo::exists(target))
            continue;
        if (place(target))
            return target;
        if (!QFileInfo::exists(target))
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace dorvilex::core
