#include "app/viewer/server/MachineViewers.h"

#include <algorithm>

namespace dorvilex::viewer {

MachineViewers& MachineViewers::instance()
{
    static MachineViewers registry;
    return registry;
}

bool isActionSchemeName(const QString& name)
{
    if (name.isEmpty() || name.size() > 64 || !(name[0] >= QLatin1Char('a') && name[0] <= QLatin1Char('z')))
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
               || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+')
               || c == QLatin1Char('-') || c == QLatin1Char('.');
    });
}

bool MachineViewers::add(MachineViewer machine, QString* error)
{
    auto refuse = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("viewer di ") + machine.id + QStringLiteral(" non registrato: ") + why;
        return false;
    };
    if (m_sealed)
        return refuse(QStringLiteral("gli schemi sono già stati consegnati al motore web"));
    if (machine.id.isEmpty())
        return refuse(QStringLiteral("senza nome"));
    if (!isActionSchemeName(machine.actionScheme))
        return refuse(QStringLiteral("schema non valido \"") + machine.actionScheme + QLatin1Char('"'));
    for (const MachineViewer& m : m_machines) {
        if (m.id == machine.id)
            return refuse(QStringLiteral("già registrato"));
        if (m.actionScheme == machine.actionScheme)
            return refuse(QStringLiteral("schema già di ") + m.id);
    }
    m_machines.push_back(std::move(machine));
    return true;
}

const MachineViewer* MachineViewers::find(const QString& id) const
{
    for (const MachineViewer& m : m_machines)
        if (m.id == id)
            return &m;
    return nullptr;
}

std::vector<QString> MachineViewers::schemes() const
{
    std::vector<QString> out;
    out.reserve(m_machines.size());
    for (const MachineViewer& m : m_machines)
        out.push_back(m.actionScheme);
    return out;
}

}  // namespace dorvilex::viewer
