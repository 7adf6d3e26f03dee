#include "app/lathe/offsets/OffsetEntries.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "app/core/base/NumberText.h"
#include "app/lathe/machine/LatheState.h"

namespace dorvilex::lathe::offsets {

std::string numericEntryFilter(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
    }
    return std::string(text.substr(0, i));
}

std::string offsetText(double value) { return core::formatFixed(value, 3); }

std::string workOffsetKey(int channel, const std::string& offsetName, char axis)
{
    return (channel == 2 ? "CAN2_" : "") + offsetName + "_" + axis;
}

std::string toolOffsetKey(int channel, int position, const std::string& field)
{
    return (channel == 2 ? "C2_T" : "C1_T") + std::to_string(position) + "_" + field;
}

std::string toolPositionLabel(int position)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "T%02d", position);
    return buf;
}

std::string toolFieldName(ToolField field)
{
    // In the enum's order; a value beyond it (a corrupt one) names X.
    static constexpr const char* kNames[] = {"X", "Y", "Z", "TIP", "R"};
    static_assert(std::size(kNames) == std::size(kToolFields));
    const auto index = static_cast<std::size_t>(field);
    return kNames[index < std::size(kNames) ? index : 0];
}

std::string toolFieldText(const LatheTool* tool, ToolField field)
{
    if (field == ToolField::TIP)
        return tool ? std::to_string(static_cast<int>(tool->tip)) : "0";
    if (!tool)
        return offsetText(0.0);
    switch (field) {
    case ToolField::X:
        return offsetText(tool->offsetX + tool->baseGeometryX);
    case ToolField::Y:
        return offsetText(tool->offsetY);
    case ToolField::Z:
        return offsetText(tool->offsetZ + tool->baseGeometryZ);
    case ToolField::R:
        return offsetText(tool->noseRadius);
    case ToolField::TIP:
        break;
    }
    return offsetText(0.0);
}

LatheTool withToolField(const LatheTool& tool, ToolField field, double value)
{
    LatheTool copy = tool;
    switch (field) {
    case ToolField::X:
        copy.offsetX = value - tool.baseGeometryX;
        break;
    case ToolField::Y:
        copy.offsetY = value;
        break;
    case ToolField::Z:
        copy.offsetZ = value - tool.baseGeometryZ;
        break;
    case ToolField::TIP: {
        const double whole = std::trunc(value);
        if (whole >= 0.0 && whole <= 9.0)
            copy.tip = static_cast<TipDirection>(static_cast<int>(whole));
        break;
    }
    case ToolField::R:
        copy.noseRadius = value;
        break;
    }
    return copy;
}

const LatheTool* toolByNumber(const Turret& turret, int number)
{
    for (const LatheTool& t : turret.tools())
        if (t.toolNumber == number)
            return &t;
    return nullptr;
}

// --- operations on the machine model ---------------------------------------------

void selectWorkOffset(LatheState& state, int channel, int index)
{
    if (index < 0 || index >= WorkOffsetTable::kCount)
        return;
    state.rig(channel).workOffsets.setActiveIndex(index);
    state.notifyOrDefer();
}

void setWorkOffset(LatheState& state, int channel, int index, const Point3& offset)
{
    if (index < 0 || index >= WorkOffsetTable::kCount)
        return;
    state.rig(channel).workOffsets.setOffsetAt(index, offset);
    state.notifyOrDefer();
}

bool setTurretTool(LatheState& state, int channel, int number, const LatheTool& tool,
                   const std::function<void(int turret)>& saveLibrary)
{
    Turret& turret = state.toolTable.turret(channel);
    if (!toolByNumber(turret, number))
        return false;
    LatheTool copy = tool;
    // The mount memory of the tool's holder follows its new wear.
    copy.mountOffsets[copy.holderKey()] = {copy.offsetX, copy.offsetY, copy.offsetZ};
    turret.installTool(number, copy);
    if (saveLibrary)
        saveLibrary(channel == 2 ? 2 : 1);
    state.toolTable.changed();
    return true;
}

// --- the page's model ------------------------------------------------------------

OffsetsPageModel::OffsetsPageModel(LatheState& state, std::function<void(int turret)> saveLibrary)
    : m_state(state), m_saveLibrary(std::move(saveLibrary))
{
}

bool OffsetsPageModel::hasChannelChips() const
{
    return m_state.workholding().tailstockType() == TailstockType::subSpindle;
}

int OffsetsPageModel::shownWorkChannel() const { return hasChannelChips() ? m_workChannel : 1; }
int OffsetsPageModel::shownToolChannel() const { return hasChannelChips() ? m_toolChannel : 1; }

int OffsetsPageModel::turretSize(int channel) const { return m_state.rig(channel).turretSize; }

void OffsetsPageModel::initFields()
{
    m_workFields.clear();
    m_toolFields.clear();
    m_targets.clear();
    for (int channel : {1, 2}) {
        const auto& offsets = m_state.rig(channel).workOffsets.offsets();
        for (int i = 0; i < WorkOffsetTable::kCount; ++i) {
            const WorkOffset& o = offsets[static_cast<std::size_t>(i)];
            const double values[] = {o.offset.x, o.offset.y, o.offset.z};
            const char axes[] = {'X', 'Y', 'Z'};
            for (int a = 0; a < 3; ++a) {
                const std::string key = workOffsetKey(channel, o.name, axes[a]);
                m_workFields[key] = EntryField{offsetText(values[a]), false};
                m_targets[key] = Target{false, channel, i, axes[a], ToolField::X};
            }
        }
    }
    addToolFields(1);
    addToolFields(2);
}

void OffsetsPageModel::addToolFields(int channel)
{
    const Turret& turret = m_state.toolTable.turret(channel);
    for (int n = 1; n <= turretSize(channel); ++n) {
        const LatheTool* tool = toolByNumber(turret, n);
        for (ToolField f : kToolFields) {
            const std::string key = toolOffsetKey(channel, n, toolFieldName(f));
            if (m_toolFields.count(key))
                continue;
            m_toolFields[key] = EntryField{toolFieldText(tool, f), false};
            m_targets[key] = Target{true, channel, n, 'X', f};
        }
    }
}

const EntryField* OffsetsPageModel::field(const std::string& key) const
{
    if (auto it = m_workFields.find(key); it != m_workFields.end())
        return &it->second;
    if (auto it = m_toolFields.find(key); it != m_toolFields.end())
        return &it->second;
    return nullptr;
}

bool OffsetsPageModel::fieldEnabled(const std::string& key) const
{
    auto it = m_targets.find(key);
    if (it == m_targets.end())
        return false;
    if (!it->second.tool)
        return true;
    return toolByNumber(m_state.toolTable.turret(it->second.channel), it->second.index) != nullptr;
}

std::optional<std::string> OffsetsPageModel::storedText(const std::string& key) const
{
    auto it = m_targets.find(key);
    if (it == m_targets.end())
        return std::nullopt;
    const Target& t = it->second;
    if (t.tool)
        return toolFieldText(toolByNumber(m_state.toolTable.turret(t.channel), t.index), t.field);
    const Point3& p = m_state.rig(t.channel).workOffsets.offsets()[static_cast<std::size_t>(t.index)].offset;
    return offsetText(t.axis == 'X' ? p.x : t.axis == 'Y' ? p.y : p.z);
}

std::string OffsetsPageModel::edit(const std::string& key, const std::string& text)
{
    auto it = m_targets.find(key);
    if (it == m_targets.end() || !fieldEnabled(key))
        return field(key) ? field(key)->text : std::string();
    const std::string filtered = numericEntryFilter(text);
    EntryField& f = it->second.tool ? m_toolFields[key] : m_workFields[key];
    f.text = filtered;
    const Target target = it->second;
    commit(target, filtered);
    return filtered;
}

void OffsetsPageModel::commit(const Target& t, const std::string& text)
{
    const std::optional<double> value = core::parseDouble(text);
    if (!value || !std::isfinite(*value))
        return;
    if (t.tool) {
        const LatheTool* tool = toolByNumber(m_state.toolTable.turret(t.channel), t.index);
        if (!tool)
            return;
        const LatheTool copy = withToolField(*tool, t.field, *value);
        setTurretTool(m_state, t.channel, t.index, copy, m_saveLibrary);
    } else {
        Point3 v = m_state.rig(t.channel).workOffsets.offsets()[static_cast<std::size_t>(t.index)].offset;
        (t.axis == 'X' ? v.x : t.axis == 'Y' ? v.y : v.z) = *value;
        setWorkOffset(m_state, t.channel, t.index, v);
    }
    // Offsets typed here must outlive the session; the state coalesces saves.
    m_state.saving.scheduleSave();
}

void OffsetsPageModel::setFocused(const std::string& key, bool focused)
{
    if (auto it = m_workFields.find(key); it != m_workFields.end())
        it->second.focused = focused;
    if (auto it = m_toolFields.find(key); it != m_toolFields.end())
        it->second.focused = focused;
    if (!focused)
        finishEditing(key);
}

void OffsetsPageModel::finishEditing(const std::string& key)
{
    const auto stored = storedText(key);
    if (!stored)
        return;
    if (auto it = m_workFields.find(key); it != m_workFields.end())
        it->second.text = *stored;
    if (auto it = m_toolFields.find(key); it != m_toolFields.end())
        it->second.text = *stored;
}

void OffsetsPageModel::sync()
{
    addToolFields(1);
    addToolFields(2);
    for (auto* fields : {&m_workFields, &m_toolFields}) {
        for (auto& [key, f] : *fields) {
            if (f.focused)
                continue;
            if (const auto stored = storedText(key); stored && *stored != f.text)
                f.text = *stored;
        }
    }
}

void OffsetsPageModel::tapMcs()
{
    if (shownWorkChannel() == 1)
        m_state.config.setMcsDisplay(true);
}

void OffsetsPageModel::tapOffsetChip(int index)
{
    const int channel = shownWorkChannel();
    selectWorkOffset(m_state, channel, index);
    if (channel == 1)
        m_state.config.setMcsDisplay(false);
}

void OffsetsPageModel::zeroWorkOffset(int index)
{
    if (index < 0 || index >= WorkOffsetTable::kCount)
        return;
    const int channel = shownWorkChannel();
    setWorkOffset(m_state, channel, index, Point3{});
    const std::string& name
        = m_state.rig(channel).workOffsets.offsets()[static_cast<std::size_t>(index)].name;
    for (char axis : {'X', 'Y', 'Z'})
        m_workFields[workOffsetKey(channel, name, axis)].text = offsetText(0.0);
    m_state.saving.scheduleSave();
}

void OffsetsPageModel::resetToolOffsets(int position)
{
    const int channel = shownToolChannel();
    const LatheTool* tool = toolByNumber(m_state.toolTable.turret(channel), position);
    if (!tool)
        return;
    LatheTool copy = *tool;
    copy.offsetX = copy.offsetY = copy.offsetZ = 0.0;
    setTurretTool(m_state, channel, position, copy, m_saveLibrary);
    m_state.saving.scheduleSave();
}

}  // namespace dorvilex::lathe::offsets
