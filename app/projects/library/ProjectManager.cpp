// The machine selection, the folder keys and the full projects of
// ProjectManager: ".cncproj" files under Documents/cnc_full_projects.
#include "app/projects/library/ProjectManager.h"

#include "app/core/base/AtomicFile.h"
#include "app/core/services/Services.h"
#include "app/projects/files/SafeJsonFile.h"
#include "app/projects/files/SafeNames.h"
#include "app/projects/library/FolderListing.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace dorvilex::projects {

using Json = nlohmann::ordered_json;

namespace {

// Keeps full projects as one file each, in a folder chosen from the brand, control and own model
// held by the manager. The key is worked out afresh on every call, so the machine must be set
// before any call that relies on the current folder. The header's templates wrap a codec in a
// callback and pass it here; this code resolves and checks the path, reads and decodes the file,
// then hands the JSON back through that callback. Failures come back as false or as no value,
// usually with a log line, and one bad file does not stop a listing.
const QString kProjectsFolder = QStringLiteral("cnc_full_projects");
const QString kProjectSuffix = QStringLiteral(".cncproj");

}  // namespace

ProjectManager::ProjectManager(const core::Services& services, QString assetRoot, QString ownModel)
    : m_services(services), m_assetRoot(std::move(assetRoot)), m_ownModel(std::move(ownModel))
{
}

QString ProjectManager::standardFolder() { return QStringLiteral("tornio_standard"); }

// Brand and control are set together or cleared together, so folderKey() never meets one half of a
// new pair beside one half of an old one. A text of blanks only counts as empty and clears both.
void ProjectManager::setControl(const QString& brand, const QString& control)
{
    if (!brand.trimmed().isEmpty() && !control.trimmed().isEmpty()) {
        m_brand = brand.toUpper();
        m_control = control;
    } else {
        m_brand.reset();
        m_control.reset();
    }
    // Logged after the assignment, because storageKey() is computed from the members and has to
    // show the new selection.
    m_services.debugLog("📁 ProgramStorageService: Controllo impostato su \"" + storageKey().toStdString()
                        + "\"");
}

void ProjectManager::clearControl()
{
    m_brand.reset();
    m_control.reset();
}

// --- folders ---------------------------------------------------------------

QString ProjectManager::folderKey() const
{
    // The brand decides first. With none set, the own model "KWL 2AX" gives "VEXMOR/KWL 2AX";
    // setControl("Fanuc", "0i-TF") gives "FANUC/0i-TF", since the brand was stored in upper case.
    if (!m_brand)
        return QStringLiteral("VEXMOR/") + folderComponent(m_ownModel);
    if (m_control)
        return folderComponent(*m_brand) + QLatin1Char('/') + folderComponent(*m_control);
    return standardFolder();
}

QString ProjectManager::fullProjectsRoot() const
{
    const QString root = m_services.folders.documents + QLatin1Char('/') + kProjectsFolder;
    // mkpath also creates missing parents and accepts a folder that already exists. Its result is
    // not checked, so a folder that could not be made shows up only when a later file operation
    // fails.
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
    // Without a folder `create` plays no part: fullProjectsDirectory() makes the current machine's
    // folder in either case.
    if (!folder)
        return fullProjectsDirectory();
    // Built by hand instead of through fullProjectsRoot(), which would create the root even for a
    // caller that passed `create` as false.
    const QString root = m_services.folders.documents + QLatin1Char('/') + kProjectsFolder;
    // Each level is checked on its own, because the separator is legitimate here but not inside a
    // name: "FANUC/0i-TF" becomes the two parts "FANUC" and "0i-TF". One bad part refuses the
    // whole folder before anything is created.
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

bool ProjectManager::writeProjectFile(const QString& name, const std::optional<QString>& folder,
                                      const std::function<std::string()>& text) const
{
    // The default `create` makes the folder here, so it is in place before the file is written.
    const auto dir = fullProjectsFolder(folder);
    const auto path = dir ? childPath(*dir, name, kProjectSuffix) : std::nullopt;
    if (!path) {
        m_services.debugLog("❌ Errore salvataggio progetto completo: nome o cartella non validi: "
                            + name.toStdString());
        return false;
    }
    QString error;
    // text() runs the codec's toJson, and only now that the path is known to be valid; a refused
    // name never reaches the machine.
    if (!core::writeFileAtomic(*path, QByteArray::fromStdString(text()), &error)) {
        m_services.debugLog("❌ Errore salvataggio progetto completo: " + error.toStdString());
        return false;
    }
    m_services.debugLog("📁 Progetto completo salvato: " + name.toStdString());
    return true;
}

bool ProjectManager::fullProjectExists(const QString& name, const std::optional<QString>& folder) const
{
    // Passing false keeps a mere question about a named folder from creating it.
    const auto dir = fullProjectsFolder(folder, false);
    const auto path = dir ? childPath(*dir, name, kProjectSuffix) : std::nullopt;
    return path && QFileInfo::exists(*path);
}

// Calls `use` for each file that can be read and decoded. A string returned by `use` is the reason
// for rejecting the file; no value means it was taken. Either way the loop goes on, so one damaged
// project does not hide the others.
void ProjectManager::readProjectsIn(const QString& folder, const FileUse& use) const
{
    for (const QString& path : filesEndingIn(folder, kProjectSuffix)) {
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
        if (const std::optional<std::string> error = use(path, *decoded.value))
            skip(*error);
    }
}

// Finds the folder to list for a brand without creating it. The standard folder has no control
// level, so `control` is ignored there; any other brand needs a non-empty one. The brand is
// upper-cased as in setControl(), so "Fanuc" finds the folder that was saved under "FANUC".
std::optional<QString> ProjectManager::brandFolder(const QString& brand,
                                                   const std::optional<QString>& control) const
{
    const QString root = m_services.folders.documents + QLatin1Char('/') + kProjectsFolder;
    QString dir;
    if (brand == standardFolder()) {
        dir = root + QLatin1Char('/') + standardFolder();
    } else {
        if (!control || control->isEmpty())
            return std::nullopt;
        dir = root + QLatin1Char('/') + folderComponent(brand.toUpper()) + QLatin1Char('/')
              + folderComponent(*control);
    }
    if (!QFileInfo(dir).isDir() || !isInsideFolder(root, dir))
        return std::nullopt;
    return dir;
}

// Returns the names of the brand's control folders that directly hold at least one project file.
// The standard folder is flat and therefore has none to offer.
QStringList ProjectManager::listFullProjectFolders(const QString& brand) const
{
    if (brand == standardFolder())
        return {};
    const QString root = m_services.folders.documents + QLatin1Char('/') + kProjectsFolder;
    const QString dir = root + QLatin1Char('/') + folderComponent(brand.toUpper());
    if (!QFileInfo(dir).isDir())
        return {};
    QStringList out;
    for (const QString& sub : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!filesEndingIn(dir + QLatin1Char('/') + sub, kProjectSuffix).isEmpty())
            out << sub;
    }
    // QDir sorts names ignoring case by default; this puts them in plain QString order, where "B"
    // comes before "a".
    std::sort(out.begin(), out.end());
    return out;
}

// Checks run from cheapest to last: the file exists, its path is allowed, it reads, it decodes.
// Only then does `use` see it, so a failure at any earlier step leaves the machine as it was. A
// missing file returns false without a log line.
bool ProjectManager::loadProjectAt(const QString& path, const FileUse& use) const
{
    if (!QFileInfo(path).isFile())
        return false;
    const QString root = m_services.folders.documents + QLatin1Char('/') + kProjectsFolder;
    // The suffix comparison is case-sensitive: "Part.CNCPROJ" is refused.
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
    if (const std::optional<std::string> error = use(path, *decoded.value)) {
        m_services.debugLog("❌ Errore caricamento progetto: " + *error);
        return false;
    }
    m_services.debugLog("📁 Progetto completo caricato da: " + path.toStdString());
    return true;
}

bool ProjectManager::deleteFullProjectFile(const QString& path) const
{
    const QFileInfo info(path);
    // exists() follows a link, so a link whose target is gone counts as missing. Testing
    // isSymLink() as well lets such a leftover be deleted.
    if (!info.exists() && !info.isSymLink())
        return false;
    const QString root = m_services.folders.documents + QLatin1Char('/') + kProjectsFolder;
    // A link is judged by where it lies, not where it points: removing it
    // deletes only the link.
    const bool inside = info.isSymLink() ? isInsideFolder(root, info.absolutePath() + QStringLiteral("/x"))
                                         : isInsideFolder(root, path);
    // For a link, `inside` was tested with an invented child "x" of the folder that holds it, so
    // the link's target plays no part. isDir() does follow links, so a link to a folder is refused
    // just as a folder is.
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

bool ProjectManager::loadProjectNamed(const QString& name, const FileUse& use) const
{
    // A name that is not acceptable yields no path and is reported below as a project not found.
    const auto path = childPath(fullProjectsDirectory(), name, kProjectSuffix);
    if (!path || !QFileInfo(*path).isFile()) {
        m_services.debugLog("❌ Progetto non trovato: " + name.toStdString());
        return false;
    }
    const std::optional<std::string> text = readTextFile(*path);
    // An unreadable file becomes a default JsonFileDecoded, so one branch handles both failures.
    // This relies on a default-constructed result not being ok(), since `decoded.value` is
    // dereferenced further down.
    const JsonFileDecoded decoded = text ? decodeJsonFile(*text, *path, m_services) : JsonFileDecoded{};
    if (!decoded.ok()) {
        m_services.debugLog("❌ Errore caricamento progetto completo: "
                            + (text ? decoded.error.message : std::string("file non leggibile")));
        return false;
    }
    // The callback comes last because it may change the machine; its error text is what gets
    // logged.
    if (const std::optional<std::string> error = use(*path, *decoded.value)) {
        m_services.debugLog("❌ Errore caricamento progetto completo: " + *error);
        return false;
    }
    m_services.debugLog("📁 Progetto completo caricato: " + name.toStdString());
    return true;
}

// Looks only in the current machine's folder, unlike deleteFullProjectFile(), which takes a path
// from anywhere under the root. A missing project gives false silently; only a failed removal is
// logged.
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
