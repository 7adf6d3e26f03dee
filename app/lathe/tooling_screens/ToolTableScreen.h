#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/tooling_screens/LatheToolEditor.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

#include <functional>
#include <optional>

class QVBoxLayout;
class QDialog;

namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::lathe::tooling_screens {

// The screen's own state; nothing of it is stored.
struct ToolTableState {
    int shownChannel = 1;
    std::optional<int> selectedPosition;
    std::optional<int> presetPosition;
    QString xInput, zInput, yInput;
    bool xMeasured = false, zMeasured = false, yMeasured = false;
    std::optional<double> firstYTouch;

    void resetTouchOff();
};

// The turret positions of one channel with their tools. Rebuilds on every
// notification of the machine model; every change goes through the tool
// table, which saves the channel's library file and notifies.
class ToolTableScreen : public QWidget {
    Q_OBJECT
public:
    // What the picture badge of a position without a tool shows.
    static inline const QString kEmptyStationMark = QStringLiteral("—");

    // The editor opens over the list, in the screen's own place.
    explicit ToolTableScreen(LatheState& state, QWidget* parent = nullptr);
    ~ToolTableScreen() override;

    const ToolTableState& state() const { return m_view; }
    LatheState& machine() { return m_state; }

    void chooseChannel(int channel);
    void tapRow(int position);
    void toggleTouchOff(int position);
    void editTool(int position);
    // Opens the confirmation; `confirmDelete` is what its delete button does.
    void deleteTool(int position);
    void confirmDelete(int position);
    void printList();

    // Touch-off steps of the open panel.
    void setTouchOffInput(char axis, const QString& text);
    void measureX();
    void measureZ();
    void measureY();
    void firstTouchY();
    void secondTouchY();
    void undoFirstTouchY();
    void selectPresetTool();

    // The editor shown over the list, while it is open.
    LatheToolEditor* editor() const { return m_editor; }
    // The last confirmation or result dialog, while it is open.
    QDialog* dialog() const { return m_dialog; }

    void rebuild();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int positionCount() const;
    int currentNumber() const;
    // What the rows show of the machine beyond its tools: the channel chips, the
    // current tool and the number of positions.
    std::array<int, 3> shownMachine() const;
    QWidget* buildRow(int position, const LatheTool* tool, bool dark);
    QWidget* buildTouchOff(const LatheTool& tool, bool dark);
    // The tool at the touch-off panel's station; none without one.
    const LatheTool* presetTool() const;
    void storeOffsets(const LatheTool& tool, const LatheToolChanges& changes);
    void showResult(char axis, int number);
    // `position` chosen, or let go when it was; the touch-off starts over.
    void toggleRow(std::optional<int>& chosen, int position);
    // The tool being touched off and the number its field holds; none
    // without such a tool, or after a toast that asks for the number.
    struct TouchEntry {
        const LatheTool* tool;
        double value;
    };
    std::optional<TouchEntry> presetTouch(const QString& input, const char* askKey);
    // A touch-off's offsets stored, its axis marked measured, the result shown.
    void recordTouch(const LatheTool& tool, const LatheToolChanges& changes, bool& measured, char axis);
    void toast(const QString& message);
    void closeEditor(bool changed);

    LatheState& m_state;
    ToolTableState m_view;
    core::Subscription m_sub;
    core::Subscription m_toolSub;
    bool m_rebuildQueued = false;
    std::array<int, 3> m_shownMachine{};
    QWidget* m_listPage = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QWidget* m_chips = nullptr;
    QPointer<LatheToolEditor> m_editor;
    QPointer<QDialog> m_dialog;
};

}  // namespace dorvilex::lathe::tooling_screens
