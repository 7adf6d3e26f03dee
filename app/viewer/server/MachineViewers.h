#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace dorvilex::viewer {

// One page a machine's viewer serves on its loopback server.
struct MachinePage {
    QString pageAsset;  // "assets/web/lathe_3d_workscreen.html"
    QString modelAsset;  // served as "/model.glb"
    int preferredPort = 0;  // 0: any free port
    bool workScreen = false;  // probe route, recorded requests, debug lines
    bool toolModelRoute = false;  // "/punte_base.glb"
    bool cachedModel = false;  // Cache-Control, ETag and 304, ".css" as text/css
    bool logsModelServed = false;  // a debug line for each model served
    bool recordsServerErrors = false;  // a request that throws is recorded as failed
    QString logTag;  // "LatheViewer", ...
};

// A machine's card on the home showcase, in the current language.
struct ShowcaseCard {
    QString title;
    QString subtitle;
    QString modelLabel;
    std::vector<std::pair<QString, QString>> facts;
};

// How a work screen's 3D page follows the window's state.
struct PauseRules {
    bool sendsHidden = false;  // the page's pause call also says the window is hidden
    bool savesOnPause = true;  // the screen's work is saved when the application goes inactive or paused
    bool syncsEveryChange = false;  // every lifecycle change re-sends, not only a change of visibility
};

// What the viewer serves and routes for one machine: its work page, its home
// card and its action scheme. Each machine registers its own, so the viewer
// names none.
struct MachineViewer {
    QString id;  // "lathe"
    // The header entry the card's start button opens ("tornio").
    QString headerEntry;
    // The page's action URLs: "<scheme>://…". The web engine learns it at start.
    QString actionScheme;
    MachinePage work;
    MachinePage showcase;
    // The card's web view key before its generation ("vetrina-lathe"), its
    // log name and its name in a death report.
    QString showcaseKey;
    QString showcaseLogName;
    QString showcaseLabel;
    // The card in the language of `translate` (a text key to its text).
    std::function<ShowcaseCard(const std::function<QString(const QString&)>& translate)> card;
    PauseRules pause;
};

// The machines registered, in registration order (the showcase's order). The
// web engine takes its schemes only before its first profile exists, so the
// schemes are handed over once, at start, after every machine registered;
// from then on the registry refuses a machine.
class MachineViewers {
public:
    // The process's registry, filled by each machine's library at start.
    static MachineViewers& instance();

    // False with `error` set for an empty id, a duplicate id or scheme, a
    // scheme that is not a lowercase URL scheme, or a registry already handed over.
    bool add(MachineViewer machine, QString* error = nullptr);
    const std::deque<MachineViewer>& machines() const { return m_machines; }
    const MachineViewer* find(const QString& id) const;
    std::vector<QString> schemes() const;

    // The schemes went to the web engine: no machine may come after.
    void seal() { m_sealed = true; }
    bool sealed() const { return m_sealed; }

private:
    std::deque<MachineViewer> m_machines;  // stable addresses: profiles and viewers keep them
    bool m_sealed = false;
};

// A lowercase URL scheme: a letter, then letters, digits, '+', '-' or '.'.
bool isActionSchemeName(const QString& name);

}  // namespace dorvilex::viewer
