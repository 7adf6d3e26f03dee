#include "app/lathe/machine/Turret.h"

#include <algorithm>

#include "app/lathe/machine/LatheAlarm.h"

namespace dorvilex::lathe {

const LatheTool& Turret::emptyOrStaleTool()
{
    if (m_tools.empty()) {
        if (!m_fallbackBuilt) {
            m_fallback = LatheTool::defaultRoughing(m_text);
            m_fallbackBuilt = true;
        }
        return m_fallback;
    }
    if (m_currentToolIndex < 0 || m_currentToolIndex >= static_cast<int>(m_tools.size()))
        m_currentToolIndex = 0;
    return m_tools[static_cast<std::size_t>(m_currentToolIndex)];
}

LatheTool Turret::currentTool()
{
    if (m_tools.empty())
        return LatheTool::defaultRoughing(m_text);
    return currentToolRef();
}

int Turret::currentToolNumber() { return m_tools.empty() ? 1 : currentToolRef().toolNumber; }

bool Turret::holds(int number) const
{
    return std::any_of(m_tools.begin(), m_tools.end(),
                       [number](const LatheTool& t) { return t.toolNumber == number; });
}

bool Turret::selectByNumber(int number)
{
    for (std::size_t i = 0; i < m_tools.size(); ++i) {
        if (m_tools[i].toolNumber == number) {
            m_currentToolIndex = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

int Turret::addTool(const LatheTool& tool)
{
    if (static_cast<int>(m_tools.size()) >= kMaxTools)
        return -1;
    auto used = [this](int n) {
        return std::any_of(m_tools.begin(), m_tools.end(),
                           [n](const LatheTool& t) { return t.toolNumber == n; });
    };
    int n = tool.toolNumber;
    if (n < 1 || n > kMaxTools || used(n)) {
        n = -1;
        for (int candidate = 1; candidate <= kMaxTools; ++candidate) {
            if (!used(candidate)) {
                n = candidate;
                break;
            }
        }
        if (n < 0)
            return -1;
    }
    LatheTool copy = tool;
    copy.toolNumber = n;
    copy.isActive = true;
    m_tools.push_back(std::move(copy));
    std::stable_sort(m_tools.begin(), m_tools.end(),
                     [](const LatheTool& a, const LatheTool& b) { return a.toolNumber < b.toolNumber; });
    return n;
}

int Turret::installTool(int position, const LatheTool& tool)
{
    if (position < 1 || position > kMaxTools || static_cast<int>(m_tools.size()) >= kMaxTools)
        return -1;
    LatheTool copy = tool;
    copy.toolNumber = position;
    copy.isActive = true;
    for (auto& t : m_tools) {
        if (t.toolNumber == position) {
            for (const auto& [key, offsets] : t.mountOffsets)
                copy.mountOffsets.try_emplace(key, offsets);
            t = std::move(copy);
            return position;
        }
    }
    m_tools.push_back(std::move(copy));
    std::stable_sort(m_tools.begin(), m_tools.end(),
                     [](const LatheTool& a, const LatheTool& b) { return a.toolNumber < b.toolNumber; });
    return position;
}

bool Turret::updateTool(int number, const LatheTool& tool)
{
    for (auto& t : m_tools) {
        if (t.toolNumber != number)
            continue;
        LatheTool copy = tool;
        copy.toolNumber = number;
        for (const auto& [key, offsets] : t.mountOffsets)
            copy.mountOffsets.try_emplace(key, offsets);
        t = std::move(copy);
        return true;
    }
    return false;
}

void Turret::clear()
{
    m_tools.clear();
    m_currentToolIndex = 0;
}

nlohmann::ordered_json Turret::toJson() const
{
    nlohmann::ordered_json tools = nlohmann::ordered_json::array();
    for (const auto& t : m_tools)
        tools.push_back(t.toJson());
    nlohmann::ordered_json j;
    j["tools"] = tools;
    j["currentToolIndex"] = m_currentToolIndex;
    return j;
}

void Turret::fromJson(const nlohmann::ordered_json& json)
{
    m_tools.clear();
    if (!json.is_object())
        return;
    if (auto it = json.find("tools"); it != json.end() && it->is_array()) {
        for (const auto& t : *it) {
            if (t.is_object())
                m_tools.push_back(LatheTool::fromJson(t, m_text));
        }
    }
    if (auto it = json.find("currentToolIndex"); it != json.end() && it->is_number_integer()) {
        const int v = it->get<int>();
        m_currentToolIndex = (v < 0 || v >= static_cast<int>(m_tools.size())) ? 0 : v;
    }
}

bool ToolTable::selectTool(int channel, int number)
{
    if (!turret(channel).selectByNumber(number))
        return false;
    if (channel != 2)
        m_services->breadcrumb("setup.tool");
    notifyListeners();
    return true;
}

bool ToolTable::setTool(int channel, int number, const LatheTool& tool)
{
    if (!turret(channel).updateTool(number, tool))
        return false;
    if (m_libraryWriter)
        m_libraryWriter(channel == 2 ? 2 : 1);
    notifyListeners();
    return true;
}

}  // namespace dorvilex::lathe
