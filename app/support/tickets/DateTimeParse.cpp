/*
 * One regular expression splits the text into groups; the date is then built by adding months and
 * days to 1 January, and the time of day is added to midnight as milliseconds. The month, day,
 * hour and offset fields have no range check of their own, so only a wrong form or a final date
 * out of range gives nothing.
 */
#include "app/support/tickets/DateTimeParse.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace dorvilex::support {

std::optional<QDateTime> tryParseDateTime(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const auto number
        = [&](int group) { return m.captured(group).isEmpty() ? 0LL : m.captured(group).toLongLong(); };
    const long long year = number(1);
    // Far outside what any stored or received stamp holds; Qt's calendar would overflow past it.
    if (year < -271'820 || year > 275'759)
        return std::nullopt;
    QString fraction = m.captured(7).left(6);
    // Padding fixes the unit at microseconds: ".5" becomes "500000", which is 500 ms.
    fraction = fraction.leftJustified(6, QLatin1Char('0'));
    const long long micros = m.captured(7).isEmpty() ? 0 : fraction.toLongLong();
    const long long ms = ((number(4) * 60 + number(5)) * 60 + number(6)) * 1000 + micros / 1000;

    const QDate first(static_cast<int>(year), 1, 1);
    // "2023-02-30" goes to 1 February, then 29 days on to 2 March.
    const QDate day = first.addMonths(static_cast<int>(number(2)) - 1).addDays(number(3) - 1);
    // Qt has no year 0, so "0000-01-01" ends here.
    if (!day.isValid())
        return std::nullopt;
    QDateTime result;
    if (m.captured(8).isEmpty()) {
        result = QDateTime(day, QTime(0, 0), Qt::LocalTime).addMSecs(ms);
    } else {
        long long offsetMinutes = 0;
        if (!m.captured(9).isEmpty()) {
            offsetMinutes = number(10) * 60 + number(11);
            if (m.captured(9) == QLatin1String("-"))
                offsetMinutes = -offsetMinutes;
        }
        // "10:00+02:00" is 600 - 120 minutes, so 08:00 UTC.
        result = QDateTime(day, QTime(0, 0), QTimeZone::utc()).addMSecs(ms - offsetMinutes * 60'000);
    }
    // The range a time stamp may take: 100,000,000 days either side of 1970.
    constexpr long long kLimitMs = 8'640'000'000'000'000LL;
    if (!result.isValid() || result.toMSecsSinceEpoch() > kLimitMs || result.toMSecsSinceEpoch() < -kLimitMs)
        return std::nullopt;
    return result;
}

}  // namespace dorvilex::support
