#pragma once

#include "app/cnc/view_sync/ViewerPort.h"
#include "app/core/base/Log.h"

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::milling {

class MillingState;
class MeasureToolState;

// One measuring mode of the toolbar, in toolbar order.
struct MillingMeasureMode {
    const char* mode;
    // Shown as it stands, or translated when it holds a dot.
    const char* shortLabel;
    const char* nameKey;
};
extern const std::array<MillingMeasureMode, 6> kMillingMeasureModes;

bool isMillingMeasureMode(std::string_view mode);
// What the clipboard gets of one measure: its "text" when that is a
// non-empty text, else its "lines" joined by "  ·  ", else "".
std::string millingMeasureText(const nlohmann::ordered_json& measure);
// Every measure's copy text, one a line.
std::string millingMeasuresText(const std::vector<nlohmann::ordered_json>& measures);
// The toolbar's status: the current mode's name (empty for none or an
// unknown mode), " · ", the count.
std::string millingMeasureStatus(const std::optional<std::string>& mode, int count,
                                 const std::function<std::string(std::string_view)>& translate);

// The keyboard shortcut: M without Ctrl, Alt or Meta (Shift is fine) while no
// text field has the focus toggles measuring.
struct MeasureKey {
    char32_t key = 0;  // upper-case letter
    bool ctrl = false, alt = false, meta = false;
    bool textFieldFocused = false;
};
bool isMeasureToggleKey(const MeasureKey& key);

// The workspace's side of the milling page's measuring tool: it switches the
// page's mode (the options first), passes the toolbar's commands and keeps
// MeasureToolState in step with the page's events and list. The mode shown
// comes only from the page. Without a viewer every call is dropped.
class MillingMeasureTool {
public:
    struct Hooks {
        // A translation without placeholders; unset gives the key.
        std::function<std::string(std::string_view key)> translate;
        // The screen is still shown (unset: always); a late list is dropped otherwise.
        std::function<bool()> isShown;
    };

    // `state` may be null (no machine: millimetres).
    MillingMeasureTool(const MillingState* state, MeasureToolState& measures, cnc::ViewerPort& viewer,
                       Hooks hooks = {}, core::LogSink log = {});

    // A mode of kMillingMeasureModes or none; any other text is refused.
    void setMeasureMode(const std::optional<std::string>& mode);
    // The caliper, the M key and the menu entry: "distance" when off, else off.
    void toggle();
    void sendMeasureOptions();
    nlohmann::ordered_json measureLabels() const;

    // The text of a "milling-action://measure/…" event.
    void onMeasureEvent(const std::string& text);
    void refreshMeasurements();

    void remove(int id);
    void frontView();
    void clear();
    void undo();

    static constexpr const char* kReadAllScript
        = "window.MillingMeasureTool ? MillingMeasureTool.getAll() : null";

private:
    std::string tr(std::string_view key) const;
    void send(const std::string& script);
    void log(const std::string& line) const;

    const MillingState* m_state;
    MeasureToolState& m_measures;
    cnc::ViewerPort& m_viewer;
    Hooks m_hooks;
    core::LogSink m_log;
    // Answers that arrive after this object went find it expired.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace dorvilex::milling
