#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::cnc {

// What a machine's 3D synchronisation needs of its page's viewer. The
// machine's workspace hands in an adapter of its viewer; tests hand in a fake
// that records every script (testsupport/RecordingViewer.h).
class ViewerPort {
public:
    virtual ~ViewerPort() = default;

    // The viewer state exists (the screen's viewer is mounted). Without it no
    // call is made; the synchronisation still updates most of its caches.
    virtual bool available() const = 0;
    // The web view and its controller exist; a script run before that is
    // dropped by the viewer.
    virtual bool hasController() const = 0;
    // The page has finished loading (the trace and the axis position wait for it).
    virtual bool pageReady() const = 0;

    // Queues one script on the page's batch queue, in call order.
    virtual void runJs(std::string_view script) = 0;

    // A query's answer: a string value as it stands, any other value as its
    // JSON text; none without a viewer, on failure or for null.
    using QueryDone = std::function<void(std::optional<std::string> answer)>;
    // Evaluates `script` after the scripts queued before it and answers once,
    // possibly later. A viewer that cannot answer answers none.
    virtual void query(std::string_view script, QueryDone done)
    {
        (void)script;
        done(std::nullopt);
    }

    // The values the viewer's head-up display shows.
    virtual void setSelectedTool(int number) = 0;
    virtual void setCoolantShown(bool on) = 0;
    virtual void setLiveToolShown(int rpm) = 0;
};

}  // namespace dorvilex::cnc
