#pragma once

// Runs poppler's command-line tools on a PDF written by a test.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace dorvilex::ui::pdf::testing {

inline QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The rows of `pdffonts` below its two heading lines.
inline QStringList fontRows(const QString& pdf)
{
    QStringList rows
        = runTool(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return rows.mid(2);
}

// The rows of `fontRows` whose face is not embedded or has no Unicode map
// (the columns from the end: emb, sub, uni, object, ID).
inline QStringList fontsNotEmbeddedWithUnicodeMap(const QString& pdf)
{
    QStringList out;
    for (const QString& row : fontRows(pdf)) {
        const QStringList cols = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cols.size() < 5 || cols[cols.size() - 5] != QLatin1String("yes")
            || cols[cols.size() - 3] != QLatin1String("yes"))
            out << row;
    }
    return out;
}

}  // namespace dorvilex::ui::pdf::testing
