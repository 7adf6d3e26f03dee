#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace dorvilex::viewer {
class AssetBundle;
}

namespace dorvilex::manuals {

enum class ExampleMachine { lathe, mill, printer };

struct ExampleMachineInfo {
    const char* folder;  // under the examples folder: "Tornio", "Fresa", "Stampante"
    const char* titleKey;
    const char* introKey;
};
const ExampleMachineInfo& exampleMachineInfo(ExampleMachine machine);

// One of the nine example parts of the asset bundle.
struct ExampleFile {
    const char* id;
    ExampleMachine machine;
    const char* assetPath;  // "assets/examples/…"
    const char* titleKey;
    const char* descriptionKey;

    QString fileName() const;  // after the last "/" of the asset path
    // <examplesRootDir>/<machine folder>/<file name>
    QString targetFile() const;
};

// In the order of the gallery and of the copying.
const std::array<ExampleFile, 9>& exampleFiles();
std::vector<ExampleFile> exampleFilesOf(ExampleMachine machine);

// <Documents>/Dorvilex/Esempi
QString examplesRootDir();
// "Documenti/Dorvilex/Esempi/<folder>", as the gallery shows it in every language.
QString examplesFolderLabel(ExampleMachine machine);

// The asset's bytes written to the target through "<target>.tmp", flushed and
// renamed over it, so the target is only ever a whole file. False with
// `error` set on any failure.
bool copyToDocuments(const ExampleFile& file, const viewer::AssetBundle& assets, QString* error = nullptr);
// The target's path, copied first when it does not exist; an existing file
// (even one the user edited) is used as it is.
std::optional<QString> ensureCopied(const ExampleFile& file, const viewer::AssetBundle& assets,
                                    QString* error = nullptr);

inline constexpr char kExampleSeedVersionKey[] = "example_files_seed_v";
inline constexpr int kExampleSeedVersion = 1;

struct SeedOutcome {
    bool ok = true;
    int copied = 0;
    QString error;
    // All nine are in place: the caller stores kExampleSeedVersion.
    bool storeVersion = false;
};
// Copies the examples that are missing from the Documents folder, in table
// order; files already there are kept, edited or not. `storedVersion` is the
// preference's value (none without a store). Touches no preference itself, so
// it may run on a worker thread.
SeedOutcome seedExampleFiles(const viewer::AssetBundle& assets, std::optional<qint64> storedVersion);

}  // namespace dorvilex::manuals
