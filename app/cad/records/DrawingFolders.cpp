#include "app/cad/records/DrawingFolders.h"

#include "app/cad/records/DrawingRecordJson.h"
#include "app/core/base/RecordJson.h"
#include "app/core/base/Scheduler.h"
#include "app/core/services/Services.h"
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

core::Result<SaveStart> startSave(const core::Services& services,
                                  core::Result<QString> (*folderOf)(const core::Folders&),
                                  const std::optional<std::string>& givenId, std::string_view prefix)
{
    using R = core::Result<SaveStart>;
    services.breadcrumb(QStringLiteral("cad.save"));
    const auto dir = folderOf(services.folders);
    if (!dir)
        return R::failure(dir.error());
    if (givenId && !isNumberedDrawingId(*givenId, prefix))
        return R::failure("\"" + *givenId + "\" is not a drawing id");
    return SaveStart{*dir, services.scheduler.now()};
}

std::optional<QDateTime> recoveryCopyTime(const QString& path, const core::Services& services)
{
    std::string error;
    const auto value = readDrawingJson(path, services, &error);
    return value ? recoverySavedAt(*value) : std::nullopt;
}

bool readRecoveryCopy(const QString& path, const core::Services& services, const std::string& logPrefix,
                      const std::function<void(const nlohmann::ordered_json&)>& read)
{
    std::string error;
    const auto value = readDrawingJson(path, services, &error);
    if (value && !value->is_object())
        error = "not a map";
    else if (value) {
        try {
            read(*value);
            return true;
        } catch (const core::record_json::ReadError& e) {
            error = e.what();
        }
    }
    services.debugLog(logPrefix + error);
    return false;
}

}  // namespace dorvilex::cad
