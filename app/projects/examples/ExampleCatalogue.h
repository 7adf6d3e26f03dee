#pragma once

#include "app/cnc/types/CncTypes.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace dorvilex::projects {

// The asset folders whose programs are examples of a dialect on a machine
// kind; only "lathe" is the lathe, every other kind is the mill.
QStringList exampleProgramFolders(cnc::EngineDialect dialect, const QString& machineKind);

// Whether an asset key ("assets/gcode_examples/…") is an example program of
// that dialect and kind: it lies directly in one of its folders (exact case)
// and its name ends as the dialect's programs do (in any case).
bool isExampleProgramAsset(const QString& assetKey, cnc::EngineDialect dialect, const QString& machineKind);

// A program's title and short description, from its first header line
// (a Siemens "%_N_…_MPF" or an "O" number with its comment); without one,
// the file name without its ending and with "_" made blanks.
struct ProgramHeader {
    QString title;
    QString description;
};
ProgramHeader parseProgramHeader(const QString& text, const QString& fileName);

// One listed example: its asset key, title and description, and its text
// (empty when it could not be read).
struct ExampleProgram {
    QString assetPath;
    QString title;
    QString description;
    QString text;
};

// The examples of a dialect and kind under the asset root (the folder that
// holds "gcode_examples"), in the order of their keys. A file that cannot be
// read is listed with an empty text; a missing folder gives none.
std::vector<ExampleProgram> listExamplePrograms(const QString& assetRoot, cnc::EngineDialect dialect,
                                                const QString& machineKind);

// The first five lines of the trimmed text, then "\n..." when it has more.
QString examplePreview(const QString& text);

}  // namespace dorvilex::projects
