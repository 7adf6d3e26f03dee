#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cad/step/StepImportFlow.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace dorvilex::cad {

// The consent to send the file, asked before the first upload.
class StepPrivacyDialog : public QDialog {
    Q_OBJECT
public:
    explicit StepPrivacyDialog(QWidget* parent = nullptr);
    // The choice once the dialog has closed: none when closed without one.
    std::optional<StepPrivacyChoice> choice() const { return m_choice; }
    QCheckBox* dontShowAgain() const { return m_dontShow; }
    QPushButton* continueButton() const { return m_continue; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QCheckBox* m_dontShow = nullptr;
    QPushButton* m_continue = nullptr;
    QPushButton* m_cancel = nullptr;
    std::optional<StepPrivacyChoice> m_choice;
};

// One failed upload: its message, and for a busy service a retry.
class StepErrorDialog : public QDialog {
    Q_OBJECT
public:
    explicit StepErrorDialog(const StepImportException& error, QWidget* parent = nullptr);
    bool retry() const { return m_retry; }
    QString message() const;
    QPushButton* retryButton() const { return m_retryButton; }  // null unless busy
    QPushButton* closeButton() const { return m_closeButton; }

private:
    QLabel* m_message = nullptr;
    QPushButton* m_retryButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    bool m_retry = false;
};

// STEP import switched off for this installation.
class StepDisabledDialog : public QDialog {
    Q_OBJECT
public:
    explicit StepDisabledDialog(QWidget* parent = nullptr);
};

}  // namespace dorvilex::cad
