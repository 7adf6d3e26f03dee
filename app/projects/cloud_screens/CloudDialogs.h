#pragma once

#include "app/core/base/UiOnly.h"

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace dorvilex::projects {

// A modal card over the nearest navigator of a view. Closing it by its
// barrier or by Escape answers nothing: its callbacks simply never run.
class CloudDialog : public QFrame {
    Q_OBJECT
public:
    explicit CloudDialog(const QString& objectName, QWidget* parent = nullptr);
    // False (and the dialog deleted) when `over` has no navigator.
    bool showOver(QWidget* over, bool dismissible = true);
    void close();

protected:
    QVBoxLayout* content() const { return m_content; }
    // A title row: an icon of assets/icons and a plain-text title.
    void addTitle(const QString& iconPath, const QString& title);
    QPushButton* addButton(QLayout* row, const QString& text, const QString& objectName, bool error = false);

private:
    void restyle();
    QVBoxLayout* m_content = nullptr;
};

// One choice of a chooser: an icon, a label and what it answers.
struct CloudChoice {
    QString iconPath;
    QString label;
    QString value;
};

// A list of choices; `chosen` gets the value of the one clicked.
class CloudChoiceDialog : public CloudDialog {
    Q_OBJECT
public:
    CloudChoiceDialog(const QString& title, const std::vector<CloudChoice>& choices,
                      std::function<void(const QString&)> chosen);
    const QList<QPushButton*>& choiceButtons() const { return m_buttons; }

private:
    QList<QPushButton*> m_buttons;
};

// A question with a cancel and a destructive answer; only the latter runs `yes`.
class CloudConfirmDialog : public CloudDialog {
    Q_OBJECT
public:
    CloudConfirmDialog(const QString& title, const QString& text, const QString& cancel,
                       const QString& confirm, std::function<void()> yes);
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
};

// A progress indicator with a line of text, closed by its caller.
class CloudProgressDialog : public CloudDialog {
    Q_OBJECT
public:
    explicit CloudProgressDialog(const QString& text);
};

// The name and description of an item to upload. Save does nothing while the
// trimmed name is empty; otherwise it closes with both texts trimmed.
class CloudSaveDialog : public CloudDialog {
    Q_OBJECT
public:
    CloudSaveDialog(const QString& proposedName, const QString& kindLabel,
                    std::function<void(const QString& name, const QString& description)> saved);
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* descriptionField() const { return m_description; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_name = nullptr;
    QLineEdit* m_description = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace dorvilex::projects
