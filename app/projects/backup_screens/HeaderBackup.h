#pragma once

#include "app/core/base/UiOnly.h"

#include "app/projects/backup/BackupService.h"

#include <QDialog>

class QPushButton;

namespace dorvilex::projects {

// The backup dialog of the application header: makes a backup and offers it
// for sharing, or restores one the user picks after the restore warning.
// Each operation closes the dialog first and shows a progress dialog of its
// own that the user cannot dismiss; the outcome comes as a snack bar of the
// window, or for a new backup as the backup-created dialog.
class HeaderBackupDialog : public QDialog {
    Q_OBJECT
public:
    // Without a service the application's own is used.
    HeaderBackupDialog(QWidget* header, BackupService* service);

    QPushButton* createButton() const { return m_create; }
    QPushButton* restoreButton() const { return m_restore; }
    QPushButton* closeButton() const { return m_close; }

private:
    void createBackup();
    void restoreBackup();

    QWidget* m_header;
    BackupService* m_service;
    QPushButton* m_create = nullptr;
    QPushButton* m_restore = nullptr;
    QPushButton* m_close = nullptr;
};

// Opens the header's backup dialog over `header`.
HeaderBackupDialog* openHeaderBackupDialog(QWidget* header, BackupService* service = nullptr);

// Gives the header its backup entry, opening the dialog over `service`
// (the application's own when null).
void installHeaderBackup(BackupService* service = nullptr);

// The text of a finished restore: what came back and, when the backup says
// when it was made, its age in whole days at `now`.
QString restoreOutcomeText(const RestoreResult& result, const QDateTime& now);

}  // namespace dorvilex::projects
