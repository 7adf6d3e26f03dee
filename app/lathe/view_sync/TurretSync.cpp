// Both turrets on the 3D page: one call per slot, the geometry of the tools
// whose shape depends on their dimensions, and measured tool geometry.

#include <algorithm>
#include <cctype>
#include <iterator>

#include "app/cnc/view_sync/ScriptText.h"
#include "app/core/base/EnumTable.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/lathe/view_sync/LatheViewSync.h"
#include "app/lathe/view_sync/ToolNominals.h"
#include "app/lathe/view_sync/ViewSyncCaches.h"

namespace dorvilex::lathe {

using cnc::script::Call;
using cnc::script::Form;

namespace {

bool containsUpper(std::string_view text, std::string_view needle)
{
    const auto it = std::search(text.begin(), text.end(), needle.begin(), needle.end(), [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == b;
    });
    return it != text.end();
}

bool startsWithUpper(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && containsUpper(text.substr(0, prefix.size()), prefix);
}

double positiveOr(double value, double fallback) { return value > 0 ? value : fallback; }

// A function name with "2" for channel 2, in a small reused buffer.
class Name {
public:
    Name(std::string_view base, int channel) : m_text(base)
    {
        if (channel == 2)
            m_text.push_back('2');
    }
    operator std::string_view() const { return m_text; }

private:
    std::string m_text;
};

// The holder's family as the page's turret script names it, in the holder
// types' order: the front holders, the wedge and an empty station alike.
constexpr core::EnumName<HolderType> kHolderTags[] = {
    {HolderType::frontaleEsterno, "F"},
    {HolderType::frontaleEsternoL, "F"},
    {HolderType::frontaleInterno, "Frontale"},
    {HolderType::frontaleInternoMotorizzato, "FrontaleMotor"},
    {HolderType::cuneo, "F"},
    {HolderType::mandrinetto, "Live"},
    {HolderType::vuoto, "F"},
    {HolderType::esternoRadiale, "RAD"},
};
static_assert(core::rowsInEnumOrder(kHolderTags, &core::EnumName<HolderType>::value));
static_assert(std::size(kHolderTags) == kHolderTypeCount);

}  // namespace

std::string_view holderTag(HolderType type)
{
    return core::nameIn(kHolderTags, type, HolderType::frontaleEsterno);
}

std::string channelHolderKey(const LatheTool& tool, int channel)
{
    return tool.holderKey() + "@ch" + std::to_string(channel == 2 ? 2 : 1);
}

void LatheViewSync::syncTurret(int channel)
{
    if (!m_mounted)
        return;
    static const HolderCatalog kNoCatalog;
    const HolderCatalog& catalog = m_hooks.holderCatalog ? *m_hooks.holderCatalog : kNoCatalog;
    const auto& tools = m_state.toolTable.turret(channel).tools();
    const int slotCount = m_state.rig(channel).turretSize;
    const bool second = channel == 2;
    for (int slot = 1; slot <= slotCount; ++slot) {
        const auto it = std::find_if(tools.begin(), tools.end(),
                                     [slot](const LatheTool& t) { return t.toolNumber == slot; });
        if (it == tools.end()) {
            send(Call(buffer(), Form::guarded, Name("assignToolToSlot", channel))
                     .integer(slot)
                     .quoted("")
                     .quoted("Vuoto")
                     .end(true));
            continue;
        }
        const LatheTool& tool = *it;
        const HolderCatalogEntry* entry = holderCatalogLookup(catalog, tool.glbToolId);
        if (!entry)
            continue;
        const bool grooveWidth = tool.type == ToolType::grooving && tool.inscribedDiameter > 0;
        if (grooveWidth && m_hooks.forgetSilhouette)
            m_hooks.forgetSilhouette(channelHolderKey(tool, channel));
        std::string model;
        if (second) {
            const HolderCatalogEntry* twin = mirroredHolderEntry(catalog, *entry);
            model = (twin ? twin->nodeId : entry->nodeId) + "_CH2";
        } else {
            model = entry->nodeId;
        }
        Call assign(buffer(), Form::guarded, Name("assignToolToSlot", channel));
        assign.integer(slot)
            .quoted(model)
            .quoted(holderTag(tool.holderType))
            .plain(tool.sporgenza)
            .plain(entry->sporgenza);
        if (grooveWidth)
            assign.plain(tool.inscribedDiameter);
        send(assign.end(true));

        const std::string& node = entry->nodeId;
        const double D = positiveOr(tool.drillDiameter, entry->inscribedDiameter);
        const double M = positiveOr(tool.millingDiameter, entry->inscribedDiameter);
        const auto length = [&tool](double fallback) { return positiveOr(tool.cuttingLength, fallback); };
        const auto angle = [&tool](double fallback) { return positiveOr(tool.tipAngle, fallback); };
        const bool chamferMill = containsUpper(node, "FRESASMUSSI");
        if (tool.type == ToolType::drilling) {
            if (containsUpper(node, "CENTRINO"))
                send(Call(buffer(), Form::guarded, Name("setCentrinoGeometry", channel))
                         .integer(slot)
                         .plain(D)
                         .end(true));
            else
                send(Call(buffer(), Form::guarded, Name("setDrillGeometry", channel))
                         .integer(slot)
                         .plain(D)
                         .plain(length(40.0))
                         .plain(angle(118.0))
                         .end(true));
        }
        if (tool.type == ToolType::milling && chamferMill)
            send(Call(buffer(), Form::guarded, Name("setFresaSmussiGeometry", channel))
                     .integer(slot)
                     .plain(M)
                     .plain(length(15.0))
                     .plain(angle(90.0))
                     .end(true));
        if (containsUpper(tool.glbToolId, "FRESAPARAB")) {
            send(Call(buffer(), Form::guarded, Name("setParabolicGeometry", channel))
                     .integer(slot)
                     .plain(M)
                     .plain(tool.cuttingLength)
                     .plain(tool.noseRadius)
                     .plain(tool.segmentRadius)
                     .raw("4")
                     .end(true));
        } else if ((tool.type == ToolType::milling && !chamferMill) || tool.type == ToolType::torusMilling) {
            send(Call(buffer(), Form::guarded, Name("setMillGeometry", channel))
                     .integer(slot)
                     .plain(M)
                     .plain(length(40.0))
                     .boolean(tool.type == ToolType::torusMilling || tool.noseRadius > 0)
                     .end(true));
        }
        if (tool.type == ToolType::threadingInternal && containsUpper(node, "MASCHIO"))
            send(Call(buffer(), Form::guarded, Name("setTapGeometry", channel))
                     .integer(slot)
                     .plain(D)
                     .plain(length(16.0))
                     .end(true));
        if (tool.type == ToolType::boring && startsWithUpper(entry->id, "ALESATORE"))
            send(Call(buffer(), Form::guarded, Name("setReamerGeometry", channel))
                     .integer(slot)
                     .plain(D)
                     .plain(length(40.0))
                     .end(true));
        if (tool.type == ToolType::internalBoring && !second) {
            const double diameter
                = tool.holderType == HolderType::frontaleInternoMotorizzato ? tool.drillDiameter : 0.0;
            const double reach = tool.baseGeometryX + tool.offsetX;
            std::string line = "[Nonio→3D] T" + std::to_string(slot) + " Ø";
            cnc::script::appendPlain(line, diameter);
            line += " LX=";
            cnc::script::appendPlain(line, reach);
            line += " (" + tool.glbToolId + "@" + std::string(valueName(tool.holderType)) + ")";
            log(line);
            send(Call(buffer(), Form::guarded, "setBoringHeadVisual")
                     .integer(slot)
                     .fixed(diameter, 2)
                     .fixed(reach, 3)
                     .end());
        }
    }
    scheduleSync();
}

void LatheViewSync::syncAutoToolGeometry()
{
    const bool on = m_viewSettings ? m_viewSettings->autoToolGeometry : true;
    if (m_c->autoToolGeometry == on)
        return;
    const bool hadValue = m_c->autoToolGeometry.has_value();
    m_c->autoToolGeometry = on;
    if (!m_mounted || !hadValue)
        return;
    if (on)
        scheduleSync(0);
    else
        clearToolNominals(m_state, m_hooks.saveToolLibrary);
}

}  // namespace dorvilex::lathe
