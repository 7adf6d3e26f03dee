#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

#include "app/cnc/panel/ProgramEditors.h"
#include "app/lathe/panel/files/PanelMessage.h"

namespace dorvilex::core {
struct Folders;
}

namespace dorvilex::lathe {
class LatheState;
class ProgramRunner;
}  // namespace dorvilex::lathe

namespace dorvilex::lathe::panel {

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
ExportOutcome exportChannelProgram(const cnc::ProgramEditors& editors, int channel,
                                   const core::Folders& folders, std::int64_t nowMs);
// Both channels under the program number of channel 1 (else channel 2); an
// empty channel gives an empty file. Both empty: nothing written.
ExportOutcome exportBothChannelPrograms(const cnc::ProgramEditors& editors, const core::Folders& folders,
                                        std::int64_t nowMs);
// The toast of a share step that failed after the files were written.
PanelMessage exportFailedMessage();

// The text replaces the editor of the panel's channel whole (no channel
// split); none means the dialog was cancelled or the file unreadable.
PanelMessage importProgramText(const cnc::ProgramEditors& editors, int panelChannel,
                               const std::optional<QString>& text);

// Reads "<assetRoot>/gcode_examples/<file>", splits it at its channel
// markers and writes each non-empty part into its editor. With a lathe, the
// machine then takes the set-up the example brings (its bar and its tools),
// the editors' texts becoming its programs, so that the example runs on the
// lathe of any user; a run of the earlier programs is reset first.
PanelMessage loadExampleProgram(const cnc::ProgramEditors& editors, const QString& assetRoot,
                                const QString& file, LatheState* lathe, ProgramRunner* runner);

// The generated program of a work cycle replaces channel 1's editor text.
PanelMessage loadWorkCycleProgram(const cnc::ProgramEditors& editors, const QStringList& lines,
                                  const char* messageKey, const char* argumentName, const QString& argument,
                                  ui::Argb color);

}  // namespace dorvilex::lathe::panel
