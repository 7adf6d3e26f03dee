#pragma once

#include "app/core/base/Scheduler.h"
#include "app/manuals/tutorials/Tutorial.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::manuals {

class TutorialsClient;

// What the player shows now, as the player reports it.
struct PlayerState {
    bool playing = false;
    bool ended = false;
    bool fullScreen = false;
    double position = 0;  // seconds
    double duration = 0;  // seconds; 0 until the player knows it
};

// The player behind the screen: our page in a web view playing the backend's
// file, or the video host's embedded player in a real deployment.
class TutorialPlayerPort {
public:
    virtual ~TutorialPlayerPort() = default;
    virtual void load(const Tutorial& tutorial, int startSecond) = 0;
    virtual void play() = 0;
    virtual PlayerState state() const = 0;
};

// The player screen without its widgets: which tutorial plays, the progress
// saved every 3 s and at the end of each video, the advance to the next one
// (once per end, however often the player reports it), and the reactions.
class TutorialPlayerSession {
public:
    static constexpr core::Milliseconds kSaveEvery{3000};

    // `close` gets the index shown last. `reactions` may be null (no backend).
    TutorialPlayerSession(std::shared_ptr<const std::vector<Tutorial>> tutorials, int startIndex,
                          TutorialPlayerPort& player, core::PreferencesStore& prefs, core::Scheduler& clock,
                          TutorialsClient* reactions, std::function<void(int)> close);
    ~TutorialPlayerSession();
    TutorialPlayerSession(const TutorialPlayerSession&) = delete;
    TutorialPlayerSession& operator=(const TutorialPlayerSession&) = delete;

    void setSignedIn(bool signedIn) { m_signedIn = signedIn; }
    bool signedIn() const { return m_signedIn; }

    int index() const { return m_index; }
    const Tutorial& current() const { return (*m_tutorials)[static_cast<std::size_t>(m_index)]; }
    std::int64_t likes() const { return m_likes; }
    const std::optional<QString>& reaction() const { return m_reaction; }
    bool busy() const { return m_busy; }
    bool fullScreen() const { return m_fullScreen; }

    // The player is ready: it plays.
    void onReady();
    // Every change the player reports. True when the screen must rebuild
    // (full screen changed, or another tutorial is shown).
    bool onPlayerChanged(const PlayerState& state);
    void saveProgress();
    // "like" or "dislike". Returns false (and does nothing) when signed out:
    // the screen then asks the user to sign in.
    bool react(const QString& kind, std::function<void()> changed = {});
    // The last save; the timer stops first, so nothing saves afterwards.
    void dispose();

    std::function<void()> onTutorialChanged;

private:
    void playNext();
    void syncCounts();

    std::shared_ptr<const std::vector<Tutorial>> m_tutorials;
    int m_index;
    QString m_videoId;
    TutorialPlayerPort& m_player;
    core::PreferencesStore& m_prefs;
    core::Scheduler& m_clock;
    TutorialsClient* m_reactions;
    std::function<void(int)> m_close;
    core::ScopedTimer m_saveTimer;
    core::ScopedTimer m_next;
    bool m_endHandled = false;
    bool m_fullScreen = false;
    bool m_busy = false;
    bool m_signedIn = false;
    bool m_disposed = false;
    std::int64_t m_likes = 0;
    std::optional<QString> m_reaction;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace dorvilex::manuals
