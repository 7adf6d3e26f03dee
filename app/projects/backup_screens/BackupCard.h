#pragma once

#include "app/core/base/UiOnly.h"

#include "app/projects/backup/BackupService.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dorvilex::core {
class LanguageTexts;
}
namespace dorvilex::ui {
class SettingsSectionCard;
}

namespace dorvilex::projects {

// "• <count> <label>" for each kind of data a backup holds, in the order of
// its "stats"; the three drawing folders make one line.
QStringList backupSummaryLines(const BackupStats& stats);

// The dialogs of the backup card; tests answer them.
struct BackupCardDialogs {
    // The warning before a restore: true to go on.
    std::function<bool(QWidget* card)> confirmRestore;
    // The backup file to restore, empty when none was chosen.
    std::function<QString(QWidget* card)> pickBackupFile;
    // The backup-created dialog: the summary, then `share` when the user shares.
    std::function<void(QWidget* card, const BackupResult& result, std::function<void()> share)> showCreated;
    // Where the shared copy goes, empty when cancelled.
    std::function<QString(QWidget* card, const QString& suggested)> chooseShareTarget;
    // The header's backup-created dialog: the summary with the hint to share it.
    std::function<void(QWidget* view, const BackupResult& result, std::function<void()> share)>
        showHeaderCreated;
};
BackupCardDialogs& backupCardDialogs();

// A backup or a restore through `service`, or without one through the
// application's own, over the folders in force when it starts.
BackupResult createBackupThrough(BackupService* service);
RestoreResult restoreBackupThrough(BackupService* service, const QString& path);

// Copies the backup at `path` to a place the user picks; false when
// cancelled or failed.
bool shareBackupFile(QWidget* view, const QString& path);

// 4-second snack bars of the backup screens: green for success, red for failure.
void backupSnack(const QWidget* view, const QString& message, bool success);

// True while a simulator is open: its closing save would write over what a
// restore put back, so restores wait.
bool backupRestoreBlockedBySimulator();

// The backup card of the account page: makes a backup of the user's data,
// offers it for sharing, and restores one the user picks. While one runs
// only a progress indicator shows, so no second starts.
class BackupCard : public QWidget {
    Q_OBJECT
public:
    // Without a service the application's own is used, over the folders in
    // force when an operation starts.
    explicit BackupCard(BackupService* service = nullptr, QWidget* parent = nullptr);
    ~BackupCard() override;

    bool isBusy() const { return m_busy; }
    void createBackup();
    void restoreBackup();
    // Copies the backup to a place the user picks; false when cancelled or failed.
    bool shareBackup(const QString& path);

    QPushButton* createButton() const { return m_create; }
    QPushButton* restoreButton() const { return m_restore; }

private:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void rebuild();
    // Shows only the progress while `work` runs, one turn of the event loop
    // later so that it shows. `work` answers what to tell the user once the
    // card shows its buttons again; nothing when the card went away meanwhile.
    void runBusy(std::function<std::function<void()>(const QPointer<BackupCard>& card)> work);
    // The text and buttons in the card colours of the theme in force.
    void applyColours();

    BackupService* m_service;
    bool m_busy = false;
    QVBoxLayout* m_body = nullptr;
    QPushButton* m_create = nullptr;
    QPushButton* m_restore = nullptr;
    QLabel* m_text = nullptr;
    ui::SettingsSectionCard* m_card = nullptr;
    std::unique_ptr<core::LanguageTexts> m_texts;
};

}  // namespace dorvilex::projects
