#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"
#include "app/ui/framework/Navigator.h"

#include <QColor>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace dorvilex::account {

// A modal route whose owner hears how it ended: closeWith(true/false), or
// false when the host removed it some other way.
class AccountModal : public QWidget {
    Q_OBJECT
public:
    using Closed = std::function<void(bool)>;
    explicit AccountModal(QWidget* parent = nullptr) : QWidget(parent) {}
    ~AccountModal() override;

    // Pushes `modal` on the root navigator of `context`; `closed` runs once.
    static void show(QWidget* context, AccountModal* modal, const QString& name, ui::ModalOptions options,
                     Closed closed);
    void closeWith(bool result);
    bool isClosed() const { return m_closed; }

protected:
    // Runs once when the modal closes, before its owner hears of it.
    virtual void aboutToClose() {}

private:
    Closed m_onClosed;
    bool m_closed = false;
};

// A small turning arc in place of a label while something runs.
class BusySpinner : public QWidget {
    Q_OBJECT
public:
    BusySpinner(QColor color, int size, QWidget* parent = nullptr);
    ~BusySpinner() override;
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    int m_angle = 0;
};

// A button whose label gives way to a spinner while busy; the icon sits
// before the label (after it in right-to-left layouts, by the layout).
class AccountButton : public QPushButton {
    Q_OBJECT
public:
    AccountButton(const QString& text, const QString& iconAsset, QColor foreground,
                  QWidget* parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    void setLabel(const QString& text);
    QString label() const;
    // The ink of icon, spinner and label (a theme switch recolours it).
    void setForeground(const QColor& color);
    QSize sizeHint() const override;

private:
    QLabel* m_icon = nullptr;
    QLabel* m_label = nullptr;
    BusySpinner* m_spinner = nullptr;
    QColor m_foreground;
    bool m_busy = false;
};

// A line edit with its label above and its validation message below.
class AccountField : public QWidget {
    Q_OBJECT
public:
    AccountField(const QString& label, const QString& iconAsset, QWidget* parent = nullptr);
    QLineEdit* edit() const { return m_edit; }
    QString text() const { return m_edit->text(); }
    void setError(const QString& message);  // empty: none
    QString error() const;
    // Adds the eye button that shows and hides the text.
    void addRevealButton(std::function<void()> toggled);
    void setRevealed(bool revealed);
    QPushButton* revealButton() const { return m_reveal; }
    // The field's words in the page's colours: the typed text, the hint of an
    // empty field and the message under it. The hint gets a colour of its
    // own: a style sheet's text colour would give it that colour at half
    // strength, below 4:1 on a light field.
    void setInk(const QColor& text, const QColor& hint, const QColor& error);

protected:
    void changeEvent(QEvent* event) override;

private:
    // Latin labels ("Email") and the eye button follow the page's direction, not the text's.
    void followDirection();
    QLabel* m_label;
    QLineEdit* m_edit;
    QLabel* m_error;
    QPushButton* m_reveal = nullptr;
};

// The red or green notice box of the account pages.
QLabel* noticeBox(bool error, QWidget* parent);
// A notice's colours for the theme in force (dark when built).
void styleNotice(QLabel* box, bool dark);
void setNotice(QLabel* box, const std::optional<QString>& text);

// 4-second snack bars: green success, red failure, orange missing input.
enum class SnackKind { success, failure, missing };
void showSnack(const QWidget* view, const QString& message, SnackKind kind,
               core::Milliseconds duration = core::Milliseconds(4000));

// Puts the system browser behind openExternalUrl (the headless layer has none).
void installSystemBrowser();

QString iconPath(const char* name);

}  // namespace dorvilex::account
