#pragma once

#include "app/cad/records/DrawingRecovery.h"
#include "app/cad/records/DrawingSession.h"
#include "app/core/base/Scheduler.h"
#include "app/milling_cad/drawing/MillingCadEditor.h"
#include "app/milling_cad/store/MillingDrawingStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::milling_cad {

using cad::RecoveryAge;
using cad::recoveryAge;

// In the user's language: "fresa.cad_hoursAgo" from 60 minutes on, else
// "fresa.cad_minAgo".
QString drawingAgeLabel(const RecoveryAge& age, const core::Services& services);

// Puts a saved or recovered drawing into the editor: elements, dimensions,
// plate, project (or layers rebuilt) and title block.
void restoreMillingRecovery(MillingCadEditor& editor, const MillingRecoveryRecord& record,
                            const std::function<void(const std::string&)>& log);

// The editor with what it does beyond editing: the store, the 3 s
// auto-save of the recovery copy, the recovery offer, saving, opening, the
// example, new drawings and leaving. The screen asks the questions.
class MillingCadSession : public cad::DrawingSession<MillingDrawingStore> {
public:
    MillingCadSession(const core::Services& services, double stockWidth, double stockHeight,
                      double stockDepth, EditorHooks hooks = {});

    MillingCadEditor& editor() { return *m_editor; }
    const MillingCadEditor& editor() const { return *m_editor; }

    void markChanged();
    void autosave();
    // On close: a pending auto-save is written now, so the last seconds'
    // changes are in the recovery copy.
    void flushRecovery();

    // The drawing as a record: what a save writes and the recovery keeps.
    MillingRecoveryRecord record() const;
    // "save" writes over the drawing's own id; "save as" makes a copy under a
    // new id and the given name. The editor then holds the saved drawing.
    core::Result<MillingCadDrawing> save(const std::string& name, const std::string& description, bool asCopy,
                                         const std::optional<QByteArray>& previewPng = std::nullopt);
    // The name the save dialog proposes.
    std::string proposedName() const;
    // The example entry first, then the saved drawings, newest first.
    MillingCadDrawing exampleEntry() const;
    std::vector<MillingCadDrawing> savedDrawings() const { return m_store.readIndex(); }
    // Opening is an undo step; false (nothing changed) when it does not load.
    bool open(const MillingCadDrawing& entry);
    void loadExample();
    // Whether opening or a new drawing must ask first.
    bool hasUnsavedWork() const;
    void newDrawing();
    bool mustAskBeforeLeaving() const { return hasUnsavedWork(); }

    // Restore keeps the drawing marked unsaved: it is work not yet saved.
    bool answerRecovery(RecoveryAnswer answer);

private:
    std::unique_ptr<MillingCadEditor> m_editor;
};

}  // namespace dorvilex::milling_cad
