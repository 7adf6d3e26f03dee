/*
 * Drives the measuring script of the page in the viewer and keeps the program's picture of it.
 * Commands go out as JavaScript guarded by a test for window.MeasureTool, so a page without that
 * object ignores them. Answers come back as JSON text: parseLatheMeasureEvent puts mode and count
 * into the shared MeasureToolState, and a "measure" event also makes refreshMeasureList fetch the
 * whole list. Sending a command changes no state here; the stored mode follows once the page
 * reports it.
 */
#include "app/lathe/tool_measure/LatheMeasureTool.h"

#include <cmath>
#include <cstring>

#include "app/lathe/machine/LatheState.h"

namespace dorvilex::lathe {

// The first word of a row is what the page is sent and what isMeasureMode accepts. The second is
// either a text key or the label itself, told apart in measureShortLabel; the third is a text key.
// The array size must match the rows, since the loops would also visit empty ones.
const std::array<MeasureMode, 7> kMeasureModes = {{
    {"distance", "lathe.measure_short_distance", "lathe.measure_mode_distance"},
    {"diameter", "Ø", "lathe.measure_mode_diameter"},
    {"depth", "lathe.measure_short_depth", "lathe.measure_mode_depth"},
    {"angle", "∠", "lathe.measure_mode_angle"},
    {"radius", "R", "lathe.measure_mode_radius"},
    {"thread", "lathe.measure_short_thread", "lathe.measure_mode_thread"},
    {"tool", "T", "lathe.measure_mode_tool"},
}};

const std::array<MeasurePageLabel, 20> kMeasurePageLabels = {{
    {"dz", "lathe.measure_js_dz"},
    {"direct", "lathe.measure_js_direct"},
    {"len", "lathe.measure_js_len"},
    {"depthShort", "lathe.measure_js_depthShort"},
    {"width", "lathe.measure_js_width"},
    {"floor", "lathe.measure_js_floor"},
    {"ext", "lathe.measure_js_ext"},
    {"vsZ", "lathe.measure_js_vsZ"},
    {"center", "lathe.measure_js_center"},
    {"sweep", "lathe.measure_js_sweep"},
    {"notCylinder", "lathe.measure_js_notCylinder"},
    {"notGroove", "lathe.measure_js_notGroove"},
    {"collinear", "lathe.measure_js_collinear"},
    {"nominal", "lathe.measure_js_nominal"},
    {"pitch", "lathe.measure_js_pitch"},
    {"core", "lathe.measure_js_core"},
    {"internal", "lathe.measure_js_internal"},
    {"external", "lathe.measure_js_external"},
    {"notThread", "lathe.measure_js_notThread"},
    {"noTool", "lathe.measure_js_noTool"},
}};

// --- state ---------------------------------------------------------------------

void MeasureToolState::applyEvent(const nlohmann::ordered_json& event)
{
    // The event must be a JSON object, since value() throws on anything else;
    // parseLatheMeasureEvent checks that first. A "mode" event whose mode is missing, null or not
    // a string means measuring is off.
    if (event.value("type", std::string()) == "mode") {
        const auto mode = event.find("mode");
        m_mode = mode != event.end() && mode->is_string() ? std::optional(mode->get<std::string>())
                                                          : std::nullopt;
    }
    if (const auto count = event.find("count"); count != event.end() && count->is_number()) {
        const double n = count->get<double>();
        // The range is tested before the cast, and NaN fails too. 3.0 is stored as 3, while 2.5 or
        // -1 leaves the former count standing.
        if (std::isfinite(n) && n >= 0.0 && n <= kMaxCount && n == std::floor(n))
            m_count = static_cast<int>(n);
    }
    notifyListeners();
}

void MeasureToolState::setMeasurements(std::vector<nlohmann::ordered_json> list)
{
    m_measurements = std::move(list);
    notifyListeners();
}

// --- texts -----------------------------------------------------------------------

bool isMeasureMode(std::string_view mode)
{
    for (const MeasureMode& m : kMeasureModes)
        if (mode == m.mode)
            return true;
    return false;
}

std::string measureShortLabel(const MeasureMode& mode, const LatheText& text)
{
    // A dot marks a text key: "lathe.measure_short_depth" is looked up, "R" is returned as it
    // stands. A literal label must therefore contain no dot.
    return std::strchr(mode.shortLabel, '.') ? text(mode.shortLabel) : std::string(mode.shortLabel);
}

nlohmann::ordered_json measureLabels(const LatheText& text)
{
    nlohmann::ordered_json labels = nlohmann::ordered_json::object();
    for (const MeasureMode& m : kMeasureModes)
        labels[m.mode] = text(m.nameKey);
    // Mode names and page labels share one flat object, so a label named like a mode would replace
    // its text.
    for (const MeasurePageLabel& label : kMeasurePageLabels)
        labels[label.name] = text(label.key);
    return labels;
}

std::string measurementText(const nlohmann::ordered_json& measurement)
{
    // A "text" string wins over "lines", even when it is empty.
    if (const auto t = measurement.find("text"); t != measurement.end() && t->is_string())
        return t->get<std::string>();
    std::string out;
    if (const auto lines = measurement.find("lines"); lines != measurement.end() && lines->is_array()) {
        for (const auto& line : *lines) {
            if (!line.is_string())
                continue;
            // Entries that are not strings leave no gap: ["a", 5, "b"] gives a and b with one
            // separator.
            if (!out.empty())
                out += "  ·  ";
            out += line.get<std::string>();
        }
    }
    return out;
}

// --- the workspace's measuring -----------------------------------------------------

LatheMeasureTool::LatheMeasureTool(LatheState& state, MeasureToolState& measures, cnc::ViewerPort& viewer,
                                   LatheText text, core::LogSink log, Hooks hooks)
    : m_state(state),
      m_measures(measures),
      m_viewer(viewer),
      m_text(std::move(text)),
      m_log(std::move(log)),
      m_hooks(std::move(hooks))
{
}

void LatheMeasureTool::log(const std::string& line) const
{
    if (m_log)
        m_log(line);
    else
        core::debugLog(line);
}

void LatheMeasureTool::send(const std::string& script)
{
    // With no viewer available the script is dropped, not queued for later.
    if (m_viewer.available())
        m_viewer.runJs(script);
}

void LatheMeasureTool::setMeasureMode(const std::optional<std::string>& mode)
{
    // An empty mode switches measuring off; an unknown word is ignored and leaves the page as it
    // is.
    if (!m_viewer.available() || (mode && !isMeasureMode(*mode)))
        return;
    // The options go first, so the page has the current units, zero and labels when the mode
    // starts.
    if (mode)
        sendMeasureUnits();
    // The modes are plain words, so single quotes cannot be broken out of.
    send("if(window.MeasureTool) MeasureTool.setMode(" + (mode ? "'" + *mode + "'" : std::string("null"))
         + ")");
}

void LatheMeasureTool::toggle()
{
    // Whichever mode is on is switched off, not just distance.
    setMeasureMode(m_measures.mode() ? std::nullopt : std::optional<std::string>("distance"));
}

nlohmann::ordered_json LatheMeasureTool::measureOptions() const
{
    const int edit = m_hooks.activeChannel ? m_hooks.activeChannel() : 1;
    // Channel 2 counts only while the sub-spindle side holds a part. Editing channel 2 without one
    // measures as channel 1, with the Z zero of the state's active work offset.
    const int channel = edit == 2 && m_state.subSpindleSide().part() ? 2 : 1;
    const double g54Z
        = channel == 2 ? m_state.rig(2).workOffsets.active().offset.z : m_state.activeWorkOffset().offset.z;
    nlohmann::ordered_json o;
    o["diametral"] = m_state.xIsDiametral();
    o["units"] = m_state.unitSystem() == UnitSystem::inch ? "inch" : "mm";
    o["g54Z"] = g54Z;
    o["channel"] = channel;
    o["labels"] = measureLabels(m_text);
    return o;
}

void LatheMeasureTool::sendMeasureUnits()
{
    if (!m_viewer.available())
        return;
    send("if(window.MeasureTool) MeasureTool.setOptions(" + measureOptions().dump() + ")");
}

void LatheMeasureTool::onActiveChannelChanged()
{
    // With no mode on nothing needs sending, as setMeasureMode sends fresh options when one
    // starts.
    if (m_measures.mode())
        sendMeasureUnits();
}

void LatheMeasureTool::parseLatheMeasureEvent(std::string_view text)
{
    // The false turns exceptions off, so malformed text comes back as a discarded value.
    const auto event = nlohmann::ordered_json::parse(text, nullptr, false);
    if (event.is_discarded()) {
        log("[Measure] evento non leggibile: testo non JSON");
        return;
    }
    if (!event.is_object())
        return;
    m_measures.applyEvent(event);
    if (event.value("type", std::string()) == "measure")
        refreshMeasureList();
}

void LatheMeasureTool::refreshMeasureList()
{
    if (!m_viewer.available())
        return;
    // The answer may arrive after this object is gone. The callback holds only a weak reference,
    // and expired() must stay the first test, because closed() and everything after it use this.
    std::weak_ptr<int> alive = m_alive;
    m_viewer.query("window.MeasureTool ? MeasureTool.getAll() : null",
                   [this, alive](std::optional<std::string> answer) {
                       if (alive.expired() || closed() || !answer)
                           return;
                       const auto list = nlohmann::ordered_json::parse(*answer, nullptr, false);
                       if (list.is_discarded()) {
                           log("[Measure] elenco non leggibile: testo non JSON");
                           return;
                       }
                       // An answer that is no array, such as null from a page without the tool,
                       // keeps the former list; an empty array clears it.
                       if (!list.is_array())
                           return;
                       std::vector<nlohmann::ordered_json> items;
                       for (const auto& item : list)
                           if (item.is_object())
                               items.push_back(item);
                       m_measures.setMeasurements(std::move(items));
                   });
}

void LatheMeasureTool::remove(int index)
{
    // Only negative indexes are stopped here; the upper end is left to the page.
    if (index >= 0)
        send("if(window.MeasureTool) MeasureTool.remove(" + std::to_string(index) + ")");
}
void LatheMeasureTool::frontView() { send("if(window.MeasureTool) MeasureTool.frontView()"); }
// Neither clear nor undo touches the stored list, which is replaced when a later refresh is
// answered.
void LatheMeasureTool::clear() { send("if(window.MeasureTool) MeasureTool.clear()"); }
void LatheMeasureTool::undo() { send("if(window.MeasureTool) MeasureTool.undo()"); }

}  // namespace dorvilex::lathe
