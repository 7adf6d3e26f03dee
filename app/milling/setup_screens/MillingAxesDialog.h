#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/setup/MillingAxesDraft.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace dorvilex::milling {
class MillingState;
class MillingStatePersistence;
}  // namespace dorvilex::milling

namespace dorvilex::milling::setup_screens {

class AxisTriadView;
class SetupSnackBar;

// The axes set-up page: axis count, letters and directions, travels, table
// diameter, limits and the tool changer. It edits a working copy; the save
// button applies it to the machine and stores the machine.
class MillingAxesDialog : public QWidget {
    Q_OBJECT
public:
    // `persistence` may be null (nothing is stored).
    MillingAxesDialog(MillingState& state, core::Scheduler& clock, MillingStatePersistence* persistence,
                      QWidget* parent = nullptr);
    ~MillingAxesDialog() override;

    const setup::MillingAxesDraft& draft() const { return m_draft; }
    void chooseAxisCount(int count);
    void save();
    AxisTriadView* triad() const;
    SetupSnackBar* snackBar() const { return m_snack; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void refreshTriad();
    QWidget* axisRow(setup::AxisSlot axis, const char* note);
    QWidget* numberField(const QString& label, std::string& value, setup::FieldChars chars, const char* name);

    MillingState& m_state;
    core::Scheduler& m_clock;
    MillingStatePersistence* m_persistence;
    setup::MillingAxesDraft m_draft;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_content = nullptr;
    SetupSnackBar* m_snack = nullptr;
    QPointer<AxisTriadView> m_triad;
    core::Subscription m_languageSub;
};

}  // namespace dorvilex::milling::setup_screens
