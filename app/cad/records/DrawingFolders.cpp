#include "app/cad/records/DrawingFolders.h"

#include <QDir>

namespace dorvilex::cad {

namespace {

core::Result<QString> drawingFolder(const core::Folders& folders, const char* name)
{
    using R = core::Result<QString>;
    if (folders.documents.isEmpty())
        return R::failure("the system names no Documents folder");
    const QString path = folders.documents + QLatin1Char('/') + QLatin1String(name);
    if (!QDir().mkpath(path))
        return R::failure("cannot create the folder " + path.toStdString());
    return path;
}

}  // namespace

core::Result<QString> savedDrawingsDir(const core::Folders& folders)
{
    return drawingFolder(folders, "saved_drawings");
}

core::Result<QString> millingDrawingsDir(const core::Folders& folders)
{
    return drawingFolder(folders, "milling_drawings");
}

}  // namespace dorvilex::cad
