#pragma once

// The lathe pages' interface table (docs/LATHE_PAGE_INTERFACE.md) read into rows,
// shared by the static check and the check in a real web view.

#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

namespace dorvilex::viewer::testing {

struct PageFunctionRow {
    QString name;  // "setWorkpiece", "MeasureTool.getAll"
    QString form;  // guarded, short-circuit, bare, query, member, flag
    QString example;  // the script as the application sends it
    QString answer;  // none, string, boolean, array
    QString page;  // work, showcase, both
};

struct PageActionRow {
    QString name;  // "glb-ready", "tool"
    QString example;  // "lathe-action://tool/3"
};

struct PageInterfaceTable {
    std::vector<PageFunctionRow> functions;
    std::vector<PageActionRow> actions;
    QStringList otherPages;  // names the application calls on other pages

    bool onPage(const PageFunctionRow& r, const QString& page) const
    {
        return r.page == QLatin1String("both") || r.page == page;
    }
    bool hasFunction(const QString& name) const
    {
        for (const auto& r : functions)
            if (r.name == name)
                return true;
        return false;
    }
};

inline QString unquote(QString cell)
{
    cell = cell.trimmed();
    if (cell.size() >= 2 && cell.startsWith(QLatin1Char('`')) && cell.endsWith(QLatin1Char('`')))
        cell = cell.mid(1, cell.size() - 2);
    return cell;
}

inline QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

inline PageInterfaceTable readPageInterfaceTable(const QString& path)
{
    PageInterfaceTable table;
    enum class Section { none, functions, actions, other } section = Section::none;
    for (const QString& line : readText(path).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("## "))) {
            section = line.contains(QLatin1String("Page functions")) ? Section::functions
                      : line.contains(QLatin1String("Actions sent")) ? Section::actions
                      : line.contains(QLatin1String("other pages"))  ? Section::other
                                                                     : Section::none;
            continue;
        }
        if (section == Section::other) {
            // Every name in back-quotes of the closing list.
            const QStringList parts = line.split(QLatin1Char('`'));
            for (int i = 1; i < parts.size(); i += 2)
                table.otherPages << parts[i];
            continue;
        }
        if (!line.startsWith(QLatin1String("| `")))
            continue;
        QStringList cells = line.split(QLatin1Char('|'));
        cells.removeFirst();
        cells.removeLast();
        if (section == Section::functions && cells.size() == 6) {
            table.functions.push_back({unquote(cells[0]), cells[1].trimmed(), unquote(cells[2]),
                                       cells[3].trimmed(), cells[4].trimmed()});
        } else if (section == Section::actions && cells.size() == 3) {
            table.actions.push_back({unquote(cells[0]), unquote(cells[2])});
        }
    }
    return table;
}

}  // namespace dorvilex::viewer::testing
