#include "app/milling/workspace/MillingWorkspace.h"

#include "app/controllers/catalogue/ControlSupport.h"
#include "app/core/base/Log.h"
#include "app/milling/dialect_engines/CreateMillingInterpreter.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/programs/DialectSniffer.h"
#include "app/milling/programs/MachineFolder.h"
#include "app/milling/programs/MillingProgramStorage.h"
#include "app/milling/programs/StartPrograms.h"
#include "app/milling/runner/MillingProgramRunner.h"
#include "app/milling/view_sync/MillingDemoFlow.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace dorvilex::milling {
namespace {

std::string trimmedCopy(std::string_view s)
{
    const std::size_t a = s.find_first_not_of(" \t\r\n\f\v");
    if (a == std::string_view::npos)
        return {};
    const std::size_t b = s.find_last_not_of(" \t\r\n\f\v");
    return std::string(s.substr(a, b - a + 1));
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

// --- sounds ------------------------------------------------------------------------

void MillingSoundSettings::load()
{
    if (m_loaded)
        return;
    m_enabled = m_prefs.getBool(QStringLiteral("fresa_sound_enabled")).value_or(true);
    m_volume = std::clamp(m_prefs.getDouble(QStringLiteral("fresa_master_volume")).value_or(0.7), 0.0, 1.0);
    m_loaded = true;
}

void MillingSoundSettings::setEnabled(bool on)
{
    m_enabled = on;
    if (listener)
        listener(m_enabled, m_volume);
    m_prefs.setBool(QStringLiteral("fresa_sound_enabled"), on);
}

void MillingSoundSettings::setVolume(double value)
{
    m_volume = std::clamp(value, 0.0, 1.0);
    if (listener)
        listener(m_enabled, m_volume);
    m_prefs.setDouble(QStringLiteral("fresa_master_volume"), m_volume);
}

// --- the workspace -------------------------------------------------------------------

MillingWorkspace::MillingWorkspace(core::PreferencesStore& prefs, core::Scheduler& clock, MillingState& state,
                                   MillingProgramRunner& runner, MillingWorkspaceSetup setup,
                                   MillingWorkspaceHooks hooks)
    : m_prefs(prefs),
      m_clock(clock),
      m_state(state),
      m_runner(runner),
      m_setup(std::move(setup)),
      m_hooks(std::move(hooks)),
      m_persistence(prefs, clock),
      m_sound(prefs)
{
}

MillingWorkspace::~MillingWorkspace() { close(); }

void MillingWorkspace::log(std::string_view line) const
{
    if (m_hooks.log)
        m_hooks.log(line);
    else
        core::debugLog(line);
}

void MillingWorkspace::refresh() const
{
    if (m_hooks.refresh && !m_closed)
        m_hooks.refresh();
}

void MillingWorkspace::toast(const char* key, core::Milliseconds duration, core::MessageKind kind) const
{
    if (m_hooks.toast)
        m_hooks.toast(key, duration, kind);
}

std::string MillingWorkspace::controlNameOf(std::string_view brand, std::string_view control)
{
    const std::string b = lower(trimmedCopy(brand));
    if (b.empty())
        return std::string(control);
    const std::string c = trimmedCopy(control);
    if (!lower(c).starts_with(b))
        return c;
    std::size_t i = b.size();
    while (i < c.size() && (std::isspace(static_cast<unsigned char>(c[i])) || c[i] == '-' || c[i] == '_'))
        ++i;
    return c.substr(i);
}

std::optional<MillingPreferredControl> MillingWorkspace::loadPreferredControl() const
{
    const QString key = QString::fromLatin1(kPreferredControlKey);
    if (!m_prefs.contains(key))
        return std::nullopt;
    std::optional<nlohmann::ordered_json> json;
    if (const auto text = m_prefs.getString(key))
        json = nlohmann::ordered_json::parse(text->toStdString(), nullptr, false);
    else
        json = m_prefs.getJson(key);
    if (!json || !json->is_object()) {
        log("MillingStatePersistence: errore caricamento preferenza — not an object");
        return std::nullopt;
    }
    const auto textOf = [&](const char* field) -> std::optional<std::string> {
        const auto it = json->find(field);
        if (it == json->end() || !it->is_string())
            return std::nullopt;
        return it->get<std::string>();
    };
    return MillingPreferredControl{textOf("controlName"), textOf("brandName")};
}

void MillingWorkspace::savePreferredControl(const std::string& brand, const std::string& controlName)
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["controlName"] = controlName;
    json["brandName"] = brand;
    m_prefs.setString(QString::fromLatin1(kPreferredControlKey), QString::fromStdString(json.dump()));
    log("MillingStatePersistence: preferenza controllo salvata — controlName=" + controlName
        + ", brandName=" + brand);
}

void MillingWorkspace::applyPreferredControl()
{
    const std::optional<MillingPreferredControl> preferred = loadPreferredControl();
    if (!preferred || (!preferred->brandName && !preferred->controlName))
        return;
    if (preferred->brandName)
        m_state.setBrandName(preferred->brandName);
    if (preferred->controlName) {
        MillingMachineConfig config = m_state.machineConfig();
        config.controlName = *preferred->controlName;
        m_state.placement().applyMachineConfig(config);
    }
    log("MobileMillingScreen: preferenza controllo applicata — " + preferred->brandName.value_or("null") + " "
        + preferred->controlName.value_or("null"));
}

void MillingWorkspace::applyControlSelection(const MillingControlSelection& selection)
{
    m_state.setBrandName(selection.brand);
    const std::string name = controlNameOf(selection.brand, selection.control);
    MillingMachineConfig config = m_state.machineConfig();
    config.controlName = name;
    m_state.placement().applyMachineConfig(config);
    savePreferredControl(selection.brand, name);
    log("MobileMillingScreen: controllo applicato — " + selection.brand + " " + name);
}

void MillingWorkspace::followControl()
{
    const std::string brand = m_state.brandName().value_or(std::string());
    const std::string control = m_state.machineConfig().controlName;
    if (brand == m_engineBrand && control == m_engineControl && m_initialised)
        return;
    // A running program keeps its engine; the next change after it swaps.
    if (m_runner.state() == cnc::ExecutionState::running)
        return;
    m_engineBrand = brand;
    m_engineControl = control;
    const cnc::EngineDialect dialect = controllers::controlEngineDialect(
        QString::fromStdString(brand), QString::fromStdString(control), true);
    m_dialect = dialect;
    if (m_runner.interpreter().dialect() == dialect)
        return;
    m_runner.setInterpreter(createMillingInterpreter(dialect));
    log(std::string("MobileMillingScreen: interprete ") + std::string(cnc::valueName(dialect)));
    if (m_hooks.engineChanged)
        m_hooks.engineChanged();
}

std::string MillingWorkspace::initialProgram(cnc::EngineDialect dialect) const
{
    if (dialect == cnc::EngineDialect::fanuc)
        return millingSampleProgram().toStdString();
    const MillingDemoProgram demo = millingDemoProgramFor(dialect);
    QFile file(m_setup.assetRoot + QLatin1Char('/') + QString::fromLatin1(demo.asset));
    if (!file.open(QIODevice::ReadOnly)) {
        log("⚠️ demo " + std::string(cnc::valueName(dialect))
            + " fresa non caricato: " + file.errorString().toStdString());
        return millingSampleProgram().toStdString();
    }
    return file.readAll().toStdString();
}

MillingDemoStore MillingWorkspace::demoStore() const
{
    MillingDemoStore store;
    MillingProgramStorage* storage = m_setup.storage;
    store.removeDemoPrograms = [storage](const std::string& tag, const std::string& folder) {
        storage->removeDemoPrograms(tag, folder);
    };
    store.save = [storage](const std::string& name, const std::string& code, const std::string& folder,
                           const nlohmann::ordered_json& state, const std::string& description) {
        return storage->save(name, code, folder, state, description);
    };
    store.readAsset = [root = m_setup.assetRoot](const std::string& asset,
                                                 std::string& error) -> std::optional<std::string> {
        QFile file(root + QLatin1Char('/') + QString::fromStdString(asset));
        if (!file.open(QIODevice::ReadOnly)) {
            error = file.errorString().toStdString();
            return std::nullopt;
        }
        return file.readAll().toStdString();
    };
    // The set-up a new machine gives the demo, not the user's.
    store.setupFor = [&clock = m_clock](const std::string& program) {
        MillingState fresh(clock);
        fresh.placement().resetSetup(program);
        return fresh.toJson();
    };
    store.translate = m_hooks.translate;
    return store;
}

void MillingWorkspace::initialise()
{
    if (m_initialised || m_closed)
        return;
    if (m_setup.storage)
        m_setup.storage->setFolderProvider(
            [this]() -> std::optional<std::string> { return millingMachineFolder(&m_state); });
    const MillingRestoreResult restore = m_persistence.restore(m_state);
    const bool restored = restore.restored();
    if (!restore.gridKeptAside.isEmpty())
        toast("fresa.mm_gridKeptAside", core::Milliseconds(6000), core::MessageKind::warning);
    std::string program = m_state.programCode();
    if (!m_setup.selection) {
        applyPreferredControl();
        followControl();
        if (!restored || program.empty())
            program = millingSampleProgram().toStdString();
    } else {
        applyControlSelection(*m_setup.selection);
        followControl();
        const bool keep = restored && !program.empty()
                          && sniffMillingDialect(QString::fromStdString(program)) == m_dialect;
        if (!keep) {
            program = initialProgram(m_dialect);
            if (m_dialect != cnc::EngineDialect::fanuc
                && isBuiltInDemoProgram(QString::fromStdString(program))) {
                m_state.placement().resetSetup(program);
                m_state.homeAxes();
            }
        }
        if (m_setup.storage)
            seedMillingDemoForControl(m_prefs, demoStore(), m_state.brandName().value_or(std::string()),
                                      m_state.machineConfig().controlName, m_dialect);
    }
    // The model's own copy, before the autosave listens: opening writes nothing.
    m_state.setProgramCode(program);
    if (m_hooks.showProgram)
        m_hooks.showProgram(program);
    m_state.placement().rememberAxes();
    m_sound.load();
    m_initialised = true;
    restoreRightPanelCollapsed();
    m_stateWatch = core::Subscription(m_state, [this] { onStateChanged(); });
    m_runnerWatch = core::Subscription(m_runner, [this] { refresh(); });
    m_blinkTimer = core::ScopedTimer(m_clock, m_clock.repeating(kBlinkPeriod, [this] { blink(); }));
    refresh();
}

void MillingWorkspace::onStateChanged()
{
    if (m_closed)
        return;
    m_autosave = core::ScopedTimer(m_clock, m_clock.singleShot(kAutosaveDelay, [this] { save(); }));
    followControl();
}

void MillingWorkspace::blink()
{
    const bool active
        = m_runner.state() == cnc::ExecutionState::running || !m_state.machineStatus().alarms().empty();
    const bool next = active ? !m_blinkOn : true;
    if (next == m_blinkOn)
        return;
    m_blinkOn = next;
    refresh();
}

void MillingWorkspace::save() { m_persistence.save(m_state); }

void MillingWorkspace::onApplicationInactive()
{
    if (m_initialised && !m_closed)
        save();
}

void MillingWorkspace::close()
{
    if (m_closed)
        return;
    const bool wasInitialised = m_initialised;
    m_closed = true;
    if (m_setup.storage)
        m_setup.storage->clearFolderProvider();
    m_autosave.cancel();
    m_stateWatch.reset();
    if (wasInitialised)
        save();
    m_blinkTimer.cancel();
    m_runnerWatch.reset();
}

// --- program actions -------------------------------------------------------------------

bool MillingWorkspace::loadProgram(std::string_view text)
{
    if (m_runner.state() == cnc::ExecutionState::running)
        return false;
    if (const char* key
        = wrongDialectKey(m_runner.interpreter().dialect(),
                          QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))) {
        const std::string message = m_hooks.translate ? m_hooks.translate(key) : std::string(key);
        m_state.machineStatus().raiseAlarm(MillingAlarm::error("PS0600", message));
        return false;
    }
    if (!m_runner.load(text))
        return false;
    log("📂 Programma caricato: " + std::to_string(m_runner.lines().size()) + " righe");
    return true;
}

bool MillingWorkspace::onProgramLoaded(const std::string& text)
{
    if (isBuiltInDemoProgram(QString::fromStdString(text))) {
        if (m_runner.state() == cnc::ExecutionState::running)
            m_runner.stop();
        if (m_hooks.showLoadedDemo)
            m_hooks.showLoadedDemo(text);
        return true;
    }
    if (m_hooks.showProgram)
        m_hooks.showProgram(text);
    m_state.setProgramCode(text);
    const bool running = m_runner.state() == cnc::ExecutionState::running;
    const bool loaded = loadProgram(text);
    if (loaded)
        toast("fresa.mm_programLoaded", core::Milliseconds(2000), core::MessageKind::success);
    else if (running)
        toast("fresa.mm_programBusy", core::Milliseconds(2000), core::MessageKind::warning);
    return loaded;
}

bool MillingWorkspace::loadEditorIntoMemory()
{
    const std::string text = m_hooks.editorText ? m_hooks.editorText() : m_state.programCode();
    if (trimmedCopy(text).empty()) {
        toast("fresa.mm_noProgramInEdit", core::Milliseconds(2000), core::MessageKind::warning);
        return false;
    }
    const bool running = m_runner.state() == cnc::ExecutionState::running;
    if (!loadProgram(text)) {
        // A refused program leaves the running one and its cuts alone.
        if (running)
            toast("fresa.mm_programBusy", core::Milliseconds(2000), core::MessageKind::warning);
        return false;
    }
    m_state.clearCuts();
    toast("fresa.mm_programInMemory", core::Milliseconds(1000), core::MessageKind::info);
    return true;
}

void MillingWorkspace::onProgramEdited()
{
    if (m_hooks.editorText)
        m_state.setProgramCode(m_hooks.editorText());
}

void MillingWorkspace::reset()
{
    if (m_hooks.machineReady && !m_hooks.machineReady("RESET"))
        return;
    const std::int64_t now = m_clock.monotonicMs();
    if (!m_lastResetMs || (now - *m_lastResetMs) / 1000 > kResetWindowS)
        m_resetPresses = 0;
    m_lastResetMs = now;
    ++m_resetPresses;
    m_runner.stop();
    m_state.machineStatus().clearAlarms();
    if (m_resetPresses == 1) {
        m_runner.referenceReturn();
    } else if (m_resetPresses == 2) {
        m_state.clearCuts();
        toast("fresa.mm_reset2", core::Milliseconds(1000), core::MessageKind::info);
    } else {
        m_resetPresses = 0;
        if (m_hooks.resetCamera)
            m_hooks.resetCamera();
        toast("fresa.mm_reset3", core::Milliseconds(1000), core::MessageKind::info);
    }
    refresh();
}

void MillingWorkspace::onEmergencyStop(bool latched)
{
    m_state.machineStatus().setEmergencyStop(latched);
    if (latched) {
        m_state.spindle().stop();
        m_state.coolant().allOff();
        if (m_runner.state() == cnc::ExecutionState::running)
            m_runner.stop();
        const std::string message = m_hooks.translate ? m_hooks.translate("fresa.mcr_estopAlarm")
                                                      : std::string("fresa.mcr_estopAlarm");
        m_state.machineStatus().raiseAlarm(MillingAlarm::error("ALM", message));
    } else {
        m_state.machineStatus().clearAlarms();
    }
    refresh();
}

// --- right panel and menu ------------------------------------------------------------------

void MillingWorkspace::setRightPanelCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    refresh();
    m_prefs.setBool(QString::fromLatin1(kPanelCollapsedKey), collapsed);
}

void MillingWorkspace::restoreRightPanelCollapsed()
{
    const bool stored = m_prefs.getBool(QString::fromLatin1(kPanelCollapsedKey)).value_or(false);
    if (m_closed || stored == m_collapsed)
        return;
    m_collapsed = stored;
    refresh();
}

void MillingWorkspace::endPanelDrag(double speed)
{
    if (m_dragDx > kFoldDragPx || speed > kFoldSpeedPxS)
        setRightPanelCollapsed(true);
    else if (m_dragDx < -kFoldDragPx || speed < -kFoldSpeedPxS)
        setRightPanelCollapsed(false);
    m_dragDx = 0.0;
}

void MillingWorkspace::onMenuEntry(const std::string& id)
{
    if (id == "measure") {
        const bool on = m_hooks.measuring && m_hooks.measuring();
        if (m_hooks.setMeasuring)
            m_hooks.setMeasuring(!on);
        refresh();
        return;
    }
    if (id == "back_to_dorvilex") {
        if (m_hooks.leave)
            m_hooks.leave();
        return;
    }
    if (id == "home_fresa") {
        m_setupPanel.reset();
        refresh();
        setRightPanelCollapsed(false);
        return;
    }
    if (!m_collapsed) {
        if (m_setupPanel == id)
            m_setupPanel.reset();
        else
            m_setupPanel = id;
        refresh();
        return;
    }
    m_setupPanel = id;
    refresh();
    setRightPanelCollapsed(false);
}

bool MillingWorkspace::menuEntrySelected(const std::string& id) const
{
    if (id == "measure")
        return m_hooks.measuring && m_hooks.measuring();
    return m_setupPanel == id;
}

}  // namespace dorvilex::milling
