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

// "tornio_3d_config/tool_library.json" and "tool_library_channel2.json" under the documents folder.
QString toolLibraryFile1(const core::Folders& folders);
QString toolLibraryFile2(const core::Folders& folders);

// Compact JSON, written atomically; false on any error.
bool writeToolLibrary1(const Turret& turret, const core::Folders& folders, const QDateTime& now);
bool writeToolLibrary2(const Turret& turret, const core::Folders& folders, const QDateTime& now);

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
    bool loadLibrary1();
    bool loadLibrary2();
    bool saveLibrary1();
    bool saveLibrary2();
    // The state writes the library of a turret after each change of its tools.
    void installWriter();

private:
    LatheState& m_state;
    core::Folders m_folders;
    core::Scheduler& m_clock;
};

}  // namespace dorvilex::lathe::workspace
