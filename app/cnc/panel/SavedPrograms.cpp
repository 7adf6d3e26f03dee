#include "app/cnc/panel/SavedPrograms.h"

namespace dorvilex::cnc {

QString savedProgramLine(int index, const SavedProgramEntry& e)
{
    const QDate d = e.created.date();
    const QTime t = e.created.time();
    // Joined, not filled in: a name holding "%3" must stay as it is.
    return QString::number(index + 1) + QStringLiteral(". ") + QString::fromStdString(e.name)
           + QStringLiteral("  ") + QString::number(d.day()) + QLatin1Char('/') + QString::number(d.month())
           + QLatin1Char('/') + QString::number(d.year()) + QLatin1Char(' ') + QString::number(t.hour())
           + QLatin1Char(':') + QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
}

}  // namespace dorvilex::cnc
