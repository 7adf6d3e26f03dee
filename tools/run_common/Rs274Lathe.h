// LinuxCNC's rs274 as the outside reader of our lathe programs: what it
// prints for a program.
#pragma once

#include "tools/run_common/Rs274.h"

#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace dorvilex::tools {

// The canonical calls `rs274` prints for `program` read as a lathe's (an ini
// of [RS274NGC] alone), run in a folder and a HOME of its own; none when it
// could not start there or did not end within a minute.
inline std::optional<std::string> rs274LatheOutput(const QString& rs274, const std::string& program)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return std::nullopt;
    const std::filesystem::path folder = dir.path().toStdString();
    std::ofstream(folder / "lathe.ini") << "[RS274NGC]\n";
    std::ofstream(folder / "part.ngc") << program;
    return rs274Output(rs274, dir.path(),
                       {QStringLiteral("-i"), QStringLiteral("lathe.ini"), QStringLiteral("-g"),
                        QString::fromStdString((folder / "part.ngc").string())});
}

}  // namespace dorvilex::tools
