#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::printer {

// One saved printer program as listed.
struct SavedPrinterProgram {
    QString name;
    QString code;
    QDateTime modified;
    QString path;  // the file's full path
};

// A built-in demo: its name, its asset and the title line its G-code holds.
struct PrinterDemoProgram {
    QString name;
    QString asset;
    QString title;
};

// The two demos, in the order they are seeded.
const std::vector<PrinterDemoProgram>& printerDemoPrograms();
// True when the code holds the title line of one of the demos.
bool isPrinterDemoProgram(const QString& code);

// The file name of a program: letters, digits, space, "_", ".", "-" and
// à è é ì ò ù kept, every other character "_", runs of blanks one space,
// "programma" for nothing, then ".json". Two names that meet in one mapped
// form must not share a file, so a name the mapping changed gets a short
// fingerprint of its own text ("Pezzo#1" and "Pezzo?1" stay apart); a name
// already safe keeps its plain file name.
QString printerProgramFileName(const QString& name);

// The saved printer programs: one compact JSON file each in
// "Dorvilex/stampante/programmi" under the Documents folder. Every file is
// reached through printerProgramFileName and checked to lie in that folder.
class PrinterProgramStorage {
public:
    // Reads a demo's asset text; none when it cannot be read.
    using AssetReader = std::function<std::optional<QString>(const QString& asset)>;

    explicit PrinterProgramStorage(const core::Services& services, AssetReader assets = {});

    QString folder() const;
    // Newest first; a file that does not read or is not an object is skipped
    // and logged (one that is not JSON is also quarantined).
    std::vector<SavedPrinterProgram> list() const;
    // Replaces a program of the same name. Throws std::runtime_error with the
    // reason when the name has nothing in it or the file cannot be written.
    SavedPrinterProgram save(const QString& name, const QString& code) const;
    bool exists(const QString& name) const;
    // Deletes the listed program's file when it is there and lies in the
    // folder; false for a path outside it.
    bool remove(const SavedPrinterProgram& program) const;
    // Writes each demo that is missing, the first time only: once
    // "demo_seed_printer" holds 2, a demo the user deleted stays deleted,
    // and a program the user saved under a demo's name is never replaced.
    // Throws std::runtime_error when a demo cannot be read or written (the
    // marker is then left unset).
    void seedDemos() const;

private:
    std::optional<QString> pathFor(const QString& name) const;

    const core::Services& m_services;
    AssetReader m_assets;
};

}  // namespace dorvilex::printer
