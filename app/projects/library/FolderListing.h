#pragma once

#include <QDir>
#include <QDirIterator>
#include <QString>
#include <QStringList>

namespace dorvilex::projects {

// The files directly in `folder` (hidden ones too) whose names end in
// `suffix`, in listing order.
inline QStringList filesEndingIn(const QString& folder, const QString& suffix)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(suffix))
            out << path;
    }
    return out;
}

}  // namespace dorvilex::projects
