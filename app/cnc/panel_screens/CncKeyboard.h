#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cnc/panel/CncKeyboardModel.h"
#include "app/core/base/ChangeNotifier.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace dorvilex::cnc {

// An on-screen CNC keyboard: a header and the rows of keys of its layout,
// drawn from the key model. It never takes the focus, so its keys reach the
// editor or entry the user was typing in. `editHintKey` translates to the
// hint of an empty word-edit line.
class CncKeyboard : public QWidget {
    Q_OBJECT
public:
    CncKeyboard(KeyLayout layout, QString editHintKey, core::Scheduler& clock,
                std::function<void(const std::string&)> onKey, std::function<void()> onClose,
                std::function<void(const QString&)> onSubmit, QWidget* parent = nullptr);

    CncKeyboardModel& model() { return m_model; }
    void setWordEditMode(bool on) { m_model.setWordEditMode(on); }
    // The key under a point of the widget, as row and column.
    std::optional<std::pair<int, int>> keyAt(const QPointF& p) const;
    QRectF keyRect(int row, int column) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF closeRect() const;
    double headerHeight() const { return 20.0; }

    CncKeyboardModel m_model;
    QString m_editHintKey;
    std::function<void()> m_onClose;
    core::Subscription m_sub;
    std::optional<std::pair<int, int>> m_down;
};

// Carries one text of the keyboard into the widget that has the focus as
// the key presses it stands for (a character, or an editing key for the
// control codes): entries and editors edit themselves as if typed.
bool sendToFocusWidget(const std::string& text);

}  // namespace dorvilex::cnc
