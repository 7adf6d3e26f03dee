/*
 * Writes a date-time as local text without a zone and reads such text back, trying again with a
 * shorter fraction when the first reading fails.
 */
#include "app/projects/library/ProjectTime.h"

#include <QRegularExpression>

namespace dorvilex::projects {

QString projectTimeText(const QDateTime& time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> parseProjectTime(const std::string& text)
{
    const QString s = QString::fromStdString(text).trimmed();
    if (s.isEmpty())
        return std::nullopt;
    QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!t.isValid()) {
        // Qt reads three fraction digits at most; microseconds are cut to milliseconds.
        static const QRegularExpression longFraction(QStringLiteral(R"((\.\d{3})\d+)"));
        // "09:26:53.589793Z" becomes "09:26:53.589Z": only digits after the third match, so a zone
        // stays.
        QString cut = s;
        cut.replace(longFraction, QStringLiteral("\\1"));
        t = QDateTime::fromString(cut, Qt::ISODateWithMs);
    }
    if (!t.isValid())
        return std::nullopt;
    return t;
}

}  // namespace dorvilex::projects
