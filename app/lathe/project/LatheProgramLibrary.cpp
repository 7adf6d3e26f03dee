// The lathe's side of the program library: programs of the whole lathe
// state, and the built-in examples and brand demos written into it.
#include "app/core/services/Services.h"
#include "app/lathe/interpreter/ProgramLoading.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/LatheStateJson.h"
#include "app/lathe/project/LatheExamplePrograms.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "app/projects/files/SafeJsonFile.h"
#include "app/projects/files/SafeNames.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace dorvilex::lathe::project {

using Json = nlohmann::ordered_json;
using projects::childPath;
using projects::isInsideFolder;
using projects::isSafeName;
using projects::readTextFile;

namespace {

// Seeding looks for an existing program under this suffix.
const QString kProgramSuffix = QStringLiteral(".json");

// The stored name of an example asset: its file name without the extension.
QString exampleProgramName(const QString& file)
{
    // Only the last extension goes: "demo_okuma_lathe.min" becomes "demo_okuma_lathe", "a.b.nc"
    // would become "a.b", and a name without an extension stays whole.
    static const QRegularExpression lastExtension(QStringLiteral(R"(\.[A-Za-z0-9]+$)"));
    QString name = file;
    name.remove(lastExtension);
    return name;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<ExampleProgram>& latheExamplePrograms()
{
    // The file name also gives the stored program name. After renaming an asset, the next seeding
    // finds no program of the new name and imports it as a new one.
    static const std::vector<ExampleProgram> examples{
        {"Filettatura M8", "filettatura_m8.nc", "Filettatura esterna M8x1.25 con ciclo G76 su pezzo D8x105"},
        {"Foratura Ø15", "foratura1.nc",
         "Foratura con punta Ø15mm su pezzo Ø50x125mm - 4 passate fino a 55mm"},
        {"Sgrossatura Esterna", "sgrossatura_esterna.nc",
         "Sgrossatura esterna da Ø20 a Ø14 su pezzo L125mm - 3 passate"},
        {"Barenatura G71", "barenatura_g71.nc",
         "Barenatura interna con ciclo G71 (sgrossatura) + G70 (finitura) su pezzo Ø50x125mm"},
        {"Sgrossatura G02 G03", "sgrossatura_g02_g03.nc",
         "Sgrossatura con archi G02/G03 usando ciclo G71 + G42 su pezzo Ø47x50mm"},
        {"Sgrossatura Frontale G72", "sgrossatura_frontale_g72.nc",
         "Sgrossatura frontale con ciclo G72 su pezzo Ø80x60mm"},
        {"Gole Radiali G75", "gole_radiali_g75.nc", "Ciclo gole radiali G75 su pezzo Ø50x120mm"},
        {"Peck Assiale G74", "peck_assiale_g74.nc", "Ciclo foratura/scarico assiale G74 su pezzo Ø50x80mm"},
        {"Foratura Profonda G83", "foratura_profonda_g83.nc",
         "Ciclo foratura profonda G83 con scarico completo, punta Ø12mm"},
        {"Maschiatura G84", "maschiatura_g84.nc", "Ciclo maschiatura sincrona G84, maschio M8x1.25"},
        {"Sgrossatura Pattern G73", "sgrossatura_pattern_g73.nc",
         "Sgrossatura con pattern ripetuto G73 su pezzo pre-lavorato, 4 ripetizioni"},
    };
    return examples;
}

// Each brand text is both a folder name and the value compared with brand() during seeding, so its
// spelling and case must match exactly.
const std::vector<BrandDemoProgram>& brandDemoPrograms()
{
    static const std::vector<BrandDemoProgram> demos{
        {"SIEMENS", "demo_siemens_lathe.mpf"},
        {"FANUC", "demo_fanuc_lathe.nc"},
        {"OKUMA", "demo_okuma_lathe.min"},
        {"HEIDENHAIN", "demo_heidenhain_lathe.nc"},
    };
    return demos;
}

// Stores the JSON of the complete lathe state, while an imported example hands over its two
// channel texts alone.
bool LatheProjectManager::saveProgram(const QString& name, const LatheState& state) const
{
    return saveProgramData(name, toJson(state));
}

// Copies one example asset into a library folder as a program. It returns nothing: a refused name
// or an unreadable asset leaves the folder as it was, without a report to the caller. It does not
// look for an existing program itself; seedExamplePrograms does that before calling.
void LatheProjectManager::importExampleProgram(const QString& file, const QString& folder) const
{
    // Only our own assets are imported: one plain file name under gcode_examples.
    if (!isSafeName(file))
        return;
    const QString assetFolder = assetRoot() + QStringLiteral("/gcode_examples");
    const QString asset = assetFolder + QLatin1Char('/') + file;
    if (!isInsideFolder(assetFolder, asset))
        return;
    const std::optional<std::string> text = readTextFile(asset);
    if (!text)
        return;
    // An asset is one text for both channels, so it is split before storing.
    // LatheProject::fromJson reads the channel texts under these same two keys.
    const ChannelTexts channels = splitChannels(*text);
    writeProgram(folder, exampleProgramName(file),
                 Json{{"channel1Code", channels.channel1}, {"channel2Code", channels.channel2}});
}

// Gathers the stored names of all examples and demos, passes them to the legacy clean-up, then
// fills the standard folder and the brand folders with what is missing. Repeated calls are
// expected, so each step must tolerate work already done.
void LatheProjectManager::seedExamplePrograms() const
{
    QStringList seeded;
    for (const ExampleProgram& e : latheExamplePrograms())
        seeded << exampleProgramName(QString::fromUtf8(e.file));
    for (const BrandDemoProgram& demo : brandDemoPrograms())
        seeded << exampleProgramName(QString::fromLatin1(demo.file));
    // The clean-up gets the complete list, demos included, and runs before any folder is created
    // or filled here.
    removeLegacyFolders(seeded);
    const QString programs = programsRoot();
    const QString standard = programs + QLatin1Char('/') + standardFolder();
    // mkpath also succeeds when the folder already exists, so later runs pass this point. A
    // failure ends the seeding before the brand demos too.
    if (!QDir().mkpath(standard))
        return;
    // Seeding runs whenever the library is listed: it adds the examples that
    // are missing and never writes over one the user has saved again.
    const auto seed = [this](const QString& file, const QString& folder) {
        // The test is for the file on disk, under the name the import will use. Without a target
        // path the entry is skipped.
        const auto target = childPath(folder, exampleProgramName(file), kProgramSuffix);
        if (target && !QFileInfo::exists(*target))
            importExampleProgram(file, folder);
    };
    for (const ExampleProgram& e : latheExamplePrograms())
        seed(QString::fromUtf8(e.file), standard);
    for (const BrandDemoProgram& demo : brandDemoPrograms()) {
        const QString demoBrand = QString::fromLatin1(demo.brand);
        // A demo goes to its brand's folder, and also to the storage folder of the current control
        // when that brand is selected. With FANUC and a control set, the FANUC demo has two
        // targets and the other three brands one each.
        QStringList targets{programs + QLatin1Char('/') + demoBrand};
        if (brand() && *brand() == demoBrand && control())
            targets << programs + QLatin1Char('/') + storageKey();
        for (const QString& target : targets) {
            // A folder that cannot be made ends the whole seeding: later brands are left out,
            // programs already written stay.
            if (!QDir().mkpath(target))
                return;
            seed(QString::fromLatin1(demo.file), target);
        }
    }
}

}  // namespace dorvilex::lathe::project
