#pragma once

#include "app/cad/records/DrawingRecovery.h"
#include "app/core/base/Scheduler.h"
#include "app/core/services/Services.h"

#include <optional>
#include <string>
#include <utility>

namespace dorvilex::cad {

// What the lathe and the milling editors' sessions keep alike around their
// store: the one-shot auto-save into the recovery copy, the recovery offer
// and leaving without saving. Each session adds its drawing and the rest.
template <typename Store>
class DrawingSession {
public:
    static constexpr core::Milliseconds autosaveDelay{3000};

    DrawingSession(const DrawingSession&) = delete;
    DrawingSession& operator=(const DrawingSession&) = delete;

    Store& store() { return m_store; }
    bool autosavePending() const { return m_autosave.isActive(); }

    // Leaving without a question, or after "discard": the copy goes.
    void leaveWithoutSaving()
    {
        // Cancelled first, so the copy deleted here is not written again.
        m_autosave.cancel();
        m_store.deleteRecovery();
    }

    // The copy to offer at start, when younger than 24 hours.
    std::optional<RecoveryAge> recoveryOffer() const
    {
        return cad::recoveryOffer(m_store, m_services.scheduler.now());
    }
    using RecoveryAnswer = cad::RecoveryAnswer;

protected:
    explicit DrawingSession(const core::Services& services) : m_services(services), m_store(services) {}
    ~DrawingSession() = default;

    void log(const std::string& line) const { m_services.debugLog(line); }
    // `write` runs once, `autosaveDelay` after the last call.
    template <typename Write>
    void restartAutosave(Write write)
    {
        m_autosave = core::ScopedTimer(m_services.scheduler,
                                       m_services.scheduler.singleShot(autosaveDelay, std::move(write)));
    }

    const core::Services& m_services;
    Store m_store;
    core::ScopedTimer m_autosave;
};

}  // namespace dorvilex::cad
