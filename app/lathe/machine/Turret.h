#pragma once

#include <array>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/base/ChangeNotifier.h"
#include "app/lathe/machine/LatheServices.h"
#include "app/lathe/machine/LatheTool.h"

namespace dorvilex::lathe {

// The tools of one channel, at most 99, numbered 1..99.
class Turret {
public:
    static constexpr int kMaxTools = 99;

    // The texts name the default tool of an empty turret.
    Turret() = default;
    explicit Turret(LatheText text) : m_text(std::move(text)) {}

    const std::vector<LatheTool>& tools() const { return m_tools; }
    int currentToolIndex() const { return m_currentToolIndex; }
    bool hasTools() const { return !m_tools.empty(); }
    // A tool of that number is mounted.
    bool holds(int number) const;
    // The tool of that number, or null; valid until the turret changes.
    const LatheTool* toolByNumber(int number) const;

    // Empty turret: a default roughing tool. A stale index snaps back to 0.
    LatheTool currentTool();
    // The current tool without copying (a cached default tool when empty);
    // valid until the turret changes. Used several times on every step.
    const LatheTool& currentToolRef()
    {
        if (m_currentToolIndex >= 0 && static_cast<std::size_t>(m_currentToolIndex) < m_tools.size())
            return m_tools[static_cast<std::size_t>(m_currentToolIndex)];
        if (m_tools.empty() && m_fallbackBuilt)
            return m_fallback;
        return emptyOrStaleTool();
    }
    int currentToolNumber();

    bool selectByNumber(int number);
    // Result: the number given to the tool, or -1 when the turret is full.
    int addTool(const LatheTool& tool);
    // An active copy of the tool at `position` (1..99), remounted in place of
    // the tool there (LatheTool::remountFrom). -1 when the position is outside
    // 1..99, or free while the turret is full. The current tool stays current.
    int installTool(int position, const LatheTool& tool);
    // Replaces the tool numbered `number` with `tool` under that number,
    // remounted from it. False when there is none.
    bool updateTool(int number, const LatheTool& tool);
    // False when no tool has that number. Another current tool stays current;
    // a removed current tool gives way to the next one, or to the last.
    bool removeTool(int number);
    void clear();

    nlohmann::ordered_json toJson() const;
    // Replaces the tools with the map's "tools", sorted, the first of each
    // number 1..99 kept; "currentToolIndex" outside the list is 0. A map
    // that is not an object changes nothing. A record that cannot be read
    // throws cnc::json::DecodeError after the tools before it were kept.
    void fromJson(const nlohmann::ordered_json& json);

private:
    const LatheTool& emptyOrStaleTool();
    int currentNumberOrNone() const;
    void sortKeepingCurrent(int currentNumber);

    std::vector<LatheTool> m_tools;
    int m_currentToolIndex = 0;
    LatheText m_text;
    LatheTool m_fallback;
    bool m_fallbackBuilt = false;
};

// Both turrets; active channel kept equal to the state's.
class ToolTable : public core::ChangeNotifier {
public:
    explicit ToolTable(const LatheServices& services)
        : m_services(&services), m_turrets{Turret(services.text), Turret(services.text)}
    {
    }

    bool library1Loaded = false;

    // The turret of channel 1 or 2.
    Turret& turret(int channel) { return m_turrets[channel == 2 ? 1 : 0]; }
    const Turret& turret(int channel) const { return m_turrets[channel == 2 ? 1 : 0]; }

    int activeChannel() const { return m_activeChannel; }
    void setActiveChannel(int channel) { m_activeChannel = channel == 2 ? 2 : 1; }

    Turret& activeTurret() { return turret(m_activeChannel); }
    int activeToolNumber() { return activeTurret().currentToolNumber(); }
    LatheTool currentTool() { return activeTurret().currentTool(); }
    bool hasTools() { return activeTurret().hasTools(); }

    // A tool chosen on channel 1 leaves a crash-report breadcrumb.
    bool selectTool(int channel, int number);
    // Turret 1 or 2: the tool of that number replaced (Turret::updateTool),
    // its library file written, the listeners notified. False, and nothing
    // written, when the turret holds no tool of that number.
    bool setTool(int channel, int number, const LatheTool& tool);
    // Turret 1 or 2: Turret::installTool / removeTool; on success the library
    // file is written and the listeners notified.
    int installTool(int channel, int position, const LatheTool& tool);
    int installTool1(int position, const LatheTool& tool) { return installTool(1, position, tool); }
    int installTool2(int position, const LatheTool& tool) { return installTool(2, position, tool); }
    bool removeTool(int channel, int number);
    bool removeTool1(int number) { return removeTool(1, number); }
    bool removeTool2(int number) { return removeTool(2, number); }
    // Writes the library file of turret 1 or 2; installed through the state.
    void setLibraryWriter(std::function<void(int turret)> writer) { m_libraryWriter = std::move(writer); }
    void changed() { notifyListeners(); }

    // Turret 1 only.
    nlohmann::ordered_json toJson() const { return turret(1).toJson(); }

private:
    const LatheServices* m_services;
    std::function<void(int)> m_libraryWriter;
    std::array<Turret, 2> m_turrets;
    int m_activeChannel = 1;
};

}  // namespace dorvilex::lathe
