#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

#include "app/lathe/panel_files/PanelMessage.h"

namespace dorvilex::core {
struct Folders;
}

namespace dorvilex::lathe {
class LatheState;
class ProgramRunner;
}  // namespace dorvilex::lathe

namespace dorvilex::lathe::panel {

// The workspace's two program editors as the panel reaches them: reads and
// replacements of the whole text of channel 1 or 2.
struct ProgramEditors {
    std::function<QString()> readProgram1;
    std::function<QString()> readProgram2;
    std::function<void(const QString&)> writeProgram1;
    std::function<void(const QString&)> writeProgram2;

    QString read(int channel) const;
    // Channel 1, or channel 2 for any other value.
    void write(int channel, const QString& text) const;
};

// What an export wrote, for the share step that follows: the files (full
// paths, empty when nothing was written) and the subject of the share.
struct ExportOutcome {
    QStringList files;
    QString shareSubjectKey;
    core::TrArgs shareSubjectArgs;
    // The toast once the share step is over (or right away when no file was written).
    PanelMessage message;
};

// One channel's editor text, unchanged, as base name + "_CH<n>.nc" in the
// Documents folder. An empty channel writes nothing and warns.
ExportOutcome exportChannelProgram(const ProgramEditors& editors, int channel, const core::Folders& folders,
                                   std::int64_t nowMs);
// Both channels under the program number of channel 1 (else channel 2); an
// empty channel gives an empty file. Both empty: nothing written.
ExportOutcome exportBothChannelPrograms(const ProgramEditors& editors, const core::Folders& folders,
                                        std::int64_t nowMs);
// The toast of a share step that failed after the files were written.
PanelMessage exportFailedMessage();

// A program file's bytes as text; none when they are not valid UTF-8.
std::optional<QString> decodeProgramFile(const QByteArray& bytes);
// The text replaces the editor of the panel's channel whole (no channel
// split); none means the dialog was cancelled or the file unreadable.
PanelMessage importProgramText(const ProgramEditors& editors, int panelChannel,
                               const std::optional<QString>& text);

// Reads "<assetRoot>/gcode_examples/<file>", splits it at its channel
// markers and writes each non-empty part into its editor. With a lathe, the
// machine then takes the set-up the example brings (its bar and its tools),
// the editors' texts becoming its programs, so that the example runs on the
// lathe of any user; a run of the earlier programs is reset first.
PanelMessage loadExampleProgram(const ProgramEditors& editors, const QString& assetRoot, const QString& file,
                                LatheState* lathe, ProgramRunner* runner);

// The generated program of a work cycle replaces channel 1's editor text.
PanelMessage loadWorkCycleProgram(const ProgramEditors& editors, const QStringList& lines,
                                  const char* messageKey, const char* argumentName, const QString& argument,
                                  shell::Argb color);

}  // namespace dorvilex::lathe::panel
