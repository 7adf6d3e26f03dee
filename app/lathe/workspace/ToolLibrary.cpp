#include "app/lathe/workspace/ToolLibrary.h"

#include "app/core/base/AtomicFile.h"
#include "app/core/base/Log.h"
#include "app/core/base/Quarantine.h"
#include "app/lathe/machine/LatheState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dorvilex::lathe::workspace {
namespace {

QString folderOf(const core::Folders& folders)
{
    return folders.documents + QStringLiteral("/tornio_3d_config");
}

QString isoLocal(const QDateTime& now) { return now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

bool write(const QString& path, nlohmann::ordered_json doc)
{
    try {
        QDir().mkpath(QFileInfo(path).absolutePath());
        const std::string text = doc.dump();
        return core::writeFileAtomic(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    } catch (...) {
        return false;
    }
}

}  // namespace

QString toolLibraryFile(const core::Folders& folders, int turret)
{
    return folderOf(folders)
           + (turret == 2 ? QStringLiteral("/tool_library_channel2.json")
                          : QStringLiteral("/tool_library.json"));
}

bool writeToolLibrary(const Turret& tools, int turret, const core::Folders& folders, const QDateTime& now)
{
    nlohmann::ordered_json doc;
    doc["version"] = "1.0.0";
    if (turret == 2)
        doc["channel"] = 2;
    doc["lastModified"] = isoLocal(now).toStdString();
    doc["toolTable"] = tools.toJson();
    return write(toolLibraryFile(folders, turret), std::move(doc));
}

bool readToolLibraryFile(const QString& path, Turret& turret, const QDateTime& now)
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
            const auto aside = core::quarantineAs(
                path, QString(), now, [&](const QString& target) { return QFile::rename(path, target); });
            if (aside)
                core::debugLog("⚠️ ToolLibrary: file non leggibile spostato in " + aside->toStdString());
            else
                core::debugLog("⚠️ ToolLibrary: file non leggibile non spostato: " + path.toStdString());
            return false;
        }
        if (doc.is_object() && doc.contains("toolTable") && doc["toolTable"].is_object())
            turret.fromJson(doc["toolTable"]);
        return true;
    } catch (...) {
        return false;
    }
}

ToolLibraries::ToolLibraries(LatheState& state, core::Folders folders, core::Scheduler& clock)
    : m_state(state), m_folders(std::move(folders)), m_clock(clock)
{
}

bool ToolLibraries::loadLibrary(int turret)
{
    ToolTable& table = m_state.toolTable;
    if (turret == 2) {
        const bool ok = readToolLibraryFile(toolLibraryFile(m_folders, 2), table.turret(2), m_clock.now());
        table.changed();
        return ok;
    }
    if (table.library1Loaded)
        return true;
    const bool ok = readToolLibraryFile(toolLibraryFile(m_folders, 1), table.turret(1), m_clock.now());
    table.library1Loaded = true;
    table.changed();
    return ok;
}

bool ToolLibraries::saveLibrary(int turret)
{
    const int t = turret == 2 ? 2 : 1;
    return writeToolLibrary(m_state.toolTable.turret(t), t, m_folders, m_clock.now());
}

void ToolLibraries::installWriter()
{
    m_state.config.setToolLibraryWriter([this](int turret) { saveLibrary(turret); });
}

}  // namespace dorvilex::lathe::workspace
