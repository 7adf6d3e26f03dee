/*
 * Opens each dialog of the STEP import over the host widget and hands its outcome to a callback.
 * The calls return at once; the callback runs later, when the dialog has finished, and an empty
 * optional stands for a dialog closed without a choice. The free function at the end ties these
 * dialogs to the import flow and starts it.
 */
#include "app/cad/step_screens/StepImportDialogs.h"

#include "app/cad/step_screens/StepFlowDialogs.h"
#include "app/cad/step_screens/StepResultDialogs.h"
#include "app/cad/step_screens/StepWaitDialog.h"
#include "app/core/i18n/LocalizationProvider.h"

#include <QFileDialog>

namespace dorvilex::cad {

namespace {

// Opens `dialog` modally without blocking; `then` reads it once it has closed.
template <typename Dialog, typename Then>
void openThen(Dialog* dialog, Then then)
{
    // Deletion on close is deferred to the event loop, so the dialog is still whole when the
    // finished handler reads it. Callers must not keep the pointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The result code is ignored here; callbacks that need it ask the dialog. The dialog is also
    // the connection's context, so the handler goes away with it.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, then](int) { then(*dialog); });
    dialog->open();
}

}  // namespace

void StepImportDialogs::showDisabled(std::function<void()> closed)
{
    openThen(new StepDisabledDialog(m_host), [closed](StepDisabledDialog&) { closed(); });
}

void StepImportDialogs::pickStepFile(std::function<void(std::optional<QString>)> picked)
{
    auto* dialog = new QFileDialog(m_host, core::tr(QStringLiteral("lathe.step_pickTitle")));
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Both spellings are listed because matching can depend on case on some platforms.
    dialog->setNameFilter(QStringLiteral("STEP (*.step *.stp *.STEP *.STP)"));
    openThen(dialog, [picked](QFileDialog& d) {
        const QStringList files = d.selectedFiles();
        // A cancelled dialog may still list a selected file, so the result is checked as well as
        // the list.
        picked(d.result() == QDialog::Accepted && !files.isEmpty() ? std::optional<QString>(files.first())
                                                                   : std::nullopt);
    });
}

void StepImportDialogs::askPrivacy(std::function<void(std::optional<StepPrivacyChoice>)> answered)
{
    // Three outcomes pass through: agreed, refused, or no value when the dialog was dismissed.
    openThen(new StepPrivacyDialog(m_host), [answered](StepPrivacyDialog& d) { answered(d.choice()); });
}

void StepImportDialogs::openWait(std::shared_ptr<StepWaitModel> model, std::function<void()> closed)
{
    openThen(new StepWaitDialog(std::move(model), m_host), [closed](StepWaitDialog&) { closed(); });
}

void StepImportDialogs::showError(const StepImportException& error, std::function<void(bool)> answered)
{
    // Closing the dialog in any way but the retry button answers false.
    openThen(new StepErrorDialog(error, m_host), [answered](StepErrorDialog& d) { answered(d.retry()); });
}

void StepImportDialogs::chooseBody(const StepAnalysis& analysis,
                                   std::function<void(std::optional<StepBody>)> chosen)
{
    openThen(new StepBodyChooserDialog(analysis, m_host),
             [chosen](StepBodyChooserDialog& d) { chosen(d.chosen()); });
}

void StepImportDialogs::showSummary(const StepAnalysis& analysis,
                                    std::function<void(std::optional<bool>)> answered)
{
    // The optional keeps a dismissed summary apart from an answer of false.
    openThen(new StepImportSummaryDialog(analysis, m_host),
             [answered](StepImportSummaryDialog& d) { answered(d.answer()); });
}

void StepImportDialogs::showReject(const StepAnalysis& analysis, std::function<void()> closed)
{
    openThen(new StepRejectDialog(analysis, m_host), [closed](StepRejectDialog&) { closed(); });
}

void importStepFile(QWidget* screen, StepImportServices services,
                    std::function<void(nlohmann::ordered_json, QString)> onStepImported,
                    std::optional<QString> path)
{
    // Shared, because this function returns while the import is still going on; the copy captured
    // by the empty callback below is what keeps the dialogs alive.
    auto dialogs = std::make_shared<StepImportDialogs>(screen);
    StepImportFlow::start({*dialogs, services.clock, services.preferences, services.stepImportEnabled,
                           std::move(services.breadcrumb), std::move(services.makeClient),
                           std::move(onStepImported),
                           // The screen's dialogs live as long as the flow.
                           [dialogs] {}},
                          std::move(path));
}

}  // namespace dorvilex::cad
