#include "app/cad/documents/DrawingFolders.h"

#include <QDir>
#include <QFileInfo>

#include "app/core/base/Folders.h"

namespace dorvilex::cad {

std::optional<QString> cadDrawingsFolder()
{
    const QString documents = core::folders().documents;
    if (documents.isEmpty())
        return std::nullopt;
    const QString path = QDir(documents).filePath(QStringLiteral("Dorvilex/Disegni CAD"));
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

}  // namespace dorvilex::cad
