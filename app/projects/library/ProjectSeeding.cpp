// Keeping the project library stocked: example projects copied from the
// assets, the move out of the old flat folder, tagged deletes of outdated
// demos, and the brand folders that hold projects.
#include "app/core/base/AtomicFile.h"
#include "app/core/services/Services.h"
#include "app/projects/files/SafeJsonFile.h"
#include "app/projects/files/SafeNames.h"
#include "app/projects/library/ProjectManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace dorvilex::projects {

using Json = nlohmann::ordered_json;

namespace {

// Fills and tidies the projects folders: it copies missing examples in, empties the old standard
// folder into another one, deletes projects by the start of their description, and finds the root
// folders that hold projects. Target folders are resolved through fullProjectsFolder(), so their
// names pass the same checks as when saving. Existing files are never overwritten, and work that
// stopped halfway can be taken up by calling again. Problems are logged, not returned, so a caller
// cannot tell from the call whether everything succeeded.
const QString kProjectSuffix = QStringLiteral(".cncproj");

// Searches at any depth, hidden files included, and stops at the first match.
bool holdsProject(const QString& folder)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (it.next().endsWith(kProjectSuffix))
            return true;
    }
    return false;
}

}  // namespace

// The id is converted with its explicit size because a string_view need not end in a null
// character. "milling", "VEXMOR/KWL 2AX" and "a" give "demo_seed_milling_VEXMOR/KWL 2AX_a";
// changing this layout would leave the values already stored under old keys unfound.
QString demoSeedKey(std::string_view machineId, const QString& folder, const QString& tag)
{
    return QStringLiteral("demo_seed_")
           + QString::fromUtf8(machineId.data(), static_cast<qsizetype>(machineId.size())) + QLatin1Char('_')
           + folder + QLatin1Char('_') + tag;
}

QStringList ProjectManager::foldersHoldingProjects() const
{
    const QString root = fullProjectsRoot();
    QStringList out;
    for (const QString& name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (holdsProject(root + QLatin1Char('/') + name))
            out << name;
    }
    return out;
}

// Each row stands alone: a bad folder or a failed copy skips that example and the rest still
// follow.
void ProjectManager::copyExampleProjects(std::span<const ExampleProjectFile> examples) const
{
    for (const ExampleProjectFile& row : examples) {
        const auto folder = fullProjectsFolder(QString::fromUtf8(row.folder));
        const QString fileName = QString::fromUtf8(row.fileName);
        if (!folder)
            continue;
        const QString target = *folder + QLatin1Char('/') + fileName;
        // A file already there is kept, even if the user has changed it. An example the user
        // deleted is missing again and comes back on the next call.
        if (QFileInfo::exists(target))
            continue;
        QString error;
        const auto text = readTextFile(m_assetRoot + QLatin1Char('/') + QString::fromUtf8(row.asset), &error);
        // The write is tried only after a successful read, so `error` holds the message of
        // whichever step failed.
        if (!text || !core::writeFileAtomic(target, QByteArray::fromStdString(*text), &error)) {
            m_services.debugLog("⚠️ Errore copia progetto esempio " + fileName.toStdString() + ": "
                                + error.toStdString());
            continue;
        }
        m_services.debugLog("📁 Progetto di esempio copiato: " + fileName.toStdString());
    }
}

void ProjectManager::moveStandardProjects(const QString& folder) const
{
    const QString root = m_services.folders.documents + QStringLiteral("/cnc_full_projects");
    const QString source = root + QLatin1Char('/') + standardFolder();
    // Once the old folder is gone, later calls end here.
    if (!QFileInfo(source).isDir())
        return;
    const auto target = fullProjectsFolder(folder);
    if (!target)
        return;
    QDir dir(source);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (!name.endsWith(kProjectSuffix))
            continue;
        const QString from = source + QLatin1Char('/') + name;
        QString to = *target + QLatin1Char('/') + name;
        bool ok = true;
        if (QFileInfo::exists(to) && sameFileBytes(from, to)) {
            // Moved before: the copy in the target folder is this one.
            ok = QFile::remove(from);
        } else {
            // Another project of the same name: both stay, this one under a free name.
            const QString stem = name.chopped(kProjectSuffix.size());
            // With "Flange.cncproj" taken, it tries "Flange (2).cncproj", then "Flange
            // (3).cncproj", until a name is free. If the original name is free the loop does not
            // run and the name stays.
            for (int n = 2; QFileInfo::exists(to); ++n)
                to = *target + QLatin1Char('/') + stem + QStringLiteral(" (%1)").arg(n) + kProjectSuffix;
            ok = QFile::rename(from, to);
        }
        // The first failure ends the move. Files moved so far stay in the target and the others in
        // the source, where the next call finds them.
        if (!ok) {
            m_services.debugLog("⚠️ migrazione progetti completi: " + from.toStdString());
            return;
        }
    }
    // Any other file or subfolder left behind keeps the old folder in place.
    if (dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(root).rmdir(standardFolder());
    m_services.debugLog("📁 Progetti completi migrati: " + standardFolder().toStdString() + " → "
                        + folder.toStdString());
}

void ProjectManager::deleteTagged(
    const QString& tag, const std::optional<QString>& folder,
    const std::function<std::optional<std::string>(const nlohmann::ordered_json&)>& description) const
{
    // A named folder is looked up without creating it, as there would be nothing in it to delete.
    const auto dir
        = folder ? fullProjectsFolder(folder, false) : std::optional<QString>(fullProjectsDirectory());
    if (!dir || !QFileInfo(*dir).isDir())
        return;
    for (const QString& name : QDir(*dir).entryList(QDir::Files | QDir::Hidden)) {
        if (!name.endsWith(kProjectSuffix))
            continue;
        const QString path = *dir + QLatin1Char('/') + name;
        const auto text = readTextFile(path);
        if (!text)
            continue;
        // Plainly decoded: a damaged file here is neither deleted nor moved aside.
        const Json json = Json::parse(*text, nullptr, false);
        // With exceptions switched off, parse() reports bad JSON as a discarded value instead of
        // throwing.
        if (json.is_discarded())
            continue;
        const std::optional<std::string> described = description(json);
        // The tag must open the description, with the same case: for the tag "demo", "demo flange"
        // is deleted while "Demo flange" and "my demo" stay. No description means the codec did
        // not read the file, which also stays. A failed removal ends the whole pass.
        if (described && QString::fromStdString(*described).startsWith(tag) && !QFile::remove(path)) {
            m_services.debugLog("⚠️ deleteFullProjectsTagged: " + path.toStdString());
            return;
        }
    }
}

}  // namespace dorvilex::projects
