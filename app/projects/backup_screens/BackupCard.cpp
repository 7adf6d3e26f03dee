/*
 * Builds the backup card and runs a backup or a restore from it, and holds the helpers that the
 * header's backup dialog shares. A click leads to createBackup or restoreBackup, which hand their
 * work to runBusy. That swaps the buttons for a progress bar, runs the work on the GUI thread in a
 * later turn of the event loop, brings the buttons back and then reports the outcome. Questions to
 * the user go through the replaceable functions of backupCardDialogs. Those dialogs can run event
 * loops of their own, so the card may be destroyed meanwhile and is held through guarded pointers.
 */
#include "app/projects/backup_screens/BackupCard.h"

#include "app/codes/database/CodesDatabase.h"
#include "app/core/base/Folders.h"
#include "app/core/i18n/LanguageTexts.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/services/Services.h"
#include "app/projects/file_picking/FilePicking.h"
#include "app/ui/framework/StillShown.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/ui/widgets/SettingsSectionCard.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace dorvilex::projects {
namespace {

QString t(const char* key, const core::TrArgs& args = {}) { return core::tr(QString::fromLatin1(key), args); }

QString icon(const char* name)
{
    return QStringLiteral("assets/icons/projects/%1.svg").arg(QLatin1String(name));
}

bool defaultConfirmRestore(QWidget* card)
{
    QMessageBox box(card);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(t("appheader.attenzione"));
    box.setText(t("appheader.attenzione"));
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(t("appheader.ripristinoAggiungeraDatiBackup"));
    box.addButton(t("appheader.annulla"), QMessageBox::RejectRole);
    QPushButton* go = box.addButton(t("appheader.procedi"), QMessageBox::AcceptRole);
    // A window of its own: it takes the theme of the page it opens over.
    box.setObjectName(QStringLiteral("backupRestoreQuestion"));
    ui::followTheme(&box);
    box.exec();
    // Compares the button itself, because exec() gives no useful code for custom buttons. Escape
    // or closing the box therefore counts as a refusal, like the reject button.
    return box.clickedButton() == go;
}

QString defaultPickBackupFile(QWidget* card)
{
    // Any extension: a backup renamed on the way is still restored.
    projects::PickFilesOptions options;
    options.title = t("ui.svc_chooseBackup");
    options.startFolder = core::folders().documents;
    const auto picked = projects::pickFiles(card, options);
    // A cancelled picker and an empty selection both become an empty path, which callers receive
    // as "no file"; of several files only the first would be used.
    return picked && !picked->empty() ? picked->front().path : QString();
}

void showCreatedDialog(QWidget* card, const BackupResult& result, const std::function<void()>& share,
                       const QString& hint)
{
    QDialog dialog(card);
    dialog.setWindowTitle(t("appheader.backupCreato"));
    auto* column = new QVBoxLayout(&dialog);
    auto* head = new QHBoxLayout;
    head->addWidget(new ui::AssetIcon(icon("check_circle"), QColor(0xFF43A047), 22, &dialog));
    auto* title = new QLabel(t("appheader.backupCreato"), &dialog);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600;"));
    head->addWidget(title, 1);
    column->addLayout(head);
    auto* text = new QLabel(t("appheader.backupContiene") + QLatin1Char('\n')
                                + backupSummaryLines(result.stats).join(QLatin1Char('\n')),
                            &dialog);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    column->addWidget(text);
    // The card passes an empty hint and gets no note; the header passes its text and gets one more
    // line below the summary.
    if (!hint.isEmpty()) {
        auto* note = new QLabel(hint, &dialog);
        note->setObjectName(QStringLiteral("backupShareHint"));
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("font-size: 12px;"));
        column->addWidget(note);
    }
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(t("appheader.annulla"), QDialogButtonBox::RejectRole);
    QPushButton* shareButton = buttons->addButton(t("appheader.condividi"), QDialogButtonBox::AcceptRole);
    dialog.setObjectName(QStringLiteral("backupCreatedDialog"));
    ui::followTheme(&dialog);
    shareButton->setIcon(QIcon(ui::assetIconPixmap(
        icon("share"), ui::settingsCardStyle(ui::isDarkView(card)).accent, 18, dialog.devicePixelRatioF())));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    column->addWidget(buttons);
    // exec() returns once the dialog is hidden, so the save dialog that `share` opens does not
    // stack on top of this one. Cancelling leaves the backup where it was created.
    if (dialog.exec() == QDialog::Accepted)
        share();
}

void defaultShowCreated(QWidget* card, const BackupResult& result, std::function<void()> share)
{
    showCreatedDialog(card, result, share, {});
}

void defaultShowHeaderCreated(QWidget* view, const BackupResult& result, std::function<void()> share)
{
    showCreatedDialog(view, result, share, t("appheader.premiCondividiSalvare"));
}

QString defaultChooseShareTarget(QWidget* card, const QString& suggested)
{
    return QFileDialog::getSaveFileName(card, t("ui.svc_backupSubject"), suggested);
}

}  // namespace

QStringList backupSummaryLines(const BackupStats& stats)
{
    struct Line {
        std::vector<const char*> counts;
        const char* label;
    };
    // The order here is the order on screen. Labels are stored as translation keys and looked up
    // on each call, so the table can be static and the lines still follow a change of language.
    static const Line lines[] = {
        {{"customBrandsCount"}, "appheader.backupBrandLabel"},
        {{"customControlsCount"}, "appheader.backupControlliLabel"},
        {{"customCodesCount"}, "appheader.backupCodiciLabel"},
        {{"latheProgramsCount"}, "appheader.backupProgrammiLabel"},
        {{"millingProgramsCount"}, "appheader.backupProgrammiFresaLabel"},
        {{"printerProgramsCount"}, "appheader.backupProgrammiStampanteLabel"},
        {{"projectsCount"}, "appheader.backupProgettiLabel"},
        {{"toolLibrariesCount"}, "appheader.backupUtensiliLabel"},
        {{"latheDrawingsCount", "millingDrawingsCount", "cadDrawingsCount"}, "appheader.backupDisegniLabel"},
        {{"machineStatesCount"}, "appheader.backupStatiLabel"},
    };
    QStringList out;
    for (const Line& line : lines) {
        // Several keys add up to one line: 2 lathe, 1 milling and 0 CAD drawings give "• 3" before
        // the drawings label. A total of zero still gets its line.
        int count = 0;
        for (const char* key : line.counts)
            count += backupCount(stats, key);
        out << QStringLiteral("• %1 %2").arg(count).arg(t(line.label));
    }
    return out;
}

BackupCardDialogs& backupCardDialogs()
{
    // The initialisers follow the field order of BackupCardDialogs. The third and the fifth have
    // the same signature, so swapping them would compile and show the wrong dialog. The object
    // lives for the whole process and is returned by reference, so a replaced function stays in
    // force until it is set back.
    static BackupCardDialogs dialogs{defaultConfirmRestore, defaultPickBackupFile, defaultShowCreated,
                                     defaultChooseShareTarget, defaultShowHeaderCreated};
    return dialogs;
}

void backupSnack(const QWidget* view, const QString& message, bool success)
{
    ui::showTopToast(view, message, success ? 0xFF4CAF50 : 0xFFE53935,
                     success ? core::MessageKind::success : core::MessageKind::error,
                     core::Milliseconds(4000));
}

bool backupRestoreBlockedBySimulator()
{
    const auto& count = ui::headerHooks().openSimulatorCount;
    // The hook may be unset, and calling an empty std::function would throw; without a hook
    // nothing counts as open and restores go ahead.
    return count && count() > 0;
}

bool shareBackupFile(QWidget* view, const QString& path)
{
    // Keeps the backup's file name but starts in the documents folder: a backup "x/a.zip" is
    // suggested as "<documents>/a.zip".
    const QString suggested = QDir(core::folders().documents).filePath(QFileInfo(path).fileName());
    const QString target = backupCardDialogs().chooseShareTarget(view, suggested);
    if (target.isEmpty())
        return false;
    // The save dialog asked before replacing; a copy never goes over the backup itself.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
        return true;
    // QFile::copy refuses to write over an existing file, so the target has to go first. If it
    // cannot be removed, the copy fails and the result is false.
    if (QFileInfo::exists(target))
        QFile::remove(target);
    return QFile::copy(path, target);
}

BackupCard::BackupCard(BackupService* service, QWidget* parent) : QWidget(parent), m_service(service)
{
    setObjectName(QStringLiteral("backupCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(this);
    // This layout belongs to the inner widget and is what rebuild() empties and refills. The
    // section card around it is made once and stays.
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_card = new ui::SettingsSectionCard(icon("backup"), t("appheader.backup"), body);
    outer->addWidget(m_card);
    rebuild();
    // A language picked on the page it sits in retranslates the card at once.
    m_texts = std::make_unique<core::LanguageTexts>([this] {
        // While busy the rebuild is skipped, as the progress bar has no text. The rebuild at the
        // end of runBusy then picks up the new language.
        if (!m_busy)
            rebuild();
    });
    // The title sits outside m_body, where rebuild() does not reach, so it has to be followed
    // separately, busy or not.
    m_texts->follow([this] { m_card->setTitle(t("appheader.backup")); });
}

// Defined here because the header only forward-declares LanguageTexts, and the unique_ptr needs
// the complete type to delete it.
BackupCard::~BackupCard() = default;

BackupResult createBackupThrough(BackupService* service)
{
    if (service)
        return service->createBackup();
    // The services are a named local so that they outlive the temporary BackupService, which
    // exists only for this one call. Nothing is cached between operations.
    const core::Services services = core::applicationServices();
    return BackupService(services, codes::CodesDatabase::instance()).createBackup();
}

RestoreResult restoreBackupThrough(BackupService* service, const QString& path)
{
    if (service)
        return service->restoreBackup(path);
    const core::Services services = core::applicationServices();
    return BackupService(services, codes::CodesDatabase::instance()).restoreBackup(path);
}

void BackupCard::rebuild()
{
    // takeAt hands over the layout item, which must be deleted here, while its widget is a
    // separate object. The widget is deleted later, since rebuild() can run inside the click of a
    // button in that very panel, and deleting the sender at once would break its signal handling.
    while (QLayoutItem* item = m_body->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // These widgets are children of the panel that is going away. In the busy state they stay
    // null, so createButton() and restoreButton() return null then and applyColours() has to test
    // them.
    m_create = nullptr;
    m_restore = nullptr;
    m_text = nullptr;
    auto* panel = new QWidget;
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    m_body->addWidget(panel);
    if (m_busy) {
        auto* progress = new QProgressBar(panel);
        progress->setObjectName(QStringLiteral("backupProgress"));
        progress->setRange(0, 0);  // turning: how long it takes is not known
        progress->setTextVisible(false);
        progress->setFixedSize(120, 6);
        col->addWidget(progress, 0, Qt::AlignCenter);
        return;
    }
    m_text = new QLabel(t("appheader.salvaTuttiTuoiDati"), panel);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    col->addWidget(m_text);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // The icon name and the fill are kept as properties so that applyColours() can redo the look
    // later without knowing which button it has. Both must be set before the applyColours() call
    // at the end.
    auto button = [&](const char* label, const char* iconName, const char* name, bool filled) {
        auto* b = new QPushButton(t(label), panel);
        b->setProperty("backupIcon", QString::fromLatin1(iconName));
        b->setProperty("backupFilled", filled);
        b->setIconSize(QSize(18, 18));
        b->setObjectName(QLatin1String(name));
        b->setMinimumHeight(40);
        row->addWidget(b, 1);
        return b;
    };
    m_create = button("appheader.creaBackup", "cloud_upload", "createBackupButton", true);
    m_restore = button("appheader.ripristinaBackup", "cloud_download", "restoreBackupButton", false);
    connect(m_create, &QPushButton::clicked, this, [this] { createBackup(); });
    connect(m_restore, &QPushButton::clicked, this, [this] { restoreBackup(); });
    col->addLayout(row);
    applyColours();
}

// Recoloured in place when the theme's palette reaches the card (a rebuild
// could delete a button whose click is still running under a question).
void BackupCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyColours();
}

void BackupCard::showEvent(QShowEvent* event)
{
    // The theme is asked for again on each showing, so colours chosen while the card was being
    // built or hidden do not linger.
    QWidget::showEvent(event);
    applyColours();
}

void BackupCard::applyColours()
{
    const ui::SettingsCardStyle& style = ui::settingsCardStyle(ui::isDarkView(this));
    if (m_text)
        m_text->setStyleSheet(
            QStringLiteral("color: %1; font-size: 13px; background: transparent;").arg(style.muted.name()));
    // Both are null while the progress bar shows.
    for (QPushButton* b : {m_create, m_restore}) {
        if (!b)
            continue;
        const bool filled = b->property("backupFilled").toBool();
        // Tinted like the label, and found under the asset root wherever the application runs.
        b->setIcon(
            QIcon(ui::assetIconPixmap(icon(b->property("backupIcon").toString().toLatin1().constData()),
                                      filled ? QColor(Qt::white) : style.accent, 18, devicePixelRatioF())));
        // The outlined style uses %1 twice, and a single arg() fills both, giving border and text
        // the same accent. The filled style takes only its background from the theme; its text is
        // white in both themes.
        b->setStyleSheet(
            filled ? QStringLiteral(
                         "QPushButton { background: %1; border: none; border-radius: 8px; color: white;"
                         " text-align: center; padding: 0 10px; }")
                         .arg(style.filled.name())
                   : QStringLiteral("QPushButton { background: transparent; border: 1px solid %1;"
                                    " border-radius: 8px; color: %1; text-align: center; padding: 0 10px; }")
                         .arg(style.accent.name()));
    }
}

void BackupCard::createBackup()
{
    // The buttons are gone while busy, but this method is public and can still be called from
    // code.
    if (m_busy)
        return;
    // The outer function does the work under the progress bar; the one it returns runs after the
    // buttons are back. The result is copied into it because the outer call has ended by then.
    runBusy([](const QPointer<BackupCard>& guard) -> std::function<void()> {
        const BackupResult result = createBackupThrough(guard->m_service);
        return [card = guard, result] {
            // A success without a file path is treated as a failure, since there would be no file
            // to share.
            if (!result.success || result.filePath.isEmpty()) {
                backupSnack(card,
                            t("appheader.erroreCreazioneBackupPrefix") + QLatin1Char(' ') + result.error,
                            false);
                return;
            }
            // The path is copied and the card guarded, because the callback runs after a dialog
            // during which the card may have been destroyed.
            backupCardDialogs().showCreated(card, result, [card, path = result.filePath] {
                if (card)
                    card->shareBackup(path);
            });
        };
    });
}

void BackupCard::runBusy(std::function<std::function<void()>(const QPointer<BackupCard>& card)> work)
{
    // Must be set before rebuild(), which reads it to choose between progress bar and buttons.
    m_busy = true;
    rebuild();
    // One turn of the event loop first, so the progress indicator shows.
    QTimer::singleShot(0, this, [guard = ui::StillShown<BackupCard>(this), work = std::move(work)] {
        if (!guard)
            return;
        // The work may open a file picker with its own event loop, hence the second test of the
        // guard before the card is touched.
        const std::function<void()> tell = work(guard.get());
        if (!guard)
            return;
        // Cleared before `tell` runs, so the message or dialog appears over a card that already
        // has its buttons. Swapping this line with rebuild() would leave the progress bar
        // standing.
        guard->m_busy = false;
        guard->rebuild();
        if (tell)
            tell();
    });
}

bool BackupCard::shareBackup(const QString& path) { return shareBackupFile(this, path); }

void BackupCard::restoreBackup()
{
    if (m_busy)
        return;
    if (backupRestoreBlockedBySimulator()) {
        backupSnack(this, t("appheader.ripristinoSimulatoreAperto"), false);
        return;
    }
    QPointer<BackupCard> card(this);
    // The question can outlive the card, so `card` is tested before isVisible(), which would
    // otherwise be called on a destroyed object. A card that was hidden meanwhile also drops the
    // restore.
    if (!backupCardDialogs().confirmRestore(this) || !card || !isVisible())
        return;
    runBusy([](const QPointer<BackupCard>& guard) -> std::function<void()> {
        // The picker opens when the card is already busy, so no other operation can start from the
        // card while the user is choosing.
        const QString path = backupCardDialogs().pickBackupFile(guard);
        if (!guard)
            return {};
        const RestoreResult result = restoreBackupThrough(guard->m_service, path);
        // A plain pointer is enough here: runBusy calls this function right after testing its own
        // guard, with no event loop in between.
        return [card = guard.data(), result] {
            if (result.success)
                backupSnack(card, t("appheader.ripristinoCompletato"), true);
            else
                backupSnack(card, t("appheader.erroreDettaglio", {{QStringLiteral("e"), result.error}}),
                            false);
        };
    });
}

}  // namespace dorvilex::projects
