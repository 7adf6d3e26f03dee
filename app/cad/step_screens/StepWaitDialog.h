#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cad/step/StepImportFlow.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace dorvilex::cad {

// The wait of one STEP upload: the phase, the seconds against the limit the
// client applies, and a cancel button. It cannot be closed otherwise (no
// close button, no Escape); it closes itself once the upload has ended.
class StepWaitDialog : public QDialog {
    Q_OBJECT
public:
    explicit StepWaitDialog(std::shared_ptr<StepWaitModel> model, QWidget* parent = nullptr);
    ~StepWaitDialog() override;

    QString phaseText() const;
    QString elapsedText() const;
    QPushButton* cancelButton() const { return m_cancel; }

    void reject() override;  // Escape and the window's close: ignored while the upload runs

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    std::shared_ptr<StepWaitModel> m_model;
    QLabel* m_phase = nullptr;
    QLabel* m_elapsed = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_closed = false;
};

}  // namespace dorvilex::cad
