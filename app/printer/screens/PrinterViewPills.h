#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

namespace dorvilex::printer {

// The two-segment switch between the 3D view and the CAD sketch. Pressing a
// segment reports its mode, the one already selected included.
class PrinterViewPills : public QWidget {
    Q_OBJECT
public:
    PrinterViewPills(std::function<QString(const QString&)> tr, std::function<void(bool isCad)> onChanged,
                     QWidget* parent = nullptr);
    void setCad(bool isCad);
    bool isCad() const { return m_cad; }
    QPushButton* segment(bool cad) const { return cad ? m_cadButton : m_3d; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    std::function<void(bool)> m_onChanged;
    QPushButton* m_3d = nullptr;
    QPushButton* m_cadButton = nullptr;
    bool m_cad = false;
};

}  // namespace dorvilex::printer
