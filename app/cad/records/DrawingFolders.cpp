#include "app/cad/records/DrawingFolders.h"

#include "app/projects/files/SafeJsonFile.h"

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

std::string freshDrawingId(const QString& folder, std::string_view prefix, const QDateTime& now)
{
    long long ms = now.toMSecsSinceEpoch();
    const auto id = [&] { return std::string(prefix) + std::to_string(ms); };
    while (
        QFileInfo::exists(folder + QLatin1Char('/') + QString::fromStdString(id()) + QStringLiteral(".json")))
        ++ms;
    return id();
}

bool isInsideFolder(const QString& folder, const QString& path)
{
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(root);
}

std::optional<nlohmann::ordered_json> readDrawingJson(const QString& path, const core::Services& services,
                                                      std::string* error)
{
    QString readError;
    const auto text = projects::readTextFile(path, &readError);
    if (!text) {
        *error = readError.toStdString();
        return std::nullopt;
    }
    projects::JsonFileDecoded decoded = projects::decodeJsonFile(*text, path, services);
    if (!decoded.ok()) {
        *error = decoded.error.message;
        return std::nullopt;
    }
    return std::move(*decoded.value);
}

}  // namespace dorvilex::cad
