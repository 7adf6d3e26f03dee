#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QDateTime>
#include <QString>

#include "app/core/base/Folders.h"

namespace dorvilex::lathe::workspace {

// Outside text (a program name, a brand or control name) as one file or
// folder name: separators, reserved characters and control characters become
// "_", blanks and dots at the ends go, at most 120 characters; none when
// nothing usable is left ("", ".", "..").
std::optional<QString> safeNameComponent(const QString& text);
// folder + "/" + component when the result still lies inside folder; none otherwise.
std::optional<QString> pathUnder(const QString& folder, const QString& component);

// "cnc_programs/<brand>/<control>" (each a safe name) or "cnc_programs/tornio_standard"
// under the documents folder; none when a name is unusable.
std::optional<QString> programsDirectory(const core::Folders& folders, const std::string& brand,
                                         const std::string& control);

// One stored program: its name and creation time.
struct ProgramNameEntry {
    std::string name;
    QDateTime created;
};

// The ".json" programs of a directory with "name" and a readable "created",
// newest first; unreadable files are skipped.
std::vector<ProgramNameEntry> listProgramNames(const QString& directory);

// "O" + the lowest free number n >= 1, at least four digits. Taken are the
// numbers ("[Oo](\d{4,})") of every stored program's name, with or without
// "created", and of every ".json" file's own name, since saving under a name
// writes that file.
std::string nextProgramName(const QString& directory);

}  // namespace dorvilex::lathe::workspace
