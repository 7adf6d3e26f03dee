// LinuxCNC's rs274 as an outside reader of our programs: running it in a
// folder of its own, and the numbers of the canonical calls it prints.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace dorvilex::tools {

// What `rs274` prints on its standard output when started with `arguments`
// in `folder`; none when it did not end within a minute.
inline std::optional<std::string> rs274Output(const QString& rs274, const QString& folder,
                                              const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // rs274 keeps its tool table in a memory map under $HOME ("~/.tool.mmap") and
    // truncates it at start: parallel runs sharing a home read each other's tools.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), folder);
    process.setProcessEnvironment(env);
    process.start(rs274, arguments);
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
