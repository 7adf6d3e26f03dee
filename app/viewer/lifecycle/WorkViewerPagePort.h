#pragma once

#include "app/cnc/view_sync/ViewerPort.h"
#include "app/viewer/bridge/JsBatchQueue.h"

#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::viewer {

class WorkViewer;

// A page answer as a machine's code reads it: a string as it stands, arrays,
// objects, numbers and booleans as JSON text; none for nothing or null.
std::optional<std::string> pageAnswerText(const ScriptValue& value);

// A work screen's viewer as a machine's synchronisation sees it. The
// workspace sets the viewer while its 3D view is mounted and clears it (null)
// when the view goes; without one nothing is sent and queries answer none.
// Each machine adds what its head-up display shows.
class WorkViewerPagePort : public cnc::ViewerPort {
public:
    explicit WorkViewerPagePort(WorkViewer* viewer = nullptr) : m_viewer(viewer) {}
    void setViewer(WorkViewer* viewer) { m_viewer = viewer; }

    bool available() const override { return m_viewer != nullptr; }
    bool hasController() const override;
    bool pageReady() const override;
    void runJs(std::string_view script) override;
    void query(std::string_view script, QueryDone done) override;

protected:
    WorkViewer* viewer() const { return m_viewer; }

private:
    WorkViewer* m_viewer;
};

}  // namespace dorvilex::viewer
