/*
 * Builds the texts and names used when programs are exported, uploaded or listed. An export name
 * starts from the number found in the program, or from the given time when there is none, and then
 * gets its channel suffix.
 */
#include "app/cnc/panel/ProgramText.h"

#include <QRegularExpression>
#include <QStringList>

#include "app/core/base/NumberText.h"

namespace dorvilex::cnc {

std::optional<QString> programNumberOf(const QString& programText)
{
    // Only the digits are captured, so a lower-case "o" still yields "O". "O123 O45678" gives
    // "O45678", since three digits are too few for a match.
    static const QRegularExpression number(QStringLiteral("[Oo](\\d{4,})"));
    const QRegularExpressionMatch match = number.match(programText);
    if (!match.hasMatch())
        return std::nullopt;
    return QStringLiteral("O") + match.captured(1);
}

QString exportBaseName(const QString& programText, std::int64_t nowMs)
{
    if (auto number = programNumberOf(programText))
        return *number;
    return QStringLiteral("Programma_") + QString::number(nowMs);
}

QString exportFileName(const QString& baseName, int channel)
{
    return baseName + QStringLiteral("_CH") + QString::number(channel) + QStringLiteral(".nc");
}

const QStringList& importExtensions()
{
    // Static, so the returned reference stays valid after the call.
    static const QStringList list{QStringLiteral("nc"),  QStringLiteral("txt"), QStringLiteral("cnc"),
                                  QStringLiteral("prg"), QStringLiteral("min"), QStringLiteral("tap"),
                                  QStringLiteral("mpf")};
    return list;
}

QString cloudUploadText(const QString& channel1, const QString& channel2)
{
    if (channel2.isEmpty())
        return channel1;
    return channel1 + QStringLiteral("\n\n; === CANALE 2 ===\n") + channel2;
}

QString formatFileSize(std::int64_t bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral("B");
    // The unit is chosen from the byte count before rounding: 1536 is below 1048576, and 1536 /
    // 1024 gives "1.5KB".
    if (bytes < 1048576)
        return QString::fromStdString(core::formatFixed(static_cast<double>(bytes) / 1024.0, 1))
               + QStringLiteral("KB");
    return QString::fromStdString(core::formatFixed(static_cast<double>(bytes) / 1048576.0, 1))
           + QStringLiteral("MB");
}

namespace {

QString dayMonthYear(const QDate& d)
{
    // Chained arg() calls are fine here because a number never brings in a new "%" marker.
    return QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year());
}

// Pads to a minimum width of two: 7 becomes "07", 12 stays.
QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

}  // namespace

QString formatCloudDate(const QDateTime& when)
{
    return dayMonthYear(when.date()) + QLatin1Char(' ') + twoDigits(when.time().hour()) + QLatin1Char(':')
           + twoDigits(when.time().minute());
}

QString formatProjectDate(const QDateTime& when)
{
    return dayMonthYear(when.date()) + QLatin1Char(' ') + QString::number(when.time().hour())
           + QLatin1Char(':') + twoDigits(when.time().minute());
}

}  // namespace dorvilex::cnc
