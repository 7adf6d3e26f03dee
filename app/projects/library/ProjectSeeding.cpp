// Keeping the lathe project library stocked: the example projects, the
// demo projects of the maker's lathes and of the dialect controls, the move
// out of the old flat folder, and the list of brand folders.
#include "app/controllers/catalogue/ControlSupport.h"
#include "app/core/base/AtomicFile.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/services/Services.h"
#include "app/lathe/interpreter/ProgramLoading.h"
#include "app/lathe/machine/LatheState.h"
#include "app/projects/files/SafeJsonFile.h"
#include "app/projects/files/SafeNames.h"
#include "app/projects/library/ProjectManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace dorvilex::projects {

using Json = nlohmann::ordered_json;

namespace {

const QString kProjectSuffix = QStringLiteral(".cncproj");

struct ExampleProject {
    const char* asset;  // under the asset root
    const char* fileName;
    const char* folder;
};

const ExampleProject kExampleProjects[] = {
    {"example_projects/filettatura_m8_completo.cncproj", "Filettatura M8 Completa.cncproj", "VEXMOR/KWL 2AX"},
    {"example_projects/foratura_centro.cncproj", "Foratura Centro.cncproj", "VEXMOR/KWL 2AX"},
    {"example_projects/albero_contropunta.cncproj", "Albero a Gradini - Contropunta.cncproj",
     "VEXMOR/KWL 2AX"},
    {"example_projects/perno_fantina_mobile.cncproj", "Perno da Barra - Fantina Mobile.cncproj",
     "VEXMOR/KWL 2AX"},
};

struct DialectDemo {
    controllers::EngineDialect dialect;
    const char* tag;
    const char* asset;  // under the asset root
    const char* name;
};

const DialectDemo kDialectDemos[] = {
    {controllers::EngineDialect::siemens, "SINUMERIK", "gcode_examples/demo_siemens_lathe.mpf",
     "Demo SINUMERIK"},
    {controllers::EngineDialect::okuma, "OKUMA", "gcode_examples/demo_okuma_lathe.min", "Demo OKUMA OSP"},
    {controllers::EngineDialect::heidenhain, "HEIDENHAIN", "gcode_examples/demo_heidenhain_lathe.nc",
     "Demo HEIDENHAIN DIN PLUS"},
};

bool holdsProject(const QString& folder)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (it.next().endsWith(kProjectSuffix))
            return true;
    }
    return false;
}

QString seedKey(const QString& folder, const QString& tag)
{
    return QStringLiteral("demo_seed_lathe_") + folder + QLatin1Char('_') + tag;
}

}  // namespace

QStringList ProjectManager::listBrandFolders() const
{
    const QString root = fullProjectsRoot();
    QStringList out;
    for (const QString& name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (holdsProject(root + QLatin1Char('/') + name))
            out << name;
    }
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return lathe::brandFolderLess(a.toStdString(), b.toStdString());
    });
    return out;
}

void ProjectManager::seedExampleProjects() const
{
    for (const ExampleProject& row : kExampleProjects) {
        const auto folder = fullProjectsFolder(QString::fromUtf8(row.folder));
        const QString fileName = QString::fromUtf8(row.fileName);
        if (!folder)
            continue;
        const QString target = *folder + QLatin1Char('/') + fileName;
        if (QFileInfo::exists(target))
            continue;
        QString error;
        const auto text = readTextFile(m_assetRoot + QLatin1Char('/') + QString::fromUtf8(row.asset), &error);
        if (!text || !core::writeFileAtomic(target, QByteArray::fromStdString(*text), &error)) {
            m_services.debugLog("⚠️ Errore copia progetto esempio " + fileName.toStdString() + ": "
                                + error.toStdString());
            continue;
        }
        m_services.debugLog("📁 Progetto di esempio copiato: " + fileName.toStdString());
    }
}

void ProjectManager::migrateFullProjects() const
{
    const QString root = m_services.folders.documents + QStringLiteral("/cnc_full_projects");
    const QString source = root + QStringLiteral("/tornio_standard");
    if (!QFileInfo(source).isDir())
        return;
    const auto target = fullProjectsFolder(QStringLiteral("VEXMOR/KWL 2AX"));
    if (!target)
        return;
    QDir dir(source);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (!name.endsWith(kProjectSuffix))
            continue;
        const QString from = source + QLatin1Char('/') + name;
        const QString to = *target + QLatin1Char('/') + name;
        // The copy already in the target folder wins.
        const bool ok = QFileInfo::exists(to) ? QFile::remove(from) : QFile::rename(from, to);
        if (!ok) {
            m_services.debugLog("⚠️ migrazione progetti completi: " + from.toStdString());
            return;
        }
    }
    if (dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(root).rmdir(QStringLiteral("tornio_standard"));
    m_services.debugLog("📁 Progetti completi migrati: tornio_standard → VEXMOR/KWL 2AX");
}

void ProjectManager::deleteFullProjectsTagged(const QString& tag, const std::optional<QString>& folder) const
{
    const auto dir
        = folder ? fullProjectsFolder(folder, false) : std::optional<QString>(fullProjectsDirectory());
    if (!dir || !QFileInfo(*dir).isDir())
        return;
    const LatheProjectReading context = reading();
    for (const QString& name : QDir(*dir).entryList(QDir::Files | QDir::Hidden)) {
        if (!name.endsWith(kProjectSuffix))
            continue;
        const QString path = *dir + QLatin1Char('/') + name;
        const auto text = readTextFile(path);
        if (!text)
            continue;
        // Plainly decoded: a damaged file here is neither deleted nor moved aside.
        const Json json = Json::parse(*text, nullptr, false);
        if (json.is_discarded())
            continue;
        const auto project = LatheProject::fromJson(json, context);
        if (project && QString::fromStdString(project->description).startsWith(tag) && !QFile::remove(path)) {
            m_services.debugLog("⚠️ deleteFullProjectsTagged: " + path.toStdString());
            return;
        }
    }
}

void ProjectManager::seedDemoProjects(bool fiveAxes, const QString& folder) const
{
    const QString tag = fiveAxes ? QStringLiteral("5AX") : QStringLiteral("2AX");
    const QString key = seedKey(folder, tag);
    if (m_services.preferences.getInt(key) == kDemoSeedGeneration)
        return;
    if (!fullProjectsFolder(folder)) {
        m_services.debugLog("⚠️ demo tornio nei Progetti (" + folder.toStdString()
                            + "): cartella non valida");
        return;
    }
    deleteFullProjectsTagged(QStringLiteral("Dorvilex demo ") + tag, folder);
    deleteFullProjectsTagged(QStringLiteral("Dorvilex demo v"));
    for (const QString& old : {QStringLiteral("tornio_standard"), QStringLiteral("VEXMOR/KWL 2AX")}) {
        deleteFullProjectsTagged(QStringLiteral("Dorvilex demo v"), old);
        if (fiveAxes)
            deleteFullProjectsTagged(QStringLiteral("Dorvilex demo 5AX"), old);
    }
    // A machine of its own, never the simulator's: nothing of it is saved
    // as the lathe state, and the tool libraries stay as they are.
    lathe::LatheState demo(m_services.scheduler);
    demo.loadDemo(fiveAxes, false);
    if (saveDemoProject(*this, demo, fiveAxes, folder))
        m_services.preferences.setInt(key, kDemoSeedGeneration);
    else
        m_services.debugLog("⚠️ demo tornio nei Progetti (" + folder.toStdString()
                            + "): salvataggio non riuscito");
}

void ProjectManager::seedVexmorDemoProjects() const
{
    seedDemoProjects(true, QStringLiteral("VEXMOR/KWL 5AX"));
    seedDemoProjects(false, QStringLiteral("VEXMOR/KWL 2AX"));
}

void ProjectManager::seedDialectDemoProject(const std::optional<QString>& brandArg,
                                            const std::optional<QString>& controlArg) const
{
    const std::optional<QString> brand = brandArg ? brandArg : m_brand;
    const std::optional<QString> control = controlArg ? controlArg : m_control;
    if (!brand || !control || brand->isEmpty() || control->isEmpty())
        return;
    const QString folder = folderComponent(brand->toUpper()) + QLatin1Char('/') + folderComponent(*control);
    const controllers::EngineDialect dialect = controllers::controlEngineDialect(*brand, *control, false);
    if (dialect == controllers::EngineDialect::fanuc) {
        if (brand->toUpper() != QLatin1String("VEXMOR"))
            seedDemoProjects(m_ownModel == QLatin1String("KWL 5AX"), folder);
        return;
    }
    const auto row = std::find_if(std::begin(kDialectDemos), std::end(kDialectDemos),
                                  [dialect](const DialectDemo& d) { return d.dialect == dialect; });
    if (row == std::end(kDialectDemos))
        return;
    const QString tag = QString::fromLatin1(row->tag);
    const QString key = seedKey(folder, tag);
    if (m_services.preferences.getInt(key) == kDemoSeedGeneration)
        return;
    auto fail = [&](const std::string& why) {
        m_services.debugLog("⚠️ demo " + tag.toStdString() + " nei Progetti (" + folder.toStdString()
                            + "): " + why);
    };
    deleteFullProjectsTagged(QStringLiteral("Dorvilex demo ") + tag, folder);
    QString error;
    const auto text = readTextFile(m_assetRoot + QLatin1Char('/') + QString::fromLatin1(row->asset), &error);
    if (!text) {
        fail(error.toStdString());
        return;
    }
    lathe::LatheState demo(m_services.scheduler);
    demo.loadTwoAxisDemo(false);
    demo.setProgramText(1, *text);
    demo.setProgramText(2, std::string());
    const QString description = QStringLiteral("Dorvilex demo ") + tag + QStringLiteral(" v")
                                + QString::number(kDemoSeedGeneration);
    if (saveFullProject(description, demo, QString::fromUtf8(row->name), folder))
        m_services.preferences.setInt(key, kDemoSeedGeneration);
    else
        fail("salvataggio non riuscito");
}

bool saveDemoProject(const ProjectManager& manager, lathe::LatheState& state, bool fiveAxes,
                     const std::optional<QString>& folder)
{
    return manager.saveFullProject(QString::fromStdString(demoProjectDescription(fiveAxes)), state,
                                   fiveAxes ? QStringLiteral("Demo KWL 5AX") : QStringLiteral("Demo KWL 2AX"),
                                   folder);
}

}  // namespace dorvilex::projects
