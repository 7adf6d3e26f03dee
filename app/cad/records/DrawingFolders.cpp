#include "app/cad/records/DrawingFolders.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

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

bool isNumberedDrawingId(std::string_view id, std::string_view prefix)
{
    if (!id.starts_with(prefix) || id.size() == prefix.size() || id.size() > prefix.size() + 19)
        return false;
    return std::all_of(id.begin() + prefix.size(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isInsideFolder(const QString& folder, const QString& path)
{
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(root);
}

}  // namespace dorvilex::cad
