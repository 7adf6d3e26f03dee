/*
 * Drives the measuring tool inside the viewer's page by script and formats its measures for the
 * clipboard and the status line. Commands go out through send() and change nothing locally; the
 * page answers with events, which onMeasureEvent() parses into the shared MeasureToolState. When
 * an event calls for it, refreshMeasurements() asks the page for its whole list and replaces the
 * stored one.
 */
#include "app/milling/view_sync/MillingMeasureTool.h"

#include "app/cnc/view_sync/ScriptText.h"
#include "app/milling/machine/MillingMachineEvents.h"
#include "app/milling/machine/MillingState.h"

namespace dorvilex::milling {

using Json = nlohmann::ordered_json;

// `mode` is also the word sent to the page and the key of its label, so it must match what the
// page's script expects. The size is fixed here and in the header: with fewer entries than 6, the
// rest would hold null pointers that the comparisons below read.
const std::array<MillingMeasureMode, 6> kMillingMeasureModes = {{
    {"distance", "fresa.measure_short_distance", "fresa.measure_mode_distance"},
    {"depth", "fresa.measure_short_depth", "fresa.measure_mode_depth"},
    {"diameter", "Ø", "fresa.measure_mode_diameter"},
    {"angle", "∠", "fresa.measure_mode_angle"},
    {"radius", "R", "fresa.measure_mode_radius"},
    {"tool", "T", "fresa.measure_mode_tool"},
}};

bool isMillingMeasureMode(std::string_view mode)
{
    for (const auto& m : kMillingMeasureModes)
        if (mode == m.mode)
            return true;
    return false;
}

std::string millingMeasureText(const Json& measure)
{
    if (!measure.is_object())
        return {};
    // An empty or non-text "text" falls through to the lines: {"text": "", "lines": ["L 10", "X
    // 5"]} gives "L 10  ·  X 5".
    if (const auto t = measure.find("text");
        t != measure.end() && t->is_string() && !t->get<std::string>().empty())
        return t->get<std::string>();
    const auto lines = measure.find("lines");
    if (lines == measure.end() || !lines->is_array())
        return {};
    std::string out;
    bool first = true;
    for (const Json& line : *lines) {
        // A flag rather than a test for empty output, so an empty first line still gets its
        // separator and the positions stay readable.
        if (!first)
            out += "  ·  ";
        first = false;
        // A line that is not text is written as JSON, 12.5 as "12.5"; the replace handler keeps
        // invalid UTF-8 from throwing.
        out += line.is_string() ? line.get<std::string>()
                                : line.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return out;
}

std::string millingMeasuresText(const std::vector<Json>& measures)
{
    std::string out;
    for (std::size_t k = 0; k < measures.size(); ++k) {
        // The break goes between measures, so there is none at the end; a measure without text
        // leaves an empty line, and three measures still give three lines.
        if (k)
            out.push_back('\n');
        out += millingMeasureText(measures[k]);
    }
    return out;
}

std::string millingMeasureStatus(const std::optional<std::string>& mode, int count,
                                 const std::function<std::string(std::string_view)>& translate)
{
    // Stays empty for no mode or an unknown one, giving " · 0" for a count of 0. Without a
    // translator the key itself is shown.
    std::string name;
    if (mode)
        for (const auto& m : kMillingMeasureModes)
            if (*mode == m.mode)
                name = translate ? translate(m.nameKey) : std::string(m.nameKey);
    return name + " · " + std::to_string(count);
}

bool isMeasureToggleKey(const MeasureKey& key)
{
    // Compares with the capital letter only, so the caller must convert the key to upper case
    // first.
    return key.key == U'M' && !key.ctrl && !key.alt && !key.meta && !key.textFieldFocused;
}

// The state, the measures and the viewer are kept by pointer or reference and not owned, so they
// must outlive this object.
MillingMeasureTool::MillingMeasureTool(const MillingState* state, MeasureToolState& measures,
                                       cnc::ViewerPort& viewer, Hooks hooks, core::LogSink log)
    : m_state(state), m_measures(measures), m_viewer(viewer), m_hooks(std::move(hooks)), m_log(std::move(log))
{
}

std::string MillingMeasureTool::tr(std::string_view key) const
{
    return m_hooks.translate ? m_hooks.translate(key) : std::string(key);
}

void MillingMeasureTool::send(const std::string& script)
{
    if (m_viewer.available())
        m_viewer.runJs(script);
}

void MillingMeasureTool::log(const std::string& line) const
{
    if (m_log)
        m_log(line);
    else
        core::debugLog(line);
}

Json MillingMeasureTool::measureLabels() const
{
    // Keyed by mode word first, then by the extra names the page's drawing uses; "L", "C" and "/X"
    // are the same in all languages.
    Json labels = Json::object();
    for (const auto& m : kMillingMeasureModes)
        labels[m.mode] = tr(m.nameKey);
    labels["depthShort"] = tr("fresa.measure_short_depth");
    labels["len"] = "L";
    labels["center"] = "C";
    labels["vsX"] = "/X";
    labels["collinear"] = tr("fresa.measure_js_collinear");
    labels["noTool"] = tr("fresa.measure_js_noTool");
    return labels;
}

void MillingMeasureTool::sendMeasureOptions()
{
    if (!m_viewer.available())
        return;
    // Read at each call, so a change of units reaches the page with the next options sent.
    const bool inch = m_state && m_state->unitSystem() == MillingUnitSystem::inch;
    // The labels are translations: JSON, so that no quote in a language ends the call.
    send(std::string("if(window.MillingMeasureTool) MillingMeasureTool.setOptions({units:'")
         + (inch ? "inch" : "mm")
         + "', labels:" + measureLabels().dump(-1, ' ', false, Json::error_handler_t::replace) + "})");
}

void MillingMeasureTool::setMeasureMode(const std::optional<std::string>& mode)
{
    if (!m_viewer.available())
        return;
    // Refused before the options are sent, so an unknown mode leaves the page untouched.
    if (mode && !isMillingMeasureMode(*mode))
        return;
    std::string script = "if(window.MillingMeasureTool) MillingMeasureTool.setMode(";
    if (mode) {
        // Sent ahead of the mode so that the page already has the units and labels when measuring
        // begins. Switching off needs neither and sends setMode(null).
        sendMeasureOptions();
        cnc::script::appendQuoted(script, *mode);
    } else {
        script += "null";
    }
    script += ")";
    send(script);
}

void MillingMeasureTool::toggle()
{
    // Looks at the mode in MeasureToolState, not at the last one requested, so toggling follows
    // what has been recorded there.
    setMeasureMode(m_measures.mode() ? std::nullopt : std::optional<std::string>("distance"));
}

void MillingMeasureTool::onMeasureEvent(const std::string& text)
{
    parseMillingMeasureEvent(text, m_measures, [this] { refreshMeasurements(); });
}

void MillingMeasureTool::refreshMeasurements()
{
    if (!m_viewer.available())
        return;
    std::weak_ptr<int> alive = m_alive;
    m_viewer.query(kReadAllScript, [this, alive](std::optional<std::string> answer) {
        // The answer comes later, so the tool may be gone or its screen hidden by then; `alive` is
        // tested first because the other test reads a member.
        if (alive.expired() || !answer || (m_hooks.isShown && !m_hooks.isShown()))
            return;
        Json list;
        try {
            list = Json::parse(*answer);
        } catch (const std::exception& e) {
            log(std::string("[Measure] elenco non leggibile: ") + e.what());
            return;
        }
        // A page without the tool answers null, which is no list and leaves the stored measures as
        // they are; an empty array does clear them.
        if (!list.is_array())
            return;
        std::vector<Json> measures;
        // Entries that are not objects are skipped: [{…}, 3, {…}] stores two measures.
        for (Json& m : list)
            if (m.is_object())
                measures.push_back(std::move(m));
        m_measures.setMeasurements(std::move(measures));
    });
}

void MillingMeasureTool::remove(int id)
{
    // The stored list is not edited here; it changes when the page's list is read again. The
    // window test makes the call do nothing on a page whose tool is not loaded.
    send("if(window.MillingMeasureTool) MillingMeasureTool.remove(" + std::to_string(id) + ")");
}

void MillingMeasureTool::frontView() { send("if(window.MillingMeasureTool) MillingMeasureTool.frontView()"); }

void MillingMeasureTool::clear() { send("if(window.MillingMeasureTool) MillingMeasureTool.clear()"); }

void MillingMeasureTool::undo() { send("if(window.MillingMeasureTool) MillingMeasureTool.undo()"); }

}  // namespace dorvilex::milling
