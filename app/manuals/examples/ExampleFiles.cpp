#include "app/manuals/examples/ExampleFiles.h"

#include "app/core/base/Folders.h"
#include "app/viewer/server/AssetBundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dorvilex::manuals {

const ExampleMachineInfo& exampleMachineInfo(ExampleMachine machine)
{
    static const std::array<ExampleMachineInfo, 3> infos = {{
        {"Tornio", "lathe.step_examplesTitle", "lathe.step_examplesIntro"},
        {"Fresa", "fresa.cad_examplesTitle", "fresa.cad_examplesIntro"},
        {"Stampante", "stampante.examplesTitle", "stampante.examplesIntro"},
    }};
    return infos[static_cast<std::size_t>(machine)];
}

const std::array<ExampleFile, 9>& exampleFiles()
{
    using M = ExampleMachine;
    static const std::array<ExampleFile, 9> files = {{
        {"albero_sede_cuscinetto", M::lathe, "assets/examples/step/albero_sede_cuscinetto.step",
         "lathe.step_example_albero_title", "lathe.step_example_albero_desc"},
        {"boccola_gole_seeger", M::lathe, "assets/examples/step/boccola_gole_seeger.step",
         "lathe.step_example_boccola_title", "lathe.step_example_boccola_desc"},
        {"perno_fori_radiali_esagono", M::lathe, "assets/examples/step/perno_fori_radiali_esagono.step",
         "lathe.step_example_perno_title", "lathe.step_example_perno_desc"},
        {"piastra_forata", M::mill, "assets/examples/cnccad/piastra_forata.cnccad.json",
         "fresa.cad_example_piastra_title", "fresa.cad_example_piastra_desc"},
        {"tasca_con_isola", M::mill, "assets/examples/cnccad/tasca_con_isola.cnccad.json",
         "fresa.cad_example_tasca_title", "fresa.cad_example_tasca_desc"},
        {"scalino_spianatura", M::mill, "assets/examples/cnccad/scalino_spianatura.cnccad.json",
         "fresa.cad_example_scalino_title", "fresa.cad_example_scalino_desc"},
        {"staffa_a_l", M::printer, "assets/examples/stl/staffa_a_l.stl", "stampante.example_staffa_title",
         "stampante.example_staffa_desc"},
        {"vaso", M::printer, "assets/examples/stl/vaso.stl", "stampante.example_vaso_title",
         "stampante.example_vaso_desc"},
        {"ingranaggio", M::printer, "assets/examples/stl/ingranaggio.stl",
         "stampante.example_ingranaggio_title", "stampante.example_ingranaggio_desc"},
    }};
    return files;
}

std::vector<ExampleFile> exampleFilesOf(ExampleMachine machine)
{
    std::vector<ExampleFile> out;
    for (const ExampleFile& f : exampleFiles())
        if (f.machine == machine)
            out.push_back(f);
    return out;
}

QString ExampleFile::fileName() const { return QString::fromLatin1(assetPath).section(QLatin1Char('/'), -1); }

QString ExampleFile::targetFile() const
{
    return examplesRootDir() + QLatin1Char('/') + QLatin1String(exampleMachineInfo(machine).folder)
           + QLatin1Char('/') + fileName();
}

QString examplesRootDir() { return core::folders().documents + QStringLiteral("/Dorvilex/Esempi"); }

QString examplesFolderLabel(ExampleMachine machine)
{
    return QStringLiteral("Documenti/Dorvilex/Esempi/") + QLatin1String(exampleMachineInfo(machine).folder);
}

bool copyToDocuments(const ExampleFile& file, const viewer::AssetBundle& assets, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString target = file.targetFile();
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return fail(QStringLiteral("cannot create ") + QFileInfo(target).absolutePath());
    QString readError;
    const std::optional<QByteArray> bytes = assets.read(QLatin1String(file.assetPath), &readError);
    if (!bytes)
        return fail(readError.isEmpty() ? QStringLiteral("asset not found: ") + QLatin1String(file.assetPath)
                                        : readError);
    const QString tmp = target + QStringLiteral(".tmp");
    QFile out(tmp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(*bytes) != bytes->size()
        || !out.flush())
        return fail(QStringLiteral("cannot write ") + tmp + QStringLiteral(": ") + out.errorString());
    out.close();
    QFile::remove(target);
    if (!QFile::rename(tmp, target))
        return fail(QStringLiteral("cannot rename ") + tmp);
    return true;
}

std::optional<QString> ensureCopied(const ExampleFile& file, const viewer::AssetBundle& assets,
                                    QString* error)
{
    const QString target = file.targetFile();
    if (QFileInfo::exists(target) || copyToDocuments(file, assets, error))
        return target;
    return std::nullopt;
}

SeedOutcome seedExampleFiles(const viewer::AssetBundle& assets, std::optional<qint64> storedVersion)
{
    SeedOutcome outcome;
    bool allThere = true;
    for (const ExampleFile& f : exampleFiles())
        allThere = allThere && QFileInfo::exists(f.targetFile());
    if (allThere && storedVersion == kExampleSeedVersion)
        return outcome;
    // Only what is missing: a copy the user edited is theirs to keep.
    for (const ExampleFile& f : exampleFiles()) {
        if (QFileInfo::exists(f.targetFile()))
            continue;
        if (!copyToDocuments(f, assets, &outcome.error)) {
            outcome.ok = false;
            return outcome;
        }
        ++outcome.copied;
    }
    outcome.storeVersion = true;
    return outcome;
}

}  // namespace dorvilex::manuals
