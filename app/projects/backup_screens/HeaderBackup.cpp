/*
 * Offers backup and restore from a small dialog opened over the header, using the same service
 * helpers and replaceable dialogs as the backup card. Each operation copies what it needs out of
 * the dialog, closes it, and runs under a progress dialog through withProgress. The outcome is
 * then shown on the window's overlay, which is looked up beforehand because the header may be gone
 * by the end. installHeaderBackup puts the opener into the header hooks and has to run before the
 * header can offer the dialog.
 */
#include "app/projects/backup_screens/HeaderBackup.h"

#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/projects/backup_screens/BackupCard.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/HeaderHooks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace dorvilex::projects {
namespace {

QString t(const char* key, const core::TrArgs& args = {}) { return core::tr(QString::fromLatin1(key), args); }

// A progress indicator and its text; neither Escape nor the window's close
// button takes it away, only the operation it stands for.
class BackupProgressDialog : public QDialog {
public:
    BackupProgressDialog(QWidget* parent, const QString& text) : QDialog(parent)
    {
        setObjectName(QStringLiteral("headerBackupProgress"));
        setModal(true);
        // CustomizeWindowHint drops the default decorations and only the title is added back, so
        // the window gets no close button.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        auto* column = new QVBoxLayout(this);
        auto* progress = new QProgressBar(this);
        progress->setRange(0, 0);  // turning: how long it takes is not known
        progress->setTextVisible(false);
        progress->setFixedHeight(6);
        column->addWidget(progress);
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        column->addWidget(label);
        setMinimumWidth(320);
    }
    // QDialog sends both Escape and a close request through reject(), so an empty override
    // swallows them. finish() goes to done() directly and is the way out.
    void reject() override {}
    void finish() { QDialog::done(QDialog::Accepted); }
};

// 4-second snack bars on the window's overlay, found before the work starts,
// so that they still show when the header went away meanwhile.
void snackOn(const QPointer<ui::RootOverlay>& overlay, const QString& message, bool success)
{
    // Without an overlay the message is dropped silently.
    if (!overlay)
        return;
    ui::insertTopToast(overlay, message, success ? 0xFF4CAF50 : 0xFFE53935, core::Milliseconds(4000),
                       success ? core::MessageKind::success : core::MessageKind::error);
}

// Shows the progress dialog over `header`, then, one turn of the event loop
// later so that it shows, runs `work`, closes the dialog and runs what the
// work answered to say how it ended. The work runs even when the header goes
// meanwhile.
void withProgress(QWidget* header, const QString& text, std::function<std::function<void()>()> work)
{
    // The dialog is a child of the header and is destroyed with it, so the pointer is guarded and
    // tested again after the work.
    QPointer<BackupProgressDialog> progress = new BackupProgressDialog(header, text);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->open();
    // The timer has no context object: with the header as context, the work would be cancelled if
    // the header were destroyed first. The work must therefore not rely on the header being there.
    QTimer::singleShot(0, [progress, work = std::move(work)] {
        const std::function<void()> outcome = work();
        if (progress)
            progress->finish();
        // Called without a test, so `work` must return a callable function; an empty one would
        // throw. It runs after finish(), so that its own dialog does not open under the modal
        // progress.
        outcome();
    });
}

QDateTime nowFor(const ui::RootOverlay* overlay)
{
    // The overlay's scheduler supplies the clock where there is one, so the age of a backup is
    // measured by the same time source as the window's overlay.
    return overlay ? overlay->scheduler().now() : core::defaultScheduler().now();
}

}  // namespace

// Files and programs overlap, so only the larger of the two counts. With 1 brand, 0 controls, 3
// codes, 10 files and 8 programs the count is 1 + 0 + 3 + 10 = 14, not 22.
QString restoreOutcomeText(const RestoreResult& result, const QDateTime& now)
{
    // Files hold the programs; the database rows come on top.
    const int count = result.brandsRestored + result.controlsRestored + result.codesRestored
                      + std::max(result.filesRestored, result.programsRestored);
    // Without a usable date there is no age to tell, so the text gives the count alone.
    if (!result.backupDate || !result.backupDate->isValid())
        return t("appheader.ripristinoCompletatoElementi", {{QStringLiteral("count"), count}});
    // Whole days only: 36 hours are 129600 seconds and give 1, 23 hours give 0. A backup dated in
    // the future would come out negative and is shown as 0.
    const qint64 days = std::max<qint64>(0, result.backupDate->secsTo(now) / 86400);
    return t("appheader.ripristinoCompletatoEta",
             {{QStringLiteral("count"), count}, {QStringLiteral("days"), int(days)}});
}

HeaderBackupDialog::HeaderBackupDialog(QWidget* header, BackupService* service)
    : QDialog(header), m_header(header), m_service(service)
{
    setObjectName(QStringLiteral("headerBackupDialog"));
    setWindowTitle(t("appheader.backupRipristino"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(
        new ui::AssetIcon(QStringLiteral("assets/icons/projects/backup.svg"), QColor(0xFF3B82F6), 22, this));
    auto* title = new QLabel(t("appheader.backupRipristino"), this);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600;"));
    head->addWidget(title, 1);
    column->addLayout(head);
    auto* text = new QLabel(t("appheader.salvaTuttiTuoiDati"), this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    column->addWidget(text);
    auto* row = new QHBoxLayout;
    auto button = [&](const char* label, const char* name) {
        auto* b = new QPushButton(t(label), this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default, so Enter could otherwise start a backup or a
        // restore by accident.
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    m_create = button("appheader.creaBackup", "headerCreateBackup");
    m_create->setIcon(QIcon(ui::assetIconPixmap(QStringLiteral("assets/icons/projects/cloud_upload.svg"),
                                                QColor(0xFF3B82F6), 18, devicePixelRatioF())));
    m_restore = button("appheader.ripristinaBackup", "headerRestoreBackup");
    m_restore->setIcon(QIcon(ui::assetIconPixmap(QStringLiteral("assets/icons/projects/cloud_download.svg"),
                                                 QColor(0xFF3B82F6), 18, devicePixelRatioF())));
    row->addStretch(1);
    m_close = button("appheader.chiudi", "headerCloseBackup");
    column->addLayout(row);
    connect(m_create, &QPushButton::clicked, this, &HeaderBackupDialog::createBackup);
    connect(m_restore, &QPushButton::clicked, this, &HeaderBackupDialog::restoreBackup);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

void HeaderBackupDialog::createBackup()
{
    // Copied to locals because close() schedules this dialog for deletion, and the functions
    // passed on below run after it is gone. For the same reason they capture no `this`.
    QPointer<QWidget> header = m_header;
    BackupService* service = m_service;
    QPointer<ui::RootOverlay> overlay = ui::RootOverlay::of(header);
    close();
    if (!header)
        return;
    withProgress(header, t("appheader.creazioneBackupCorso"), [header, service, overlay] {
        const BackupResult result = createBackupThrough(service);
        return [header, overlay, result] {
            if (!result.success || result.filePath.isEmpty()) {
                snackOn(overlay, t("appheader.erroreCreazioneBackupPrefix") + QLatin1Char(' ') + result.error,
                        false);
                return;
            }
            // The header is needed only as the parent of the next dialog. A failure is reported
            // above this test, since the overlay can show it without the header.
            if (!header)
                return;
            backupCardDialogs().showHeaderCreated(header, result, [header, overlay, path = result.filePath] {
                // handleHeaderShareBackup: the dialog is closed; a share that went through is said.
                if (shareBackupFile(header, path))
                    snackOn(overlay, t("appheader.backupCondiviso"), true);
            });
        };
    });
}

void HeaderBackupDialog::restoreBackup()
{
    QPointer<QWidget> header = m_header;
    BackupService* service = m_service;
    QPointer<ui::RootOverlay> overlay = ui::RootOverlay::of(header);
    // Tested before close(), so the dialog stays open and the user can try again once the
    // simulator is closed.
    if (backupRestoreBlockedBySimulator()) {
        snackOn(overlay, t("appheader.ripristinoSimulatoreAperto"), false);
        return;
    }
    close();
    // The header is tested on both sides of the question, because it may be destroyed while the
    // question is open.
    if (!header || !backupCardDialogs().confirmRestore(header) || !header)
        return;
    // The file is picked before the progress dialog opens, as that dialog is modal and would stand
    // in the way of the picker.
    const QString path = backupCardDialogs().pickBackupFile(header);
    if (!header)
        return;
    withProgress(header, t("appheader.ripristinoBackupCorso"), [service, overlay, path] {
        const RestoreResult result = restoreBackupThrough(service, path);
        return [overlay, result] {
            if (result.success)
                snackOn(overlay, restoreOutcomeText(result, nowFor(overlay)), true);
            else
                snackOn(overlay, t("appheader.erroreDettaglio", {{QStringLiteral("e"), result.error}}),
                        false);
        };
    });
}

HeaderBackupDialog* openHeaderBackupDialog(QWidget* header, BackupService* service)
{
    auto* dialog = new HeaderBackupDialog(header, service);
    // open() returns at once, so the caller gets the dialog while it is still showing. It deletes
    // itself on closing, and the returned pointer must not be used after that.
    dialog->open();
    return dialog;
}

void installHeaderBackup(BackupService* service)
{
    // The hook keeps the plain service pointer, so a service passed in must outlive it. Null is
    // allowed and makes each operation use the application's own services.
    ui::headerHooks().backupDialog = [service](QWidget* header) { openHeaderBackupDialog(header, service); };
}

}  // namespace dorvilex::projects
