#pragma once

#include "app/core/base/UiOnly.h"

#include "app/milling/fixture/WorkOffsetEditor.h"
#include "app/milling/fixture_screens/FixturePage.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace dorvilex::milling::fixture_screens {

// One axis of the offset editor: its letter badge, the value field (owned by
// the dialog's editor texts) and the button that takes the machine's position.
class WorkOffsetAxisField : public QWidget {
    Q_OBJECT
public:
    WorkOffsetAxisField(const QString& label, const QColor& color, std::function<void(double)> onTakePosition,
                        QWidget* parent);
    QLineEdit* controller() const { return m_field; }
    QPushButton* takeButton() const { return m_take; }
    void setMachinePosition(double position);

private:
    QLineEdit* m_field;
    QPushButton* m_take;
    double m_position = 0.0;
    std::function<void(double)> m_onTake;
};

// G54 … G59: pick one, type or take its three values, apply it, make it the
// active offset, or set it to zero. Offsets reach the saved machine through
// the workspace's own saving.
class MillingWorkOffsetsDialog : public FixturePage {
    Q_OBJECT
public:
    MillingWorkOffsetsDialog(MillingState& state, FixturePageServices services, QWidget* parent = nullptr);

    const fixture::WorkOffsetEditor& editor() const { return m_editor; }
    void select(int index);
    void apply();
    void setActive();
    void resetZero();

protected:
    void build(QVBoxLayout* column) override;
    void refresh() override;

private:
    void showTexts();

    fixture::WorkOffsetEditor m_editor;
    core::Subscription m_stateSub;
    std::vector<QPushButton*> m_tiles;
    QLabel* m_name = nullptr;
    QLabel* m_badge = nullptr;
    WorkOffsetAxisField* m_rows[3] = {};
    QPushButton* m_setActive = nullptr;
};

}  // namespace dorvilex::milling::fixture_screens
