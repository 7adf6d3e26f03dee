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

}  // namespace dorvilex::ui::pdf::testing
