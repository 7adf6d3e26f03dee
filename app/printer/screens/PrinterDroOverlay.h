#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace dorvilex::printer {

class PrinterMachine;

// The translucent readout over the 3D view: the model code, the power and
// homing state, X/Y/Z, the active tool and the nozzle and bed temperatures.
// Follows the machine on every change.
class PrinterDroOverlay : public QWidget {
    Q_OBJECT
public:
    PrinterDroOverlay(PrinterMachine& machine, std::function<QString(const QString&)> tr,
                      QWidget* parent = nullptr);

    // The texts as shown, for the state line none when homed.
    QString stateText() const;
    QString valueText(char row) const;
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PrinterMachine& m_machine;
    std::function<QString(const QString&)> m_tr;
    core::Subscription m_sub;
    QLabel* m_state = nullptr;
    QLabel* m_values[6] = {};
};

// "23°" or "23° / 210°": the actual temperature and, when set, the target,
// both rounded to whole degrees.
QString temperaturePair(double actual, double target);

}  // namespace dorvilex::printer
