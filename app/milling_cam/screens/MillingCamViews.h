#pragma once

#include "app/core/base/UiOnly.h"

#include "app/milling_cad/drawing/MillingRecords.h"

#include <QColor>
#include <QFrame>
#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::milling_cam {

using milling_cad::LayerType;
using milling_cad::MillingCamLayer;
using milling_cad::MillingCamProject;
using milling_cad::MillingOperation;

// One target control of the generation dialog.
struct ControlChoice {
    QString id;
    QString title;
    QString subtitle;
    bool available = false;
};

// The size of a layer in one line ("40.0×25.0 mm · Z-3.0"), empty when the
// layer's points do not make its shape.
QString layerMeasureSummary(const MillingCamLayer& layer, const core::Services& services);
// The colour an operation is shown in; grey for none of the four.
QColor operationColor(MillingOperation op);
QString operationLabel(MillingOperation op, const core::Services& services);
// The small picture of a layer type, drawn in `color`.
QPixmap layerTypeIcon(LayerType type, const QColor& color, int size, qreal ratio);
// One of this library's icons ("eye", "lock" …) tinted.
QPixmap camIcon(const char* name, const QColor& color, int size, qreal ratio);
// The lines of a program as the sheet counts them: one more than its line feeds.
int programLineCount(const QString& program);

// A target control: title and, when it can be chosen, its subtitle; an
// unavailable one says it is coming and does not react.
class ControlChoiceTile : public QFrame {
public:
    ControlChoiceTile(const core::Services& services, const ControlChoice& choice, bool selected, bool dark,
                      std::function<void()> tap, QWidget* parent = nullptr);
    bool selected() const { return m_selected; }
    QString subtitleText() const;
    void click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_selected;
    QLabel* m_subtitle = nullptr;
    std::function<void()> m_tap;
};

// The four operations in a compact drop-down tinted by the one shown.
class OperationPicker : public QWidget {
public:
    OperationPicker(const core::Services& services, MillingOperation op, bool dark,
                    std::function<void(MillingOperation)> changed, QWidget* parent = nullptr);
    QComboBox* combo() const { return m_combo; }
    // As the user picking `op` from the open list.
    void pick(MillingOperation op);

private:
    QComboBox* m_combo = nullptr;
    std::function<void(MillingOperation)> m_changed;
};

// One layer of the generation dialog's list: its icon, name, size and the
// operation picker; a divider under every row but the last.
class LayerOperationRow : public QWidget {
public:
    LayerOperationRow(const core::Services& services, const MillingCamLayer& layer, MillingOperation shown,
                      bool isLast, bool dark, std::function<void(MillingOperation)> changed,
                      QWidget* parent = nullptr);
    OperationPicker* picker() const { return m_picker; }
    bool hasDivider() const { return m_divider != nullptr; }

private:
    OperationPicker* m_picker = nullptr;
    QWidget* m_divider = nullptr;
};

// The generated program: its line count, the text in a monospace font, copy
// to the clipboard and share as "programma.nc".
class GeneratedGcodeDialog : public QWidget {
public:
    GeneratedGcodeDialog(const core::Services& services, QString program, QWidget* parent = nullptr);
    void copyAll();
    void shareProgram();
    QString headerText() const;
    QString program() const { return m_program; }

private:
    const core::Services& m_services;
    QString m_program;
    QLabel* m_header = nullptr;
};

// What a layer row reports; the panel carries it out.
struct LayerRowActions {
    std::function<void()> select;
    std::function<void()> toggleVisibility;
    std::function<void()> toggleLock;
    std::function<void()> remove;
    std::function<void()> rename;
};

// One row of the layer panel: drag handle, visibility and lock, type icon,
// name with its size, and a menu.
class LayerListRow : public QFrame {
public:
    LayerListRow(const core::Services& services, const MillingCamLayer& layer, bool selected, bool dark,
                 LayerRowActions actions, QWidget* parent = nullptr);
    QString layerId() const { return m_id; }
    // The menu's entries: value and label, the divider left out.
    struct MenuEntry {
        QString value;
        QString label;
    };
    std::vector<MenuEntry> menuEntries() const { return m_entries; }
    void runMenuValue(const QString& value);
    QToolButton* visibilityButton() const { return m_eye; }
    QToolButton* lockButton() const { return m_lock; }
    QLabel* nameLabel() const { return m_name; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void openMenu();

    QString m_id;
    LayerRowActions m_actions;
    std::vector<MenuEntry> m_entries;
    QToolButton* m_eye = nullptr;
    QToolButton* m_lock = nullptr;
    QToolButton* m_more = nullptr;
    QLabel* m_name = nullptr;
};

}  // namespace dorvilex::milling_cam
