/*
 * Ties an editor to the drawing store and the auto-save timer. Changes in the editor come back
 * through a hook that restarts the timer; when it fires, the editor's state is turned into a
 * record and written as the recovery copy. Saving uses the same record, while opening and
 * recovering run the other way, through one restore function that refills the editor. The editor's
 * dirty flag, drawing id and drawing name are the shared state that decides what is written and
 * under which id.
 */
#include "app/milling_cad/store/MillingCadSession.h"

#include "app/core/services/Services.h"

namespace dorvilex::milling_cad {

QString drawingAgeLabel(const RecoveryAge& age, const core::Services& services)
{
    return cad::recoveryAgeLabel(age, services,
                                 {"fresa.cad_hoursAgo", "hours", "fresa.cad_minAgo", "minutes"});
}

// Replaces the editor's content in place and leaves the drawing id, name and dirty flag to the
// callers, who set them differently for opening and for recovery.
void restoreMillingRecovery(MillingCadEditor& ed, const MillingRecoveryRecord& r,
                            const std::function<void(const std::string&)>& log)
{
    ed.elements.clear();
    ed.dimensions.clear();
    if (r.rawElements) {
        for (const Json& map : *r.rawElements) {
            // An element that does not read is logged and skipped, so one bad entry doesn't lose
            // the rest of the drawing.
            auto e = MillingCadElement::fromJson(map);
            if (!e) {
                if (log)
                    log("Errore deserializzazione elemento milling: " + e.error());
                continue;
            }
            ed.elements.push_back(std::move(e).value());
        }
    }
    ed.dimensions = r.dimensions;
    ed.stockWidth = r.workpieceWidth;
    ed.stockHeight = r.workpieceHeight;
    ed.stockDepth = r.workpieceDepth;
    bool rebuilt = true;
    if (r.profile) {
        // A profile that is missing or does not read leaves rebuilt true, and the layers are then
        // made from the elements restored above.
        if (auto p = MillingCamProject::fromJson(*r.profile, ed.translator(), ed.now())) {
            ed.project = std::move(p).value();
            ed.layerCounter = static_cast<int>(ed.project.layers.size());
            rebuilt = false;
        }
    }
    if (rebuilt)
        ed.rebuildCamLayers();
    else {
        // The elements' layer ids are runtime only: they meet their layers again
        // by position, the order both were written in.
        std::size_t next = 0;
        for (MillingCadElement& e : ed.elements) {
            // Freehand and eraser elements take no layer and must not use one up: line, freehand,
            // circle with layers A and B gives the line A and the circle B.
            if (e.type == ElementType::freehand || e.type == ElementType::eraser)
                continue;
            if (next < ed.project.layers.size())
                e.layerId = ed.project.layers[next++].id;
        }
    }
    // The selections refer to the content just replaced and would point at the wrong items.
    ed.selectedLayerId.reset();
    ed.selectedIndex.reset();
    ed.selection.clear();
    ed.selectedDimension.reset();
    if (r.titleBlock)
        if (auto t = MillingCartiglio::fromJson(*r.titleBlock))
            ed.titleBlock = std::move(t).value();
    if (ed.canvasSize)
        ed.layoutView(ed.canvasSize->first, ed.canvasSize->second);
    else
        ed.relayoutElements();
}

// Hooks the caller left empty are filled from the services. Those lambdas hold the services by
// reference, so the services must outlive the session.
MillingCadSession::MillingCadSession(const core::Services& services, double w, double h, double d,
                                     EditorHooks hooks)
    : DrawingSession(services)
{
    if (!hooks.tr)
        hooks.tr = [&services](const std::string& key) {
            return services.tr(QString::fromStdString(key)).toStdString();
        };
    if (!hooks.now)
        hooks.now = [&services] { return services.scheduler.now(); };
    if (!hooks.log)
        hooks.log = [&services](const std::string& line) { services.debugLog(line); };
    // Set whatever the caller passed, because auto-save depends on it. It captures this, so the
    // session must stay at its address while the editor lives.
    hooks.changed = [this] { markChanged(); };
    m_editor = std::make_unique<MillingCadEditor>(w, h, d, std::move(hooks));
}

void MillingCadSession::markChanged()
{
    // A restart per change means a run of quick edits ends in one write, after the last of them.
    restartAutosave([this] { autosave(); });
}

MillingRecoveryRecord MillingCadSession::record() const
{
    const MillingCadEditor& ed = *m_editor;
    MillingRecoveryRecord r;
    r.dimensions = ed.dimensions;
    // Without a known canvas size the record keeps its own default sizes.
    if (ed.canvasSize) {
        r.canvasWidth = ed.canvasSize->first;
        r.canvasHeight = ed.canvasSize->second;
    }
    r.workpieceWidth = ed.stockWidth;
    r.workpieceHeight = ed.stockHeight;
    r.workpieceDepth = ed.stockDepth;
    std::vector<Json> raw;
    raw.reserve(ed.elements.size());
    for (const MillingCadElement& e : ed.elements)
        raw.push_back(e.toJson());
    r.rawElements = std::move(raw);
    r.profile = ed.project.toJson();
    r.titleBlock = ed.titleBlock.toJson();
    r.drawingId = ed.drawingId;
    r.drawingName = ed.drawingName;
    return r;
}

void MillingCadSession::autosave()
{
    // Without unsaved changes or without elements there is nothing worth recovering.
    if (!m_editor->dirty || m_editor->elements.empty())
        return;
    m_store.writeRecovery(record());
}

void MillingCadSession::flushRecovery()
{
    // An inactive timer means no change is waiting to be written.
    if (!m_autosave.isActive())
        return;
    m_autosave.cancel();
    autosave();
}

std::string MillingCadSession::proposedName() const
{
    return m_editor->drawingName.value_or(m_editor->tr("fresa.cadcam_newDrawing"));
}

core::Result<MillingCadDrawing> MillingCadSession::save(const std::string& name,
                                                        const std::string& description, bool asCopy,
                                                        const std::optional<QByteArray>& previewPng)
{
    MillingRecoveryRecord content = record();
    // Without an id the store makes a new one, which covers both a copy and a drawing not saved
    // before.
    const std::optional<std::string> id = asCopy ? std::nullopt : m_editor->drawingId;
    auto saved = m_store.save(description, id, name, content, previewPng);
    // On failure the editor, the timer and the recovery copy stay as they were, so the work can
    // still be recovered.
    if (!saved) {
        log("Errore salvataggio disegno fresatrice: " + saved.error());
        return saved;
    }
    m_editor->afterSave(saved->id, saved->name);
    // Cancelled before the copy is deleted, or a pending write could bring it back.
    m_autosave.cancel();
    m_store.deleteRecovery();
    return saved;
}

MillingCadDrawing MillingCadSession::exampleEntry() const
{
    MillingCadDrawing d;
    d.id = std::string(exampleDrawingId);
    d.name = m_editor->tr("fresa.dc_exampleName");
    d.description = m_editor->tr("fresa.dc_exampleDesc");
    d.createdAt = d.modifiedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    d.workpieceWidth = 120.0;
    d.workpieceHeight = 80.0;
    d.workpieceDepth = 10.0;
    return d;
}

bool MillingCadSession::hasUnsavedWork() const { return m_editor->dirty && !m_editor->elements.empty(); }

bool MillingCadSession::open(const MillingCadDrawing& entry)
{
    if (entry.id == exampleDrawingId) {
        loadExample();
        return true;
    }
    // Loaded before anything is touched, so a failure leaves the drawing and its undo history
    // alone.
    const auto r = m_store.load(entry.id);
    if (!r)
        return false;
    // An undo step first: opening replaces what was drawn.
    m_editor->pushUndoSnapshot();
    restoreMillingRecovery(*m_editor, *r, [this](const std::string& line) { log(line); });
    m_editor->drawingId = entry.id;
    m_editor->drawingName = entry.name;
    m_editor->dirty = false;
    // A write still pending for the previous content is dropped; the opened drawing matches its
    // file.
    m_autosave.cancel();
    return true;
}

void MillingCadSession::loadExample()
{
    m_editor->applyExampleDrawing("Piastra di Fissaggio");
    m_autosave.cancel();
}

void MillingCadSession::newDrawing()
{
    m_autosave.cancel();
    m_editor->resetToEmptyDrawing();
    m_store.deleteRecovery();
}

bool MillingCadSession::answerRecovery(RecoveryAnswer answer)
{
    return cad::answerRecovery(m_store, answer, [this](const auto& r) {
        restoreMillingRecovery(*m_editor, r, [this](const std::string& line) { log(line); });
        // The id comes from the copy, so a later save writes over the same drawing; without one it
        // makes a new drawing.
        m_editor->drawingId = r.drawingId;
        m_editor->drawingName = r.drawingName;
        // Restored work is not saved anywhere but in the copy: leaving asks.
        m_editor->dirty = true;
    });
}

}  // namespace dorvilex::milling_cad
