// The machine selection, the folder keys and the full lathe projects of
// ProjectManager: ".cncproj" files under Documents/cnc_full_projects.
#include "app/projects/library/ProjectManager.h"

#include "app/core/base/AtomicFile.h"
#include "app/core/services/Services.h"
#include "app/lathe/machine/LatheState.h"
#include "app/projects/files/SafeJsonFile.h"
#include "app/projects/files/SafeNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace dorvilex::projects {

using Json = nlohmann::ordered_json;

namespace {

const QString kProjectsFolder = QStringLiteral("cnc_full_projects");
const QString kStandardFolder = QStringLiteral("tornio_standard");
const QString kProjectSuffix = QStringLiteral(".cncproj");

QStringList projectFilesIn(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(kProjectSuffix))
            out << path;
    }
    return out;
}

std::string materialText(lathe::WorkpieceMaterialType m)
{
    static const char* const names[] = {
        "steel",  "aluminum", "brass",       "copper",     "titanium",     "stainless",     "castIron",
        "bronze", "plastic",  "plasticBlue", "plasticRed", "plasticGreen", "plasticYellow", "plasticBlack"};
    static_assert(std::size(names) == lathe::kWorkpieceMaterialTypeCount);
    return std::string("WorkpieceMaterialType.") + names[static_cast<int>(m)];
}

}  // namespace

ProjectManager::ProjectManager(const core::Services& services, QString assetRoot)
    : m_services(services), m_assetRoot(std::move(assetRoot))
{
}

void ProjectManager::setControl(const QString& brand, const QString& control)
{
    if (!brand.trimmed().isEmpty() && !control.trimmed().isEmpty()) {
        m_brand = brand.toUpper();
        m_control = control;
    } else {
        m_brand.reset();
        m_control.reset();
    }
    m_services.debugLog("📁 ProgramStorageService: Controllo impostato su \"" + storageKey().toStdString()
                        + "\"");
}

void ProjectManager::clearControl()
{
    m_brand.reset();
    m_control.reset();
}

LatheProjectReading ProjectManager::reading() const
{
    const core::Services* services = &m_services;
    return {m_services.scheduler.now(),
            lathe::LatheText([services](std::string_view key, const lathe::TextArgs&) {
                return services->tr(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())))
                    .toStdString();
            })};
}

// --- folders ---------------------------------------------------------------

QString ProjectManager::folderKey() const
{
    if (!m_brand)
        return QStringLiteral("VEXMOR/") + folderComponent(m_ownModel);
    if (m_control)
        return folderComponent(*m_brand) + QLatin1Char('/') + folderComponent(*m_control);
    return kStandardFolder;
}

QString ProjectManager::fullProjectsRoot() const
{
    const QString root = m_services.folders.documents + QLatin1Char('/') + kProjectsFolder;
    QDir().mkpath(root);
    return root;
}

QString ProjectManager::fullProjectsDirectory() const
{
    const QString dir = fullProjectsRoot() + QLatin1Char('/') + folderKey();
    QDir().mkpath(dir);
    return dir;
}

std::optional<QString> ProjectManager::fullProjectsFolder(const std::optional<QString>& folder,
                                                          bool create) const
{
    if (!folder)
        return fullProjectsDirectory();
    const QString root = m_services.folders.documents + QLatin1Char('/') + kProjectsFolder;
    const QStringList parts = folder->split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (!isSafeName(part))
            return std::nullopt;
    }
    const QString dir = root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    if (create)
        QDir().mkpath(dir);
    if (!isInsideFolder(root, dir))
        return std::nullopt;
    return dir;
}

// --- save, list, load, delete ----------------------------------------------

bool ProjectManager::saveFullProject(const QString& description, lathe::LatheState& state,
                                     const QString& name, const std::optional<QString>& folder) const
{
    const auto dir = fullProjectsFolder(folder);
    const auto path = dir ? childPath(*dir, name, kProjectSuffix) : std::nullopt;
    if (!path) {
        m_services.debugLog("❌ Errore salvataggio progetto completo: nome o cartella non validi: "
                            + name.toStdString());
        return false;
    }
    const LatheProject project
        = LatheProject::fromLatheState(state, name.toStdString(), description.toStdString());
    QString error;
    if (!core::writeFileAtomic(*path, QByteArray::fromStdString(project.encode()), &error)) {
        m_services.debugLog("❌ Errore salvataggio progetto completo: " + error.toStdString());
        return false;
    }
    m_services.debugLog("📁 Progetto completo salvato: " + name.toStdString());
    m_services.debugLog("📦 ProjectManager: Materiale salvato: " + materialText(project.workpiece.materialType)
                        + " (index: " + std::to_string(static_cast<int>(project.workpiece.materialType))
                        + ")");
    return true;
}

bool ProjectManager::fullProjectExists(const QString& name, const std::optional<QString>& folder) const
{
    const auto dir = fullProjectsFolder(folder, false);
    const auto path = dir ? childPath(*dir, name, kProjectSuffix) : std::nullopt;
    return path && QFileInfo::exists(*path);
}

std::vector<StoredProjectInfo> ProjectManager::readProjectsIn(const QString& folder) const
{
    std::vector<StoredProjectInfo> out;
    const LatheProjectReading context = reading();
    for (const QString& path : projectFilesIn(folder)) {
        auto skip = [&](const std::string& error) {
            m_services.debugLog("⚠️ Errore lettura progetto " + path.toStdString() + ": " + error);
        };
        if (!isInsideFolder(folder, path)) {
            skip("fuori dalla cartella");
            continue;
        }
        QString readError;
        const std::optional<std::string> text = readTextFile(path, &readError);
        if (!text) {
            skip(readError.toStdString());
            continue;
        }
        const JsonFileDecoded decoded = decodeJsonFile(*text, path, m_services);
        if (!decoded.ok()) {
            skip(decoded.error.message);
            continue;
        }
        const auto project = LatheProject::fromJson(*decoded.value, context);
        if (!project) {
            skip(project.error());
            continue;
        }
        const LatheProject& p = *project;
        out.push_back({QString::fromStdString(p.name), QString::fromStdString(p.description), p.modified,
                       path, static_cast<int>(p.tools.size()), p.workpiece.diameter, p.workpiece.length,
                       p.workpiece.materialType, p.machine.type,
                       !p.channel1Code.empty() && !p.channel2Code.empty()});
    }
    std::stable_sort(out.begin(), out.end(), [](const StoredProjectInfo& a, const StoredProjectInfo& b) {
        return a.modified > b.modified;
    });
    return out;
}

std::vector<StoredProjectInfo> ProjectManager::listFullProjects() const
{
    return readProjectsIn(fullProjectsDirectory());
}

std::vector<StoredProjectInfo>
ProjectManager::listFullProjectsInFolder(const QString& brand, const std::optional<QString>& control) const
{
    const QString root = m_services.folders.documents + QLatin1Char('/') + kProjectsFolder;
    QString dir;
    if (brand == kStandardFolder) {
        dir = root + QLatin1Char('/') + kStandardFolder;
    } else {
        if (!control || control->isEmpty())
            return {};
        dir = root + QLatin1Char('/') + folderComponent(brand.toUpper()) + QLatin1Char('/')
              + folderComponent(*control);
    }
    if (!QFileInfo(dir).isDir() || !isInsideFolder(root, dir))
        return {};
    return readProjectsIn(dir);
}

QStringList ProjectManager::listFullProjectFolders(const QString& brand) const
{
    if (brand == kStandardFolder)
        return {};
    const QString root = m_services.folders.documents + QLatin1Char('/') + kProjectsFolder;
    const QString dir = root + QLatin1Char('/') + folderComponent(brand.toUpper());
    if (!QFileInfo(dir).isDir())
        return {};
    QStringList out;
    for (const QString& sub : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!projectFilesIn(dir + QLatin1Char('/') + sub).isEmpty())
            out << sub;
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool ProjectManager::loadFullProjectFile(const QString& path, lathe::LatheState& state) const
{
    if (!QFileInfo(path).isFile())
        return false;
    const QString root = m_services.folders.documents + QLatin1Char('/') + kProjectsFolder;
    if (!path.endsWith(kProjectSuffix) || !isInsideFolder(root, path)) {
        m_services.debugLog("❌ Errore caricamento progetto: percorso fuori dai progetti: "
                            + path.toStdString());
        return false;
    }
    QString readError;
    const std::optional<std::string> text = readTextFile(path, &readError);
    if (!text) {
        m_services.debugLog("❌ Errore caricamento progetto: " + readError.toStdString());
        return false;
    }
    const JsonFileDecoded decoded = decodeJsonFile(*text, path, m_services);
    if (!decoded.ok()) {
        m_services.debugLog("❌ Errore caricamento progetto: " + decoded.error.message);
        return false;
    }
    const auto project = LatheProject::fromJson(*decoded.value, reading());
    if (!project) {
        m_services.debugLog("❌ Errore caricamento progetto: " + project.error());
        return false;
    }
    applyProject(state, *project);
    m_services.debugLog("📁 Progetto completo caricato da: " + path.toStdString());
    return true;
}

bool ProjectManager::deleteFullProjectFile(const QString& path) const
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return false;
    const QString root = m_services.folders.documents + QLatin1Char('/') + kProjectsFolder;
    // A link is judged by where it lies, not where it points: removing it
    // deletes only the link.
    const bool inside = info.isSymLink() ? isInsideFolder(root, info.absolutePath() + QStringLiteral("/x"))
                                         : isInsideFolder(root, path);
    if (!path.endsWith(kProjectSuffix) || !inside || info.isDir()) {
        m_services.debugLog("❌ Errore eliminazione progetto: percorso fuori dai progetti: "
                            + path.toStdString());
        return false;
    }
    QFile file(path);
    if (!file.remove()) {
        m_services.debugLog("❌ Errore eliminazione progetto: " + file.errorString().toStdString());
        return false;
    }
    m_services.debugLog("🗑️ Progetto eliminato: " + path.toStdString());
    return true;
}

bool ProjectManager::loadFullProject(const QString& name, lathe::LatheState& state) const
{
    const auto path = childPath(fullProjectsDirectory(), name, kProjectSuffix);
    if (!path || !QFileInfo(*path).isFile()) {
        m_services.debugLog("❌ Progetto non trovato: " + name.toStdString());
        return false;
    }
    const std::optional<std::string> text = readTextFile(*path);
    const JsonFileDecoded decoded = text ? decodeJsonFile(*text, *path, m_services) : JsonFileDecoded{};
    if (!decoded.ok()) {
        m_services.debugLog("❌ Errore caricamento progetto completo: "
                            + (text ? decoded.error.message : std::string("file non leggibile")));
        return false;
    }
    const auto project = LatheProject::fromJson(*decoded.value, reading());
    if (!project) {
        m_services.debugLog("❌ Errore caricamento progetto completo: " + project.error());
        return false;
    }
    applyProject(state, *project);
    m_services.debugLog("📁 Progetto completo caricato: " + name.toStdString());
    return true;
}

bool ProjectManager::deleteFullProject(const QString& name) const
{
    const auto path = childPath(fullProjectsDirectory(), name, kProjectSuffix);
    if (!path || !QFileInfo(*path).isFile())
        return false;
    QFile file(*path);
    if (!file.remove()) {
        m_services.debugLog("❌ Errore eliminazione progetto: " + file.errorString().toStdString());
        return false;
    }
    m_services.debugLog("🗑️ Progetto eliminato: " + name.toStdString());
    return true;
}

}  // namespace dorvilex::projects
