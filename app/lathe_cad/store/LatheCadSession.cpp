/*
 * Ties one lathe drawing to its storage. A change reported by the drawing raises the unsaved flag
 * and restarts a timer, which writes a recovery copy when it fires; a successful save takes over
 * the stored id and name, stops the timer and deletes that copy. Opening, the sample, a new
 * drawing and the answer to a recovery offer all act on the same drawing object.
 */
#include "app/lathe_cad/store/LatheCadSession.h"

#include "app/core/services/Services.h"

namespace dorvilex::lathe_cad {

namespace {

constexpr long long kMsPerDay = 86'400'000;

}  // namespace

QString drawingAgeLabel(const RecoveryAge& age, const core::Services& services)
{
    return cad::recoveryAgeLabel(age, services,
                                 {"lathe.cad_hoursAgo", "inHours", "lathe.cad_minAgo", "inMinutes"});
}

QString drawingDateLabel(const QDateTime& modifiedAt, const QDateTime& now, const core::Services& services)
{
    // Counts full spans of 24 hours: 23 hours give 0 and read as today, 30 hours give 1. A time
    // ahead of now gives 0 or less and also reads as today.
    const long long days = modifiedAt.msecsTo(now) / kMsPerDay;
    if (days <= 0)
        return services.tr(QStringLiteral("lathe.cadcam_dateToday"));
    if (days == 1)
        return services.tr(QStringLiteral("lathe.cadcam_dateYesterday"));
    if (days < 7)
        return services.tr(QStringLiteral("lathe.cad_daysAgo"),
                           {{QStringLiteral("inDays"), QString::number(days)}});
    // From seven days on the date is shown, day first and without leading zeros, such as 1/4/2026.
    const QDate d = modifiedAt.date();
    return QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year());
}

LatheCadSession::LatheCadSession(const core::Services& services, double rawDiameter, double rawLength)
    : DrawingSession(services), m_drawing(rawDiameter, rawLength, [&services](std::string_view key) {
          // The lambda refers to the caller's services, which must outlive the drawing. The length
          // is passed along because a string_view need not end in a null.
          return services.tr(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))).toStdString();
      })
{
    m_drawing.onChanged = [this] { markChanged(); };
}

void LatheCadSession::markChanged()
{
    m_drawing.hasUnsavedChanges = true;
    restartAutosave([this] { autosave(); });
}

void LatheCadSession::autosave()
{
    // With nothing unsaved or nothing drawn no copy is written, and one already there is left as
    // it is.
    if (!m_drawing.hasUnsavedChanges || m_drawing.elements.empty())
        return;
    LatheRecoveryRecord record = m_drawing.record();
    // The recovery copy goes without the title block, while writeDrawing hands the store the whole
    // record.
    record.titleBlock.reset();
    m_store.writeRecovery(record);
    log("Auto-save recovery effettuato (" + std::to_string(m_drawing.elements.size()) + " elementi)");
}

core::Result<LatheRecoveryRecord> LatheCadSession::writeDrawing(const std::optional<std::string>& id,
                                                                const std::string& name,
                                                                const std::optional<QByteArray>& previewPng)
{
    using R = core::Result<LatheRecoveryRecord>;
    LatheRecoveryRecord content = m_drawing.record();
    const auto saved = m_store.save(id, name, content, previewPng);
    // A failed save returns before the flag, the timer or the recovery copy is touched, so the
    // work stays protected.
    if (!saved) {
        log("Errore salvataggio: " + saved.error());
        return R::failure(saved.error());
    }
    m_drawing.drawingId = saved->id;
    m_drawing.drawingName = saved->name;
    // The timer stops before the copy is deleted, so a pending auto-save cannot write it again.
    m_autosave.cancel();
    m_drawing.hasUnsavedChanges = false;
    m_store.deleteRecovery();
    content.imagePath = saved->imagePath.value_or("");
    return content;
}

bool LatheCadSession::openDrawing(const std::string& id, const std::string& name)
{
    const auto record = m_store.load(id);
    if (!record)
        return false;
    // Pushed only after a successful load and before the restore, so undo can bring back the
    // replaced drawing.
    m_drawing.pushUndo();
    m_drawing.restore(*record, [this](const std::string& line) { log(line); });
    // The selection points into the replaced elements and would be meaningless in the new ones.
    m_drawing.selectedIndex.reset();
    m_drawing.selectedSet.clear();
    m_drawing.selectedDimension.reset();
    m_drawing.drawingId = id;
    m_drawing.drawingName = name;
    return true;
}

void LatheCadSession::loadSample()
{
    m_drawing.loadSample(m_services.tr(QStringLiteral("lathe.cad_sampleShaft")).toStdString(),
                         [this](const std::string& line) { log(line); });
}

void LatheCadSession::newDrawing()
{
    m_store.deleteRecovery();
    m_autosave.cancel();
    m_drawing.resetForNewDrawing();
}

// The same condition as in autosave: an empty drawing has nothing to lose, even with the flag
// raised.
bool LatheCadSession::mustAskBeforeLeaving() const
{
    return m_drawing.hasUnsavedChanges && !m_drawing.elements.empty();
}

bool LatheCadSession::answerRecovery(RecoveryAnswer answer)
{
    return cad::answerRecovery(m_store, answer, [this](const auto& record) {
        m_drawing.restore(record, [this](const std::string& line) { log(line); });
        // A restored drawing is saved nowhere but in the recovery copy: leaving
        // must ask before that copy goes.
        m_drawing.hasUnsavedChanges = true;
    });
}

}  // namespace dorvilex::lathe_cad
