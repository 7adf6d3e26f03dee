/*
 * Manages the tools of each turret and, in ToolTable, wraps those operations with notification and
 * library writing. Tools sit in a vector sorted by tool number, while the current tool is
 * remembered as an index into it. Any insertion or removal can shift that index, so the editing
 * methods note the current tool's number first and find it again afterwards. Failures are reported
 * by -1, false or a null pointer, and ToolTable then neither writes nor notifies.
 */
#include "app/lathe/machine/Turret.h"

#include <algorithm>

#include "app/cnc/store/RecordList.h"
#include "app/core/base/Log.h"
#include "app/lathe/machine/LatheAlarm.h"

#include <cstdint>

namespace dorvilex::lathe {

// Always yields a usable reference: the fallback for an empty turret, otherwise the current tool
// after an index outside the list has been put back to 0.
const LatheTool& Turret::emptyOrStaleTool()
{
    if (m_tools.empty()) {
        // Built on first need and kept as a member, so the returned reference does not point to a
        // temporary.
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

const LatheTool* Turret::toolByNumber(int number) const
{
    // The pointer leads into the vector: adding, removing, sorting or loading tools can invalidate
    // it or leave it on another tool.
    for (const LatheTool& t : m_tools)
        if (t.toolNumber == number)
            return &t;
    return nullptr;
}

bool Turret::selectByNumber(int number)
{
    for (std::size_t i = 0; i < m_tools.size(); ++i) {
        if (m_tools[i].toolNumber == number) {
            m_currentToolIndex = static_cast<int>(i);
            return true;
        }
    }
    // An unknown number leaves the current tool as it was.
    return false;
}

// Sorting moves tools under the index, so the current one is looked up again by number. A negative
// number means there was none to restore, and the index stays.
void Turret::sortKeepingCurrent(int currentNumber)
{
    std::stable_sort(m_tools.begin(), m_tools.end(),
                     [](const LatheTool& a, const LatheTool& b) { return a.toolNumber < b.toolNumber; });
    if (currentNumber >= 0)
        selectByNumber(currentNumber);
}

// Unlike emptyOrStaleTool this repairs nothing: an empty list or a stale index gives -1.
int Turret::currentNumberOrNone() const
{
    if (m_currentToolIndex >= 0 && static_cast<std::size_t>(m_currentToolIndex) < m_tools.size())
        return m_tools[static_cast<std::size_t>(m_currentToolIndex)].toolNumber;
    return -1;
}

int Turret::addTool(const LatheTool& tool)
{
    if (static_cast<int>(m_tools.size()) >= kMaxTools)
        return -1;
    int n = tool.toolNumber;
    // A number that is out of range or taken is replaced by the lowest free one: with 1, 2 and 4
    // held, a second tool 2 is stored as 3. Callers must use the returned number.
    if (n < 1 || n > kMaxTools || holds(n)) {
        n = -1;
        for (int candidate = 1; candidate <= kMaxTools; ++candidate) {
            if (!holds(candidate)) {
                n = candidate;
                break;
            }
        }
        if (n < 0)
            return -1;
    }
    // Read before the push: in an empty turret it gives -1, and index 0 then falls on the new
    // tool.
    const int current = currentNumberOrNone();
    LatheTool copy = tool;
    copy.toolNumber = n;
    copy.isActive = true;
    m_tools.push_back(std::move(copy));
    sortKeepingCurrent(current);
    return n;
}

int Turret::installTool(int position, const LatheTool& tool)
{
    if (position < 1 || position > kMaxTools)
        return -1;
    LatheTool copy = tool;
    copy.toolNumber = position;
    copy.isActive = true;
    for (auto& t : m_tools) {
        if (t.toolNumber == position) {
            // Replacing in place keeps order and index valid, so no sort is needed. remountFrom
            // receives the outgoing tool, so it must run before the assignment overwrites it.
            t = copy.remountFrom(t);
            return position;
        }
    }
    if (static_cast<int>(m_tools.size()) >= kMaxTools)
        return -1;
    // The current tool stays the same tool, not the same index.
    const int current = currentNumberOrNone();
    m_tools.push_back(std::move(copy));
    sortKeepingCurrent(current);
    return position;
}

bool Turret::updateTool(int number, const LatheTool& tool)
{
    for (auto& t : m_tools) {
        if (t.toolNumber != number)
            continue;
        LatheTool copy = tool;
        // The slot's number wins over the one in the record; otherwise an edit could create a
        // duplicate or break the sort order.
        copy.toolNumber = number;
        t = copy.remountFrom(t);
        return true;
    }
    return false;
}

bool Turret::removeTool(int number)
{
    const auto it = std::find_if(m_tools.begin(), m_tools.end(),
                                 [number](const LatheTool& t) { return t.toolNumber == number; });
    if (it == m_tools.end())
        return false;
    // With tools 1, 3, 5 and 3 current, removing 1 finds 3 again at index 0. Removing 3 itself
    // leaves index 1, which is now tool 5.
    const int current = currentNumberOrNone();
    m_tools.erase(it);
    if (m_tools.empty())
        return true;
    // Another tool stays current by its number; the removed current tool
    // gives way to the one now at its index, or to the last.
    if (current != number && current >= 0 && selectByNumber(current))
        return true;
    // Reached past the end when the last tool was current: removing 5 from 1, 3, 5 turns index 2
    // into 1, which is tool 3.
    if (m_currentToolIndex >= static_cast<int>(m_tools.size()))
        m_currentToolIndex = static_cast<int>(m_tools.size()) - 1;
    return true;
}

void Turret::clear()
{
    m_tools.clear();
    m_currentToolIndex = 0;
}

nlohmann::ordered_json Turret::toJson() const
{
    nlohmann::ordered_json j;
    j["tools"] = cnc::json::recordList(m_tools);
    // This is a position in the sorted list, not a tool number.
    j["currentToolIndex"] = m_currentToolIndex;
    return j;
}

void Turret::fromJson(const nlohmann::ordered_json& json)
{
    // Anything but an object leaves the turret untouched; an object without a tools array empties
    // it.
    if (!json.is_object())
        return;
    m_tools.clear();
    // Numbers outside 1..99 and repeated numbers cannot stand in a turret:
    // the first of each number is kept, in number order.
    auto settle = [this] {
        std::vector<LatheTool> kept;
        for (LatheTool& t : m_tools) {
            if (t.toolNumber < 1 || t.toolNumber > kMaxTools) {
                core::debugLog("⚠️ Turret: utensile scartato, numero fuori da 1-99: "
                               + std::to_string(t.toolNumber));
                continue;
            }
            if (std::any_of(kept.begin(), kept.end(),
                            [&t](const LatheTool& k) { return k.toolNumber == t.toolNumber; })) {
                core::debugLog("⚠️ Turret: utensile scartato, numero ripetuto: "
                               + std::to_string(t.toolNumber));
                continue;
            }
            kept.push_back(std::move(t));
        }
        std::stable_sort(kept.begin(), kept.end(),
                         [](const LatheTool& a, const LatheTool& b) { return a.toolNumber < b.toolNumber; });
        m_tools = std::move(kept);
    };
    if (auto it = json.find("tools"); it != json.end() && it->is_array()) {
        try {
            for (const auto& t : *it)
                m_tools.push_back(LatheTool::fromJson(t));
        } catch (...) {
            // A record that fails to load ends the reading. The tools read before it are kept,
            // filtered and sorted, and the index is made valid, so the turret is consistent when
            // the exception reaches the caller.
            settle();
            if (m_currentToolIndex < 0 || m_currentToolIndex >= static_cast<int>(m_tools.size()))
                m_currentToolIndex = 0;
            throw;
        }
    }
    // Must precede the index check, which compares against the number of tools that remain.
    settle();
    m_currentToolIndex = 0;
    if (auto it = json.find("currentToolIndex"); it != json.end() && it->is_number_integer()) {
        // Read as 64 bits so that a huge value fails the range check instead of wrapping into a
        // valid int.
        const auto v = it->get<std::int64_t>();
        if (v >= 0 && v < static_cast<std::int64_t>(m_tools.size()))
            m_currentToolIndex = static_cast<int>(v);
    }
}

bool ToolTable::selectTool(int channel, int number)
{
    if (!turret(channel).selectByNumber(number))
        return false;
    // Any channel but 2 leaves the breadcrumb. Selecting does not call the library writer, since
    // no tool record changes.
    if (channel != 2)
        m_services->breadcrumb("setup.tool");
    notifyListeners();
    return true;
}

int ToolTable::installTool(int channel, int position, const LatheTool& tool)
{
    const int result = turret(channel).installTool(position, tool);
    // installTool returns the position, at least 1, or -1 on failure.
    if (result > 0) {
        // The writer is optional and runs before the listeners are told, with the channel reduced
        // to 1 or 2.
        if (m_libraryWriter)
            m_libraryWriter(channel == 2 ? 2 : 1);
        notifyListeners();
    }
    return result;
}

bool ToolTable::removeTool(int channel, int number)
{
    if (!turret(channel).removeTool(number))
        return false;
    if (m_libraryWriter)
        m_libraryWriter(channel == 2 ? 2 : 1);
    notifyListeners();
    return true;
}

bool ToolTable::setTool(int channel, int number, const LatheTool& tool)
{
    // Changes only a tool that is already there; installTool also fills an empty position.
    if (!turret(channel).updateTool(number, tool))
        return false;
    if (m_libraryWriter)
        m_libraryWriter(channel == 2 ? 2 : 1);
    notifyListeners();
    return true;
}

}  // namespace dorvilex::lathe
