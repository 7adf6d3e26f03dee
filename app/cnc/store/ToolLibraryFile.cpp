#include "app/cnc/store/ToolLibraryFile.h"

#include "app/core/base/AtomicFile.h"
#include "app/core/base/Log.h"
#include "app/core/base/Quarantine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace dorvilex::cnc {
namespace {

void setAside(const QString& path, const QDateTime& now)
{
    const auto aside = core::quarantineAs(path, QString(), now,
                                          [&](const QString& target) { return QFile::rename(path, target); });
    if (aside)
        core::debugLog("⚠️ ToolLibrary: file non leggibile spostato in " + aside->toStdString());
    else
        core::debugLog("⚠️ ToolLibrary: file non leggibile non spostato: " + path.toStdString());
}

}  // namespace

bool writeToolLibraryFile(const QString& path, const nlohmann::ordered_json& toolTable,
                          std::optional<int> channel, const QDateTime& now)
{
    try {
        nlohmann::ordered_json doc;
        doc["version"] = "1.0.0";
        if (channel)
            doc["channel"] = *channel;
        doc["lastModified"] = now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
        doc["toolTable"] = toolTable;
        QDir().mkpath(QFileInfo(path).absolutePath());
        const std::string text = doc.dump();
        return core::writeFileAtomic(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    } catch (...) {
        return false;
    }
}

bool readToolLibraryFile(const QString& path, const QDateTime& now,
                         const std::function<void(const nlohmann::ordered_json& toolTable)>& apply)
{
    QFile file(path);
    if (!file.exists())
        return true;
    try {
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        file.close();
        const auto doc = nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size(),
                                                       nullptr, false);
        if (doc.is_discarded()) {
            setAside(path, now);
            return false;
        }
        if (doc.is_object()) {
            const auto table = doc.find("toolTable");
            if (table != doc.end() && table->is_object()) {
                try {
                    apply(*table);
                } catch (const std::exception& e) {
                    // The turret keeps only the records before the damaged
                    // one; the next save would write just those over the rest.
                    core::debugLog(std::string("⚠️ ToolLibrary: record non leggibile: ") + e.what());
                    setAside(path, now);
                    return false;
                }
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace dorvilex::cnc
