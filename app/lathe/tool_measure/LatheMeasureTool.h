#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/cnc/view_sync/ViewerPort.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Log.h"
#include "app/lathe/machine/LatheAlarm.h"

namespace dorvilex::lathe {
class LatheState;

// What the lathe page's measuring tool reports: its mode, the points picked
// so far and the finished measurements (objects as the page gives them).
class MeasureToolState : public core::ChangeNotifier {
public:
    const std::optional<std::string>& mode() const { return m_mode; }
    int pointCount() const { return m_count; }
    const std::vector<nlohmann::ordered_json>& measurements() const { return m_measurements; }

    // A page event: "type" "mode" sets the mode (a text, else none); a
    // "count" that is a whole number in 0..kMaxCount sets the point count.
    // Notifies.
    void applyEvent(const nlohmann::ordered_json& event);
    void setMeasurements(std::vector<nlohmann::ordered_json> list);

    static constexpr int kMaxCount = 100000;

private:
    std::optional<std::string> m_mode;
    int m_count = 0;
    std::vector<nlohmann::ordered_json> m_measurements;
};

// One measuring mode of the toolbar, in toolbar order.
struct MeasureMode {
    const char* mode;
    // Shown as it stands, or translated when it holds a dot.
    const char* shortLabel;
    const char* nameKey;
};
extern const std::array<MeasureMode, 7> kMeasureModes;
// The page's own texts: each name the page knows with its translation key.
struct MeasurePageLabel {
    const char* name;
    const char* key;
};
extern const std::array<MeasurePageLabel, 20> kMeasurePageLabels;

bool isMeasureMode(std::string_view mode);
// The short label of a mode as the toolbar shows it.
std::string measureShortLabel(const MeasureMode& mode, const LatheText& text);
// The page's "labels": each mode to its translated name, each page label name
// to its translation.
nlohmann::ordered_json measureLabels(const LatheText& text);
// What the clipboard gets of one measurement: its "text", else its "lines"
// joined by "  ·  ".
std::string measurementText(const nlohmann::ordered_json& measurement);

// The workspace's side of the measuring tool: it switches the page's mode,
// tells the page in which units, reference and language to show its values,
// passes the toolbar's commands and keeps MeasureToolState in step with the
// page's events. Without a viewer every command is dropped.
class LatheMeasureTool {
public:
    struct Hooks {
        // The screen has closed: late answers are dropped.
        std::function<bool()> closed;
        // The workspace's edit channel (1 or 2); unset counts as 1.
        std::function<int()> activeChannel;
    };

    LatheMeasureTool(LatheState& state, MeasureToolState& measures, cnc::ViewerPort& viewer, LatheText text,
                     core::LogSink log = {}, Hooks hooks = {});

    // A mode of kMeasureModes (the options go first) or none; other texts
    // are refused.
    void setMeasureMode(const std::optional<std::string>& mode);
    // The shell's measure entry: "distance" when no mode is on, else off.
    void toggle();
    void sendMeasureUnits();
    // The workspace switched its edit channel: a measuring page follows.
    void onActiveChannelChanged();
    // The options object sent by sendMeasureUnits.
    nlohmann::ordered_json measureOptions() const;

    // The page's measuring events (JSON text).
    void parseLatheMeasureEvent(std::string_view text);
    void refreshMeasureList();

    // The toolbar's commands.
    void remove(int index);
    void frontView();
    void clear();
    void undo();

private:
    bool closed() const { return m_hooks.closed && m_hooks.closed(); }
    void log(const std::string& line) const;
    void send(const std::string& script);

    LatheState& m_state;
    MeasureToolState& m_measures;
    cnc::ViewerPort& m_viewer;
    LatheText m_text;
    core::LogSink m_log;
    Hooks m_hooks;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace dorvilex::lathe
