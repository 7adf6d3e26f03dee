#include "app/lathe/workspace/WorkspacePersistence.h"

#include "app/core/base/Log.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/LatheStatePersistence.h"

#include <nlohmann/json.hpp>

namespace dorvilex::lathe::workspace {
namespace {

using Json = nlohmann::ordered_json;

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

}  // namespace

std::string latheProgramKey(int controlId)
{
    return "lathe_program_ctl_" + std::to_string(controlId) + "_v1";
}

bool ControlProgramStorage::save(int controlId, const std::string& channel1, const std::string& channel2)
{
    try {
        Json j;
        j["ch1"] = channel1;
        j["ch2"] = channel2;
        m_prefs.setString(QString::fromStdString(latheProgramKey(controlId)),
                          QString::fromStdString(j.dump()));
        return true;
    } catch (const std::exception& e) {
        core::debugLog(std::string("ControlProgramStorage: salvataggio fallito: ") + e.what());
        return false;
    }
}

std::optional<std::pair<std::string, std::string>> ControlProgramStorage::read(int controlId) const
{
    const QString key = QString::fromStdString(latheProgramKey(controlId));
    try {
        if (!m_prefs.contains(key))
            return std::nullopt;
        Json j;
        if (const auto text = m_prefs.getString(key))
            j = Json::parse(text->toStdString());
        else if (const auto value = m_prefs.getJson(key))
            j = *value;
        if (!j.is_object())
            return std::nullopt;
        auto member = [&](const char* name) {
            const auto it = j.find(name);
            if (it == j.end() || it->is_null())
                return std::string();
            return it->get<std::string>();
        };
        return std::make_pair(member("ch1"), member("ch2"));
    } catch (const std::exception& e) {
        core::debugLog(std::string("ControlProgramStorage: lettura fallita: ") + e.what());
        return std::nullopt;
    }
}

std::string savedAgoText(std::int64_t elapsedUs, const LatheText& text)
{
    const std::int64_t minutes = elapsedUs / 60'000'000;
    if (minutes > 59)
        return text("lathe.ls_savedHoursAgo", {{"hours", std::to_string(elapsedUs / 3'600'000'000LL)}});
    if (minutes >= 1)
        return text("lathe.ls_savedMinutesAgo", {{"minutes", std::to_string(minutes)}});
    return text("lathe.ls_savedMomentsAgo");
}

WorkspacePersistence::WorkspacePersistence(LatheState& state, LatheStatePersistence& persistence,
                                           core::PreferencesStore& prefs, core::Scheduler& clock,
                                           std::optional<int> controlId, Editors editors, Hooks hooks)
    : m_state(state),
      m_persistence(persistence),
      m_prefs(prefs),
      m_clock(clock),
      m_controlId(controlId),
      m_editors(std::move(editors)),
      m_hooks(std::move(hooks))
{
}

WorkspacePersistence::~WorkspacePersistence() { m_clock.cancel(m_autosave); }

void WorkspacePersistence::copyEditorsToState()
{
    m_state.setProgramText(1, m_editors.text(1));
    m_state.setProgramText(2, m_editors.text(2));
}

void WorkspacePersistence::saveState(bool /*closing*/)
{
    if (m_closed)
        return;
    try {
        if (m_controlId) {
            ControlProgramStorage(m_prefs).save(*m_controlId, m_editors.text(1), m_editors.text(2));
            return;
        }
        if (!m_editors.text)
            return;
        copyEditorsToState();
        m_persistence.save(m_state);
    } catch (const std::exception& e) {
        core::debugLog(std::string("DesktopLatheScreen: Errore salvataggio stato: ") + e.what());
    }
}

void WorkspacePersistence::onProgramEdited()
{
    if (!open())
        return;
    copyEditorsToState();
    m_clock.cancel(m_autosave);
    m_autosave = m_clock.singleShot(kAutosaveDelay, [this] {
        m_autosave = 0;
        if (open())
            saveState();
    });
}

bool WorkspacePersistence::restoreSavedState()
{
    if (!m_persistence.hasSavedState()) {
        m_persistence.restore(m_state);  // logs that nothing is stored
        m_editors.set(m_state.programText(1), m_state.programText(2));
        saveState();
        return false;
    }
    const LatheRestoreResult result = m_persistence.restore(m_state);
    m_persistence.applyPreferredControl(m_state);
    if (!result.restored()) {
        // The damaged record is aside (or left in place with saves refused);
        // a save now would only write the editors' defaults, so none is made.
        if (open() && m_hooks.toast)
            m_hooks.toast(m_state.text()("lathe.ls_stateKeptAside"), core::Milliseconds(4000));
        return false;
    }
    if (open()) {
        m_editors.set(m_state.programText(1), m_state.programText(2));
        if (const auto last = m_persistence.lastSaveTime(); last && open() && m_hooks.toast) {
            const std::int64_t elapsedUs = last->msecsTo(m_clock.now()) * 1000;
            m_hooks.toast(m_state.text()("lathe.ls_stateRestored",
                                         {{"timeAgo", savedAgoText(elapsedUs, m_state.text())}}),
                          core::Milliseconds(2000));
        }
    }
    saveState();
    return true;
}

void WorkspacePersistence::loadControlPrograms(StartupProgram origin)
{
    if (!m_controlId)
        return;
    const auto stored = ControlProgramStorage(m_prefs).read(*m_controlId);
    if (!open() || !stored || (blank(stored->first) && blank(stored->second)))
        return;
    // A demo or wizard program loaded on the way in is not the user's work:
    // the programs stored for this control win over it, so the first
    // autosave does not replace them.
    const bool startupLoad = origin == StartupProgram::demo || origin == StartupProgram::wizard;
    if (!blank(m_editors.text(1)) && !startupLoad)
        return;
    m_editors.set(stored->first, stored->second);
    m_state.setProgramText(1, stored->first);
    m_state.setProgramText(2, stored->second);
}

void WorkspacePersistence::close()
{
    if (m_closed)
        return;
    m_clock.cancel(m_autosave);
    m_autosave = 0;
    saveState(true);
    m_closed = true;
}

}  // namespace dorvilex::lathe::workspace
