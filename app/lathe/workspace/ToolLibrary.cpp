#include "app/lathe/workspace/ToolLibrary.h"

#include "app/cnc/store/ToolLibraryFile.h"
#include "app/lathe/machine/LatheState.h"

#include <nlohmann/json.hpp>

namespace dorvilex::lathe::workspace {
namespace {

QString folderOf(const core::Folders& folders)
{
    return folders.documents + QStringLiteral("/tornio_3d_config");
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
    return cnc::writeToolLibraryFile(toolLibraryFile(folders, turret), tools.toJson(),
                                     turret == 2 ? std::optional<int>(2) : std::nullopt, now);
}

bool readToolLibraryFile(const QString& path, Turret& turret, const QDateTime& now)
{
    return cnc::readToolLibraryFile(
        path, now, [&turret](const nlohmann::ordered_json& table) { turret.fromJson(table); });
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
