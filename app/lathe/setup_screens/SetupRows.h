#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"

#include "app/cnc/types/CncTypes.h"

#include <QIcon>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;

namespace dorvilex::ui {
class RepeatButton;
}

namespace dorvilex::lathe::setup_screens {

// A material's round swatch in its two colours with its edge colour.
QIcon materialSwatch(WorkpieceMaterialType material);
// The translation key of a material's name.
const char* materialKey(WorkpieceMaterialType material);

// A row whose value a "−" and a "+" step, holding to repeat. The row keeps
// the value it passed on, so a held button keeps stepping without the page
// being rebuilt.
class SteppedRow : public QWidget {
    Q_OBJECT
public:
    double value() const { return m_value; }
    void setValue(double value);

protected:
    SteppedRow(double value, std::function<void(double)> onChange, QWidget* parent);
    // The buttons, at the end of `row`.
    void addStepButtons(core::Scheduler& scheduler, QHBoxLayout* row, const char* minusName,
                        const char* plusName);
    // The buttons step by `delta`; at a limit a button is muted and does
    // nothing, also mid-hold.
    void armStepButtons(bool canDecrease, bool canIncrease, double delta);
    // The value after a step, clamped by the row: shown, then passed on.
    virtual double clampedStep(double value) const = 0;
    virtual void refresh() = 0;

    double m_value;

private:
    void step(double delta);

    std::function<void(double)> m_onChange;
    ui::RepeatButton* m_minus = nullptr;
    ui::RepeatButton* m_plus = nullptr;
};

// A value with its label, stepped by one within its range.
class ValueStepperRow : public SteppedRow {
    Q_OBJECT
public:
    ValueStepperRow(core::Scheduler& scheduler, const QString& label, double value, double minimum,
                    double maximum, std::function<void(double)> onChange, QWidget* parent = nullptr);

    bool canDecrease() const { return m_value - 1.0 >= m_min; }
    bool canIncrease() const { return m_value + 1.0 <= m_max; }
    QString valueText() const;

private:
    double clampedStep(double value) const override;
    void refresh() override;

    QString m_label;
    double m_min;
    double m_max;
    QLabel* m_shown = nullptr;
};

// The chuck's grip diameter: a bar over the chuck's 4..520 mm with the value
// on it, and buttons that step it by 2 mm.
class GripDiameterRow : public SteppedRow {
    Q_OBJECT
public:
    GripDiameterRow(core::Scheduler& scheduler, double value, std::function<void(double)> onChange,
                    QWidget* parent = nullptr);

    bool canDecrease() const;
    bool canIncrease() const;
    // The filled share of the bar, 0..1.
    double fill() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double clampedStep(double value) const override;
    void refresh() override;

    QWidget* m_bar = nullptr;
};

}  // namespace dorvilex::lathe::setup_screens
