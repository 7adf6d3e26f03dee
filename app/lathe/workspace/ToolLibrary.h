#pragma once

#include <QDateTime>
#include <QString>

#include "app/core/base/Folders.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/Turret.h"

namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::lathe::workspace {

// Turret 1: "tornio_3d_config/tool_library.json", turret 2:
// "tool_library_channel2.json", under the documents folder.
QString toolLibraryFile(const core::Folders& folders, int turret);

// The library of turret 1 or 2 as compact JSON, written atomically; false on any error.
bool writeToolLibrary(const Turret& tools, int turret, const core::Folders& folders, const QDateTime& now);

// A missing file leaves the turret as it is and answers true. A file whose
// "toolTable" map is there replaces the turret's tools. A file that does not
// decode is set aside as "<name>.corrotto-<time>" and answers false, so the
// next save does not silently replace the user's tools.
bool readToolLibraryFile(const QString& path, Turret& turret, const QDateTime& now);

// The library files of one lathe's two turrets.
class ToolLibraries {
public:
    ToolLibraries(LatheState& state, core::Folders folders, core::Scheduler& clock);

    // Turret 1 is read once per tool table (its loaded flag); turret 2 every time.
    bool loadLibrary(int turret);
    bool saveLibrary(int turret);
    // The state writes the library of a turret after each change of its tools.
    void installWriter();

private:
    LatheState& m_state;
    core::Folders m_folders;
    core::Scheduler& m_clock;
};

}  // namespace dorvilex::lathe::workspace
