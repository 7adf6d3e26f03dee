#include "app/manuals/tutorials/TutorialPlayerSession.h"

#include "app/manuals/tutorials/TutorialProgressStore.h"
#include "app/manuals/tutorials/TutorialsClient.h"

#include <cmath>

namespace dorvilex::manuals {

TutorialPlayerSession::TutorialPlayerSession(std::shared_ptr<const std::vector<Tutorial>> tutorials,
                                             int startIndex, TutorialPlayerPort& player,
                                             core::PreferencesStore& prefs, core::Scheduler& clock,
                                             TutorialsClient* reactions, std::function<void(int)> close)
    : m_tutorials(std::move(tutorials)),
      m_index(startIndex),
      m_player(player),
      m_prefs(prefs),
      m_clock(clock),
      m_reactions(reactions),
      m_close(std::move(close))
{
    m_videoId = current().youtubeId;
    syncCounts();
    m_player.load(current(), 0);
    m_saveTimer = core::ScopedTimer(m_clock, m_clock.repeating(kSaveEvery, [this] { saveProgress(); }));
}

TutorialPlayerSession::~TutorialPlayerSession()
{
    *m_alive = false;
    dispose();
}

void TutorialPlayerSession::syncCounts()
{
    m_likes = current().likesCount;
    m_reaction = current().userReaction;
}

void TutorialPlayerSession::onReady() { m_player.play(); }

void TutorialPlayerSession::saveProgress()
{
    const PlayerState s = m_player.state();
    const auto total = static_cast<std::int64_t>(std::trunc(s.duration));
    if (total > 0)
        saveTutorialProgress(m_prefs, m_videoId, static_cast<std::int64_t>(std::trunc(s.position)), total);
}

bool TutorialPlayerSession::onPlayerChanged(const PlayerState& state)
{
    bool rebuild = false;
    if (state.fullScreen != m_fullScreen) {
        m_fullScreen = state.fullScreen;
        rebuild = true;
    }
    if (state.playing && m_endHandled) {
        m_endHandled = false;
    } else if (state.ended && !m_endHandled) {
        m_endHandled = true;
        saveProgress();
        // After the listener returns, as a task of its own.
        m_next
            = core::ScopedTimer(m_clock, m_clock.singleShot(core::Milliseconds(0), [this] { playNext(); }));
    }
    return rebuild;
}

void TutorialPlayerSession::playNext()
{
    if (m_disposed)
        return;
    if (m_index + 1 < static_cast<int>(m_tutorials->size())) {
        ++m_index;
        syncCounts();
        m_videoId = current().youtubeId;
        m_player.load(current(), 0);
        if (onTutorialChanged)
            onTutorialChanged();
        return;
    }
    if (m_close)
        m_close(m_index);
}

bool TutorialPlayerSession::react(const QString& kind, std::function<void()> changed)
{
    if (m_busy)
        return true;
    if (!m_signedIn)
        return false;
    if (!m_reactions)
        return true;
    m_busy = true;
    m_reactions->sendTutorialReaction(
        current().id, kind,
        [this, alive = m_alive, changed = std::move(changed)](std::optional<TutorialReaction> answer) {
            if (!*alive)
                return;
            if (answer) {
                m_reaction = answer->userReaction;
                m_likes = answer->likesCount;
            }
            m_busy = false;
            if (changed)
                changed();
        });
    return true;
}

void TutorialPlayerSession::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_saveTimer.cancel();
    m_next.cancel();
    saveProgress();
}

}  // namespace dorvilex::manuals
