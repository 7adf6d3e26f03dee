// LinuxCNC's rs274 as the outside reader of our lathe programs: what it
// prints for a program, and the numbers of one of its canonical calls.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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
    QProcess process;
    process.setWorkingDirectory(dir.path());
    // rs274 keeps its tool table under $HOME: each run gets its own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    process.setProcessEnvironment(env);
    process.start(rs274, {QStringLiteral("-i"), QStringLiteral("lathe.ini"), QStringLiteral("-g"),
                          QString::fromStdString((folder / "part.ngc").string())});
    if (!process.waitForFinished(60000))
        return std::nullopt;
    return process.readAllStandardOutput().toStdString();
}

// The numbers between a canonical call's parentheses, in order:
// "STRAIGHT_FEED(1.0000, 0.0000, -2.5000, ...)" gives 1, 0, -2.5, ...
inline std::vector<double> rs274Arguments(const std::string& line)
{
    std::vector<double> out;
    std::istringstream in(line.substr(line.find('(') + 1));
    in.imbue(std::locale::classic());
    for (double v; in >> v;) {
        out.push_back(v);
        in.ignore(1);
    }
    return out;
}

}  // namespace dorvilex::tools
