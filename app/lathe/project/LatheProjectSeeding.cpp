// Keeping the lathe project library stocked: the example projects, the
// demo projects of the maker's lathes and of the dialect controls, the move
// out of the old flat folder, and the order of the brand folders.
#include "app/controllers/catalogue/ControlSupport.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/services/Services.h"
#include "app/lathe/interpreter/ProgramLoading.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "app/projects/files/SafeJsonFile.h"
#include "app/projects/files/SafeNames.h"

#include <algorithm>

namespace dorvilex::lathe::project {

namespace {

const projects::ExampleProjectFile kExampleProjects[] = {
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

}  // namespace

QStringList LatheProjectManager::listBrandFolders() const
{
    QStringList out = foldersHoldingProjects();
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return brandFolderLess(a.toStdString(), b.toStdString());
    });
    return out;
}

void LatheProjectManager::seedExampleProjects() const { copyExampleProjects(kExampleProjects); }

void LatheProjectManager::migrateFullProjects() const
{
    moveStandardProjects(QStringLiteral("VEXMOR/KWL 2AX"));
}

void LatheProjectManager::deleteFullProjectsTagged(const QString& tag,
                                                   const std::optional<QString>& folder) const
{
    deleteProjectsTagged(codec(), tag, folder);
}

void LatheProjectManager::seedDemoProjects(bool fiveAxes, const QString& folder) const
{
    const QString tag = fiveAxes ? QStringLiteral("5AX") : QStringLiteral("2AX");
    const QString key = projects::demoSeedKey(codec().machineId(), folder, tag);
    if (services().preferences.getInt(key) == kDemoSeedGeneration)
        return;
    if (!fullProjectsFolder(folder)) {
        services().debugLog("⚠️ demo tornio nei Progetti (" + folder.toStdString()
                            + "): cartella non valida");
        return;
    }
    deleteFullProjectsTagged(QStringLiteral("Dorvilex demo ") + tag, folder);
    deleteFullProjectsTagged(QStringLiteral("Dorvilex demo v"));
    for (const QString& old : {standardFolder(), QStringLiteral("VEXMOR/KWL 2AX")}) {
        deleteFullProjectsTagged(QStringLiteral("Dorvilex demo v"), old);
        if (fiveAxes)
            deleteFullProjectsTagged(QStringLiteral("Dorvilex demo 5AX"), old);
    }
    // A machine of its own, never the simulator's: nothing of it is saved
    // as the lathe state, and the tool libraries stay as they are.
    LatheState demo(services().scheduler);
    demo.loadDemo(fiveAxes, false);
    if (saveDemoProject(*this, demo, fiveAxes, folder))
        services().preferences.setInt(key, kDemoSeedGeneration);
    else
        services().debugLog("⚠️ demo tornio nei Progetti (" + folder.toStdString()
                            + "): salvataggio non riuscito");
}

void LatheProjectManager::seedVexmorDemoProjects() const
{
    seedDemoProjects(true, QStringLiteral("VEXMOR/KWL 5AX"));
    seedDemoProjects(false, QStringLiteral("VEXMOR/KWL 2AX"));
}

void LatheProjectManager::seedDialectDemoProject(const std::optional<QString>& brandArg,
                                                 const std::optional<QString>& controlArg) const
{
    const std::optional<QString> brand = brandArg ? brandArg : this->brand();
    const std::optional<QString> control = controlArg ? controlArg : this->control();
    if (!brand || !control || brand->isEmpty() || control->isEmpty())
        return;
    const QString folder = projects::folderComponent(brand->toUpper()) + QLatin1Char('/')
                           + projects::folderComponent(*control);
    const controllers::EngineDialect dialect = controllers::controlEngineDialect(*brand, *control, false);
    if (dialect == controllers::EngineDialect::fanuc) {
        if (brand->toUpper() != QLatin1String("VEXMOR"))
            seedDemoProjects(ownModel() == QLatin1String("KWL 5AX"), folder);
        return;
    }
    const auto row = std::find_if(std::begin(kDialectDemos), std::end(kDialectDemos),
                                  [dialect](const DialectDemo& d) { return d.dialect == dialect; });
    if (row == std::end(kDialectDemos))
        return;
    const QString tag = QString::fromLatin1(row->tag);
    const QString key = projects::demoSeedKey(codec().machineId(), folder, tag);
    if (services().preferences.getInt(key) == kDemoSeedGeneration)
        return;
    auto fail = [&](const std::string& why) {
        services().debugLog("⚠️ demo " + tag.toStdString() + " nei Progetti (" + folder.toStdString()
                            + "): " + why);
    };
    deleteFullProjectsTagged(QStringLiteral("Dorvilex demo ") + tag, folder);
    QString error;
    const auto text
        = projects::readTextFile(assetRoot() + QLatin1Char('/') + QString::fromLatin1(row->asset), &error);
    if (!text) {
        fail(error.toStdString());
        return;
    }
    LatheState demo(services().scheduler);
    demo.loadTwoAxisDemo(false);
    demo.setProgramText(1, *text);
    demo.setProgramText(2, std::string());
    const QString description = QStringLiteral("Dorvilex demo ") + tag + QStringLiteral(" v")
                                + QString::number(kDemoSeedGeneration);
    if (saveFullProject(description, demo, QString::fromUtf8(row->name), folder))
        services().preferences.setInt(key, kDemoSeedGeneration);
    else
        fail("salvataggio non riuscito");
}

bool saveDemoProject(const LatheProjectManager& manager, LatheState& state, bool fiveAxes,
                     const std::optional<QString>& folder)
{
    return manager.saveFullProject(QString::fromStdString(demoProjectDescription(fiveAxes)), state,
                                   fiveAxes ? QStringLiteral("Demo KWL 5AX") : QStringLiteral("Demo KWL 2AX"),
                                   folder);
}

}  // namespace dorvilex::lathe::project
