#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"
#include "app/lathe/tooling/ToolEditorModel.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QBoxLayout;
class QResizeEvent;
class QVBoxLayout;
class QLineEdit;

namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::lathe::tooling_screens {

// The page that sets up the tool of one turret position: a holder, a
// catalogue tool for it, its stick-out and the few dimensions of its kind.
// Nothing reaches the machine before apply.
class LatheToolEditor : public QWidget {
    Q_OBJECT
public:
    LatheToolEditor(LatheState& state, int slot, int channel, std::optional<LatheTool> tool,
                    QWidget* parent = nullptr);

    tooling::ToolEditorModel& model() { return m_model; }
    // Commits the number being typed, installs (or empties) and closes with true.
    void apply();
    void cancel();
    // Types into the number field of that value and commits it (Enter).
    void commitField(const QString& key, const QString& text);
    // Draws the page again after its model was changed from outside.
    void refresh() { rebuild(); }

signals:
    void closed(bool changed);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    // Rebuilds from the event loop, once the click or edit being handled is done.
    void rebuildSoon();
    QWidget* buildHolderPicker(bool dark);
    QWidget* buildToolPicker(bool dark);
    QWidget* buildStickOut();
    QWidget* buildGeometry();
    // The dimensioned drawing of the chosen kind, drawn from the values as they are typed.
    QWidget* buildDrawing(QWidget* parent);
    // The chosen insert by its shape, its nose radius moving to a new value.
    QWidget* buildInsertPreview(QWidget* parent);
    QWidget* numberField(const QString& key, const QString& label, const QString& unit, double min,
                         double max, double value);
    void commitValue(const QString& key, double value);

    LatheState& m_state;
    tooling::ToolEditorModel m_model;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_content = nullptr;
    QPointer<QWidget> m_drawing;
    // Side by side where there is room, one above the other in a narrow page.
    std::vector<QPointer<QBoxLayout>> m_splits;
    void placeSplits();
    std::optional<double> m_drawnNose;
    core::ScopedTimer m_noseFrames;
};

}  // namespace dorvilex::lathe::tooling_screens
