#pragma once

#include "app/cad/records/DrawingRecovery.h"
#include "app/cad/records/DrawingSession.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe_cad/drawing/LatheDrawing.h"
#include "app/lathe_cad/store/LatheDrawingStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <string>

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::lathe_cad {

using cad::RecoveryAge;
using cad::recoveryAge;

// "lathe.cad_hoursAgo" from 60 minutes on, else "lathe.cad_minAgo".
QString drawingAgeLabel(const RecoveryAge& age, const core::Services& services);
// Today (also for a date in the future), yesterday, n days ago below a
// week, else day/month/year without leading zeros.
QString drawingDateLabel(const QDateTime& modifiedAt, const QDateTime& now, const core::Services& services);

// What the editor does with a drawing beyond editing it: the store, the
// 3 s auto-save into the recovery copy, the recovery offer, new drawings
// and leaving. The editor screen (and the editing tools of its controller)
// edit `drawing()` and call `markChanged` through its undo steps.
class LatheCadSession : public cad::DrawingSession<LatheDrawingStore> {
public:
    LatheCadSession(const core::Services& services, double rawDiameter, double rawLength);

    LatheDrawing& drawing() { return m_drawing; }
    const LatheDrawing& drawing() const { return m_drawing; }

    // Sets the changed flag and restarts the one-shot auto-save.
    void markChanged();
    // Writes the recovery copy when there is a change and something drawn.
    void autosave();

    // Saves under `id` (none: a new drawing) with the preview PNG; the
    // drawing's id and name follow, the change is cleared and the recovery
    // copy removed. The saved content comes back for the opener.
    core::Result<LatheRecoveryRecord> writeDrawing(const std::optional<std::string>& id,
                                                   const std::string& name,
                                                   const std::optional<QByteArray>& previewPng);
    // An undo step, then the stored drawing; false when it does not load.
    bool openDrawing(const std::string& id, const std::string& name);
    void loadSample();
    // After the user confirmed: the recovery copy goes, the drawing starts empty.
    void newDrawing();
    // Leaving: without a change or without elements nothing is asked and the
    // recovery copy goes; `discard` is the exit dialog's answer.
    bool mustAskBeforeLeaving() const;

    // Restore: the copy replaces the drawing (false when it does not read,
    // and the copy stays for next time). Decline: the copy goes. The screen
    // closed while asking: the copy stays.
    bool answerRecovery(RecoveryAnswer answer);

private:
    LatheDrawing m_drawing;
};

}  // namespace dorvilex::lathe_cad
