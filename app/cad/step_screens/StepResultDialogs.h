#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cad/step/StepAnalysis.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QListWidget;
class QPushButton;

namespace dorvilex::cad {

// The bodies of an assembly; a row closes the dialog with its body.
class StepBodyChooserDialog : public QDialog {
    Q_OBJECT
public:
    explicit StepBodyChooserDialog(const StepAnalysis& analysis, QWidget* parent = nullptr);
    const std::optional<StepBody>& chosen() const { return m_chosen; }
    QString title() const { return m_title; }
    QListWidget* rows() const { return m_rows; }

private:
    std::vector<StepBody> m_bodies;
    QListWidget* m_rows = nullptr;
    QString m_title;
    std::optional<StepBody> m_chosen;
};

// A turned part with its profile: what came back, and the way to the page.
class StepImportSummaryDialog : public QDialog {
    Q_OBJECT
public:
    explicit StepImportSummaryDialog(const StepAnalysis& analysis, QWidget* parent = nullptr);
    // true: open in the CAD-CAM page; false: cancelled; none: closed from outside.
    std::optional<bool> answer() const { return m_answer; }
    QString title() const { return m_title; }
    // The content's texts, top to bottom.
    const QStringList& lines() const { return m_lines; }
    QPushButton* openButton() const { return m_open; }

private:
    QString m_title;
    QStringList m_lines;
    QPushButton* m_open = nullptr;
    std::optional<bool> m_answer;
};

// Not importable: the reasons and what to do about it.
class StepRejectDialog : public QDialog {
    Q_OBJECT
public:
    explicit StepRejectDialog(const StepAnalysis& analysis, QWidget* parent = nullptr);
    QString title() const { return m_title; }
    const QStringList& lines() const { return m_lines; }

private:
    QString m_title;
    QStringList m_lines;
};

}  // namespace dorvilex::cad
