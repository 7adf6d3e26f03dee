#include "app/viewer/bridge/ViewerSettings.h"

#include "app/core/base/EnumTable.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"

#include <exception>

namespace dorvilex::viewer {

namespace {

constexpr core::EnumName<RenderQualityLevel> kRenderQualityNames[]
    = {{RenderQualityLevel::automatic, "auto"},
       {RenderQualityLevel::high, "high"},
       {RenderQualityLevel::medium, "medium"},
       {RenderQualityLevel::low, "low"},
       {RenderQualityLevel::minimal, "minimal"}};
static_assert(core::rowsInEnumOrder(kRenderQualityNames, &core::EnumName<RenderQualityLevel>::value));

constexpr core::EnumName<MachineViewLevel> kMachineViewNames[] = {{MachineViewLevel::full, "full"},
                                                                  {MachineViewLevel::noCabin, "noCabin"},
                                                                  {MachineViewLevel::minimal, "minimal"},
                                                                  {MachineViewLevel::workpiece, "workpiece"}};
static_assert(core::rowsInEnumOrder(kMachineViewNames, &core::EnumName<MachineViewLevel>::value));

}  // namespace

QString valueName(RenderQualityLevel level)
{
    return QString::fromLatin1(core::nameIn(kRenderQualityNames, level, RenderQualityLevel::automatic));
}

QString valueName(MachineViewLevel level)
{
    return QString::fromLatin1(core::nameIn(kMachineViewNames, level, MachineViewLevel::full));
}

std::optional<RenderQualityLevel> renderQualityFromName(const QString& name)
{
    return core::valueNamed(kRenderQualityNames, name);
}

std::optional<MachineViewLevel> machineViewFromName(const QString& name)
{
    return core::valueNamed(kMachineViewNames, name);
}

bool isWeakMachine(const HardwareReport& report)
{
    if (report.warnings.contains(QStringLiteral("ram")))
        return true;
    if (report.memoryMb)
        return false;
    return report.cores.value_or(4) < 4;
}

RenderQualitySettings::RenderQualitySettings(core::PreferencesStore& store) : m_store(store) {}

void RenderQualitySettings::ensureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    try {
        const auto text = m_store.getString(QString::fromLatin1(kKey));
        m_level = text ? renderQualityFromName(*text).value_or(RenderQualityLevel::automatic)
                       : RenderQualityLevel::automatic;
        notifyListeners();
    } catch (const std::exception& e) {
        core::debugLog(std::string("RenderQualitySettings: errore nel caricamento: ") + e.what());
    }
}

void RenderQualitySettings::setLevel(RenderQualityLevel level)
{
    if (level == m_level)
        return;
    m_level = level;
    m_store.setString(QString::fromLatin1(kKey), valueName(level));
    notifyListeners();
}

QString RenderQualitySettings::queryParam(bool weakMachine) const
{
    RenderQualityLevel l = m_level;
    if (l == RenderQualityLevel::automatic && weakMachine)
        l = RenderQualityLevel::minimal;
    return QStringLiteral("quality=") + valueName(l);
}

QString RenderQualitySettings::jsCall() const
{
    return QStringLiteral("window.setRenderQuality && window.setRenderQuality('") + valueName(m_level)
           + QStringLiteral("')");
}

MachineViewSettings::MachineViewSettings(core::PreferencesStore& store, HardwareSource hardware)
    : m_store(store), m_hardware(std::move(hardware))
{
}

MachineViewLevel MachineViewSettings::defaultLevel() const
{
    const HardwareReport report = m_hardware ? m_hardware() : HardwareReport{};
    return report.ready && !report.warnings.isEmpty() ? MachineViewLevel::workpiece : MachineViewLevel::full;
}

void MachineViewSettings::ensureLoaded()
{
    if (m_loaded)
        return;
    try {
        const auto text = m_store.getString(QString::fromLatin1(kKey));
        m_userChosen = text.has_value();
        m_level = text ? machineViewFromName(*text).value_or(MachineViewLevel::full) : defaultLevel();
        m_loaded = true;
        notifyListeners();
    } catch (const std::exception& e) {
        m_loaded = true;
        core::debugLog(std::string("MachineViewSettings: errore nel caricamento: ") + e.what());
    }
}

void MachineViewSettings::setLevel(MachineViewLevel level)
{
    m_userChosen = true;
    const bool changed = level != m_level;
    m_level = level;
    m_store.setString(QString::fromLatin1(kKey), valueName(level));
    if (changed)
        notifyListeners();
}

void MachineViewSettings::refreshDefault()
{
    if (!m_loaded || m_userChosen)
        return;
    const MachineViewLevel d = defaultLevel();
    if (d == m_level)
        return;
    m_level = d;
    notifyListeners();
}

QString MachineViewSettings::jsCall() const
{
    return QStringLiteral("window.setMachineView && window.setMachineView('") + valueName(m_level)
           + QStringLiteral("')");
}

namespace {
HardwareSource& hardwareSlot()
{
    static HardwareSource source;
    return source;
}
}  // namespace

void setHardwareSource(HardwareSource source) { hardwareSlot() = std::move(source); }

ViewerSettings& viewerSettings(core::PreferencesStore& preferences)
{
    static HardwareSource reader = [] { return hardwareSlot() ? hardwareSlot()() : HardwareReport{}; };
    static RenderQualitySettings quality(preferences);
    static MachineViewSettings machineView(preferences, reader);
    static ViewerSettings settings{quality, machineView, reader};
    return settings;
}

}  // namespace dorvilex::viewer
