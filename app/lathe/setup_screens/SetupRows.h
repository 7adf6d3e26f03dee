#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"

#include "app/cnc/types/CncTypes.h"

#include <QIcon>
#include <QWidget>

#include <functional>

class QLabel;

namespace dorvilex::ui {
class RepeatButton;
}

namespace dorvilex::lathe::setup_screens {

// A material's round swatch in its two colours with its edge colour.
QIcon materialSwatch(WorkpieceMaterialType material);
// The translation key of a material's name.
const char* materialKey(WorkpieceMaterialType material);

// A value with its label and a "−" and a "+" that step it by one within its
// range, holding to repeat. The row keeps the value it passed on, so a held
// button keeps stepping without the page being rebuilt.
class ValueStepperRow : public QWidget {
    Q_OBJECT
public:
    ValueStepperRow(core::Scheduler& scheduler, const QString& label, double value, double minimum,
                    double maximum, std::function<void(double)> onChange, QWidget* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    bool canDecrease() const { return m_value - 1.0 >= m_min; }
    bool canIncrease() const { return m_value + 1.0 <= m_max; }
    QString valueText() const;

private:
    void step(double delta);
    void refresh();

    QString m_label;
    double m_value;
    double m_min;
    double m_max;
    std::function<void(double)> m_onChange;
    QLabel* m_shown = nullptr;
    ui::RepeatButton* m_minus = nullptr;
    ui::RepeatButton* m_plus = nullptr;
};

// The chuck's grip diameter: a bar over the chuck's 4..520 mm with the value
// on it, and buttons that step it by 2 mm.
class GripDiameterRow : public QWidget {
    Q_OBJECT
public:
    GripDiameterRow(core::Scheduler& scheduler, double value, std::function<void(double)> onChange,
                    QWidget* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    bool canDecrease() const;
    bool canIncrease() const;
    // The filled share of the bar, 0..1.
    double fill() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void step(double delta);
    void refresh();

    double m_value;
    std::function<void(double)> m_onChange;
    QWidget* m_bar = nullptr;
    ui::RepeatButton* m_minus = nullptr;
    ui::RepeatButton* m_plus = nullptr;
};

}  // namespace dorvilex::lathe::setup_screens
