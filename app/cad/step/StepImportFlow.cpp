/*
 * Runs a STEP import from picking the file to handing over the finished document, and builds the
 * texts for its errors and its wait dialog. The steps are pick, consent, upload and the handling
 * of the result, each continued from a screen or client callback. An assembly, or a retry after a
 * busy error, leads back to upload. The flow holds a reference to itself from start() until
 * stop(), so each path has to end in stop().
 */
#include "app/cad/step/StepImportFlow.h"

#include "app/core/base/PreferencesStore.h"

#include <QRegularExpression>

#include <cmath>

namespace dorvilex::cad {

// Gives a translation key with arguments, plus the error's own message, trimmed, as a prefix when
// it is not blank.
StepErrorText stepErrorText(const StepImportException& error)
{
    const QString& code = error.code;
    const auto key = [](const char* name) { return QStringLiteral("lathe.") + QLatin1String(name); };
    StepText text;
    // The order matters for "too_large": the variant with sizes needs both details and must be
    // tried before the plain one. Both values must be JSON numbers, as get<double>() throws on
    // other types. For example, 13107200 bytes are shown as "12.5" and a maxBytes of 52428800 as
    // 50.
    if (code == QLatin1String("not_authenticated"))
        text.key = key("step_errNotAuthenticated");
    else if (error.isBusy())
        text.key = key("step_errBusy");
    else if (code == QLatin1String("too_large") && error.details.contains("bytes")
             && error.details.contains("maxBytes"))
        text
            = {key("step_errTooLargeLocal"),
               {{QStringLiteral("mb"), formatStepNumber(error.details["bytes"].get<double>() / 1048576.0, 1)},
                {QStringLiteral("max"),
                 static_cast<qint64>(std::round(error.details["maxBytes"].get<double>() / 1048576.0))}}};
    else if (code == QLatin1String("too_large"))
        text.key = key("step_errTooLarge");
    else {
        const std::pair<const char*, const char*> named[] = {
            {"too_complex", "step_errTooComplex"},   {"not_step", "step_errNotStep"},
            {"no_freecad", "step_errNoFreecad"},     {"probe_failed", "step_errProbeFailed"},
            {"timeout", "step_errTimeout"},          {"network", "step_errNetwork"},
            {"bad_response", "step_errBadResponse"}, {"file_unreadable", "step_errFileUnreadable"},
            {"file_missing", "step_errFileMissing"}, {"not_importable", "step_errNotImportable"},
        };
        for (const auto& [c, k] : named) {
            if (code == QLatin1String(c))
                text.key = key(k);
        }
        // An empty key means that no code matched. The generic text shows the HTTP status if there
        // is one, otherwise the code.
        if (text.key.isEmpty())
            text = {key("step_errGeneric"),
                    {{QStringLiteral("code"), error.httpStatus ? QString::number(*error.httpStatus) : code}}};
    }
    StepErrorText out{text, {}};
    if (error.message && !error.message->trimmed().isEmpty())
        out.prefix = error.message->trimmed();
    return out;
}

QString stepUserMessage(const StepImportException& error,
                        const std::function<QString(const QString& key, const core::TrArgs& args)>& tr)
{
    const StepErrorText t = stepErrorText(error);
    const QString text = tr(t.text.key, t.text.args);
    // The error's wording goes on a line above the translated text, unless it is empty or would
    // only repeat it.
    return t.prefix.isEmpty() || t.prefix == text ? text : t.prefix + QLatin1Char('\n') + text;
}

StepWaitModel::StepWaitModel(core::Scheduler& clock, std::function<void()> cancel)
    : m_clock(clock), m_cancel(std::move(cancel))
{
    // Counts the seconds for elapsedText() and notifies the listener at each tick. The callback
    // uses this object, so it must not run once the model is gone; finish() cancels it.
    m_tick = core::ScopedTimer(m_clock, m_clock.repeating(std::chrono::milliseconds(1'000), [this] {
        ++m_seconds;
        if (onChange)
            onChange();
    }));
}

StepText StepWaitModel::phaseText() const
{
    return {m_phase == StepImportPhase::analyzing ? QStringLiteral("lathe.step_waitAnalyzing")
                                                  : QStringLiteral("lathe.step_waitUploading"),
            {}};
}

StepText StepWaitModel::elapsedText() const
{
    return {QStringLiteral("lathe.step_waitElapsed"),
            {{QStringLiteral("s"), qint64(m_seconds)}, {QStringLiteral("max"), qint64(maxSeconds())}}};
}

// Only passes the request on. The model stays unfinished until finish() is called, and after that
// a cancel does nothing.
void StepWaitModel::cancel()
{
    if (!m_done && m_cancel)
        m_cancel();
}

void StepWaitModel::setPhase(StepImportPhase phase)
{
    m_phase = phase;
    if (onChange)
        onChange();
}

void StepWaitModel::finish()
{
    if (m_done)
        return;
    // Set before onChange, so a listener that calls finish() or cancel() again has no further
    // effect.
    m_done = true;
    m_tick.cancel();
    if (onChange)
        onChange();
}

void StepImportFlow::start(Context context, std::optional<QString> path)
{
    auto flow = std::shared_ptr<StepImportFlow>(new StepImportFlow(std::move(context)));
    // Keeps the flow alive between callbacks, when nobody else may hold it; stop() releases it.
    flow->m_self = flow;
    if (!flow->m_c.stepImportEnabled) {
        flow->m_c.screen.showDisabled([flow] { flow->stop(); });
        return;
    }
    if (path) {
        flow->m_path = *path;
        flow->consent();
        return;
    }
    flow->pickThenConsent();
}

void StepImportFlow::pickThenConsent()
{
    auto self = shared_from_this();
    m_c.screen.pickStepFile([self](std::optional<QString> path) {
        // A dismissed picker, an empty path or a screen that has gone all end the import.
        if (!path || path->isEmpty() || !self->m_c.screen.alive())
            return self->stop();
        self->m_path = *path;
        self->consent();
    });
}

void StepImportFlow::consent()
{
    if (m_c.breadcrumb)
        m_c.breadcrumb(QStringLiteral("step.import"));
    // A stored consent skips the question. Without a preferences store the question is asked on
    // each import.
    if (m_c.preferences && m_c.preferences->getBool(QString::fromLatin1(kPrivacyKey)).value_or(false))
        return upload();
    if (!m_c.screen.alive())
        return stop();
    auto self = shared_from_this();
    m_c.screen.askPrivacy([self](std::optional<StepPrivacyChoice> choice) {
        if (!choice || !choice->accepted || !self->m_c.screen.alive())
            return self->stop();
        // Reached only after acceptance, so a refusal is never remembered.
        if (choice->dontShowAgain && self->m_c.preferences)
            self->m_c.preferences->setBool(QString::fromLatin1(kPrivacyKey), true);
        self->upload();
    });
}

// Can run several times in one flow: the client is created once and reused, while the wait model
// and the flags below are new for each run.
void StepImportFlow::upload()
{
    if (!m_client)
        m_client = m_c.makeClient();
    auto self = shared_from_this();
    StepUploadClient* client = m_client.get();
    // The model borrows the client that m_client owns. Its cancel() stops forwarding once finish()
    // has run.
    auto wait = std::make_shared<StepWaitModel>(m_c.clock, [client] { client->cancel(); });
    auto outcome = std::make_shared<std::optional<StepUploadClient::Result>>();
    auto closed = std::make_shared<bool>(false);
    auto handled = std::make_shared<bool>(false);
    // The result is read once, when both the dialog has closed and the result is in.
    const auto proceed = [self, outcome, closed, handled] {
        if (!*closed || !outcome->has_value() || *handled)
            return;
        *handled = true;
        self->uploaded(**outcome);
    };
    // Opened before analyze() starts, so the screen already has the model when the first phase or
    // an immediate result arrives.
    m_c.screen.openWait(wait, [closed, proceed] {
        *closed = true;
        proceed();
    });
    client->analyze(
        m_path, m_body, [wait](StepImportPhase phase) { wait->setPhase(phase); },
        [self, wait, outcome, proceed](StepUploadClient::Result result) {
            if (std::holds_alternative<StepImportException>(result)) {
                const auto& e = std::get<StepImportException>(result);
                if (e.code != QLatin1String("cancelled") && self->m_c.breadcrumb)
                    self->m_c.breadcrumb(QStringLiteral("step.failed"));
            }
            *outcome = std::move(result);
            // Comes after the result is stored, because finish() notifies the listener, which may
            // close the dialog at once; proceed() must then find the result.
            wait->finish();
            proceed();
        });
}

void StepImportFlow::uploaded(const StepUploadClient::Result& result)
{
    if (!m_c.screen.alive())
        return stop();
    if (std::holds_alternative<StepAnalysis>(result))
        return analysed(std::get<StepAnalysis>(result));
    const StepImportException error = std::get<StepImportException>(result);
    // The user's own cancel ends the import without a word.
    if (error.code == QLatin1String("cancelled"))
        return stop();
    auto self = shared_from_this();
    // Only a busy error can be retried; for other errors the flow stops whatever the answer is.
    m_c.screen.showError(error, [self, busy = error.isBusy()](bool retry) {
        if (retry && busy && self->m_c.screen.alive())
            return self->upload();
        self->stop();
    });
}

void StepImportFlow::analysed(const StepAnalysis& analysis)
{
    auto self = shared_from_this();
    if (analysis.outcome == StepOutcome::assieme) {
        m_c.screen.chooseBody(analysis, [self](std::optional<StepBody> body) {
            if (!body || !self->m_c.screen.alive())
                return self->stop();
            // The chosen index goes with the next upload and stays set for later retries. The new
            // result comes back through this method.
            self->m_body = QString::number(body->index);
            self->upload();
        });
        return;
    }
    const bool turned
        = analysis.outcome == StepOutcome::tornito || analysis.outcome == StepOutcome::tornitoConRiserva;
    // A turned outcome is not enough: without a lathe profile the part goes to showReject, like
    // the remaining outcomes.
    if (turned && analysis.hasLatheProfile()) {
        // The document is copied into the callback, which may run after the analysis is gone.
        // hasLatheProfile() has already established that it is set.
        m_c.screen.showSummary(analysis, [self, document = *analysis.document](std::optional<bool> open) {
            if (!open || !*open || !self->m_c.screen.alive())
                return self->stop();
            // Splits at either kind of slash and keeps the last piece, extension included:
            // "C:\parts\shaft.step" gives "shaft.step".
            const QString name = self->m_path.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
            // The captured document is const inside this lambda, so the name is set on a copy,
            // which is then moved out.
            nlohmann::ordered_json copy = document;
            copy["name"] = name.toStdString();
            if (self->m_c.imported)
                self->m_c.imported(std::move(copy), name);
            self->stop();
        });
        return;
    }
    m_c.screen.showReject(analysis, [self] { self->stop(); });
}

// Clearing m_self breaks the flow's reference to itself, which would otherwise keep it alive for
// good. The local reference holds the object until ended has returned.
void StepImportFlow::stop()
{
    auto keep = std::move(m_self);  // the flow goes when this call returns
    if (m_c.ended)
        m_c.ended();
}

}  // namespace dorvilex::cad
