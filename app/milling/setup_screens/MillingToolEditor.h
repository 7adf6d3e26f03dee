#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"
#include "app/milling/setup/MillingToolDraft.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace dorvilex::milling {
class MillingState;
}

namespace dorvilex::milling::setup_screens {

class MillingToolTypePicker;

// The form for one tool number: type, description, geometry and the two
// offsets. Save stores the tool in the machine's table, Remove deletes it;
// both then close. Saving the machine is left to the workspace.
class MillingToolEditor : public QWidget {
    Q_OBJECT
public:
    MillingToolEditor(int number, const MillingTool* existing, MillingState& state,
                      std::function<void()> close, core::Scheduler& clock, QWidget* parent = nullptr);
    ~MillingToolEditor() override;

    const setup::MillingToolDraft& draft() const { return m_draft; }
    void save();
    void remove();
    void cancel();
    void setType(MillingToolType type);
    MillingToolTypePicker* picker() const { return m_picker; }
    // The refusal on screen, empty when there is none.
    QString refusal() const;

private:
    void rebuildBody();
    QWidget* field(setup::ToolField field, const QString& caption, const char* name);

    MillingState& m_state;
    std::function<void()> m_close;
    setup::MillingToolDraft m_draft;
    // A default tool's name as shown and as stored; empty for a name of the user's.
    std::string m_shownDefaultName;
    std::string m_storedDefaultName;
    MillingToolTypePicker* m_picker = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QWidget* m_fields = nullptr;
    QLabel* m_refusal = nullptr;
};

}  // namespace dorvilex::milling::setup_screens
