#pragma once

#include "app/core/base/UiOnly.h"

#include "app/milling/fixture/ViseRules.h"
#include "app/milling/fixture_screens/FixturePage.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace dorvilex::milling::fixture_screens {

// How the stock is held and where it sits: the clamping and its grip, the
// stock size, material and zero corner, the bench position and the centring.
// Every choice goes to the machine at once and a save follows; a custom size
// opens the stock page above this one.
class MillingViseDialog : public FixturePage {
    Q_OBJECT
public:
    MillingViseDialog(MillingState& state, FixturePageServices services, QWidget* parent = nullptr);

    // The bench fields' texts to the stock corner.
    void applyBenchPosition();
    // Opens the stock page on this page's navigator; false without one.
    bool openStockPage();

protected:
    void build(QVBoxLayout* column) override;
    void refresh() override;

private:
    void changed();
    QString centeringText(const fixture::CenteringStatus& status) const;

    core::Subscription m_stateSub;
    fixture::BenchFieldSync m_benchSync;
    QComboBox* m_type = nullptr;
    QLabel* m_typeDescription = nullptr;
    QWidget* m_gripBox = nullptr;
    QComboBox* m_grip = nullptr;
    QComboBox* m_size = nullptr;
    QComboBox* m_material = nullptr;
    QComboBox* m_zero = nullptr;
    QLineEdit* m_benchX = nullptr;
    QLineEdit* m_benchY = nullptr;
    QPushButton* m_centre = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_travels = nullptr;
    QLabel* m_summary = nullptr;
    bool m_refreshing = false;
};

}  // namespace dorvilex::milling::fixture_screens
