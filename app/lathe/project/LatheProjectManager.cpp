// The full lathe projects of the project store: ".cncproj" files read and
// written with the lathe's codec.
#include "app/lathe/project/LatheProjectManager.h"

#include "app/core/services/Services.h"
#include "app/lathe/machine/LatheState.h"

namespace dorvilex::lathe::project {

namespace {

std::string materialText(WorkpieceMaterialType m)
{
    static const char* const names[] = {
        "steel",  "aluminum", "brass",       "copper",     "titanium",     "stainless",     "castIron",
        "bronze", "plastic",  "plasticBlue", "plasticRed", "plasticGreen", "plasticYellow", "plasticBlack"};
    static_assert(std::size(names) == kWorkpieceMaterialTypeCount);
    return std::string("WorkpieceMaterialType.") + names[static_cast<int>(m)];
}

std::vector<StoredProjectInfo> summaries(const std::vector<projects::ListedProject<LatheProject>>& listed)
{
    std::vector<StoredProjectInfo> out;
    out.reserve(listed.size());
    for (const auto& [path, p] : listed) {
        out.push_back({QString::fromStdString(p.name), QString::fromStdString(p.description), p.modified,
                       path, static_cast<int>(p.tools.size()), p.workpiece.diameter, p.workpiece.length,
                       p.workpiece.materialType, p.machine.type,
                       !p.channel1Code.empty() && !p.channel2Code.empty()});
    }
    return out;
}

}  // namespace

LatheProjectManager::LatheProjectManager(const core::Services& services, QString assetRoot)
    : ProjectManager(services, std::move(assetRoot), QStringLiteral("KWL 2AX"))
{
}

LatheProjectReading LatheProjectManager::reading() const
{
    const core::Services* s = &services();
    return {s->scheduler.now(), LatheText([s](std::string_view key, const TextArgs&) {
                return s->tr(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))).toStdString();
            })};
}

LatheProjectCodec LatheProjectManager::codec() const { return LatheProjectCodec(services(), reading()); }

bool LatheProjectManager::saveFullProject(const QString& description, LatheState& state, const QString& name,
                                          const std::optional<QString>& folder) const
{
    if (!saveProject(codec(), state, name, description, folder))
        return false;
    // The stock's material as the project captured it.
    const WorkpieceMaterialType material = state.rig(1).stock.material;
    services().debugLog("📦 ProjectManager: Materiale salvato: " + materialText(material)
                        + " (index: " + std::to_string(static_cast<int>(material)) + ")");
    return true;
}

std::vector<StoredProjectInfo> LatheProjectManager::listFullProjects() const
{
    return summaries(listProjects(codec()));
}

std::vector<StoredProjectInfo>
LatheProjectManager::listFullProjectsInFolder(const QString& brand,
                                              const std::optional<QString>& control) const
{
    return summaries(listProjectsInFolder(codec(), brand, control));
}

bool LatheProjectManager::loadFullProjectFile(const QString& path, LatheState& state) const
{
    return loadProjectFile(codec(), path, state);
}

bool LatheProjectManager::loadFullProject(const QString& name, LatheState& state) const
{
    return loadProject(codec(), name, state);
}

void LatheProjectManager::applyProject(LatheState& state, const LatheProject& project) const
{
    codec().apply(state, project);
}

}  // namespace dorvilex::lathe::project
