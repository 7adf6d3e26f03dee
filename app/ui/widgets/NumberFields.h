#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <functional>
#include <optional>

namespace dorvilex::ui {

// "12,5" and "12.5" read as 12.5; anything that is not a number gives none.
std::optional<double> readDecimal(const QString& text);

// A compact number with a unit suffix. Every edit that reads as a number
// goes to the owner at once; leaving the field (or Enter) commits, and text
// that is no number gives the owner's value back. The owner's value replaces
// the text only while the field is not being edited.
class UnitNumberField : public QLineEdit {
    Q_OBJECT
public:
    UnitNumberField(double value, std::function<void(double)> onChanged, QString unit,
                    QWidget* parent = nullptr);

    // The owner's value after it clamped or stored a number.
    void setValue(double value);
    double value() const { return m_value; }
    void setUnit(QString unit);
    QString unit() const { return m_unit; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void commit();
    void restyle();
    static QString twoDecimals(double value);

    double m_value;
    std::function<void(double)> m_onChanged;
    QString m_unit;
};

// Calls its action once on press and, held past half a second, every 80 ms
// until released. The timers run on the injected scheduler.
class RepeatButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr core::Milliseconds kFirstDelay{500};
    static constexpr core::Milliseconds kPeriod{80};

    RepeatButton(core::Scheduler& scheduler, std::function<void()> onPressed, QWidget* parent = nullptr);

    // None makes the button do nothing (an owner at its limit); a running
    // repeat then calls nothing.
    void setOnPressed(std::function<void()> onPressed);
    bool repeating() const { return m_timer.isActive(); }
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void fire();

    core::Scheduler& m_scheduler;
    std::function<void()> m_onPressed;
    core::ScopedTimer m_timer;
};

}  // namespace dorvilex::ui
