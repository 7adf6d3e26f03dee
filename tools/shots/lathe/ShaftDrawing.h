#pragma once

#include "app/core/base/UiOnly.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace dorvilex::tools {

// The shaft the wizard's pictures import, written as shaft.dxf in
// `documents`: a Ø50 bar turned to Ø30 with a chamfer and an R5 shoulder up
// to Ø40, and, when `closed`, the shoulder's face down to the bar. The file's
// path.
inline QString writeShaftDxf(const QString& documents, bool closed)
{
    QByteArray text = "0\nSECTION\n2\nENTITIES\n"
                      "0\nLINE\n8\nPROFILE\n10\n0\n20\n0\n11\n0\n21\n13\n"
                      "0\nLINE\n8\nPROFILE\n10\n0\n20\n13\n11\n-2\n21\n15\n"
                      "0\nLINE\n8\nPROFILE\n10\n-2\n20\n15\n11\n-20\n21\n15\n"
                      "0\nARC\n8\nPROFILE\n10\n-25\n20\n15\n40\n5\n50\n0\n51\n90\n"
                      "0\nLINE\n8\nPROFILE\n10\n-25\n20\n20\n11\n-40\n21\n20\n";
    if (closed)
        text += "0\nLINE\n8\nPROFILE\n10\n-40\n20\n20\n11\n-40\n21\n25\n";
    text += "0\nENDSEC\n0\nEOF\n";
    const QString path = QDir(documents).filePath(QStringLiteral("shaft.dxf"));
    QDir().mkpath(documents);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
    return path;
}

}  // namespace dorvilex::tools
