#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"
#include "app/milling_cad/drawing/MillingRecords.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::milling_cam {

class LayerListRow;

// The collapsible panel at the right of the drawing editor: the project's
// layers to select, show or hide, lock, rename, delete and reorder, and the
// tool compensation of the whole project. It changes the project in place
// and reports through `onChanged`.
class MillingLayerPanel : public QWidget {
public:
    static constexpr int kExpandedWidth = 240;
    static constexpr int kCollapsedWidth = 40;
    static constexpr int kWidthMs = 200;

    MillingLayerPanel(const core::Services& services, milling_cad::MillingCamProject& project,
                      std::optional<std::string> selectedLayer,
                      std::function<void(std::optional<std::string>)> onSelect,
                      std::function<void()> onChanged, QWidget* parent = nullptr);

    // The editor's selection changed or its layers were rebuilt.
    void setSelectedLayer(std::optional<std::string> id);
    void rebuild();

    bool expanded() const { return m_expanded; }
    void toggleExpanded();
    // The row actions, as the rows raise them.
    void selectLayer(const std::string& id);
    void toggleVisibility(const std::string& id);
    void toggleLock(const std::string& id);
    void deleteLayer(const std::string& id);
    // Removes the layer at `from` and inserts it at `to`, an index of the
    // list after the removal.
    void moveLayer(int from, int to);
    void renameLayer(const std::string& id);
    // The compensation of the project and of every layer in it, which is what
    // the program is cut with.
    void setToolCompensation(const QString& code);

    QList<LayerListRow*> rows() const;
    QComboBox* compensationBox() const { return m_compensation; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int rowIndexAt(const QPoint& globalPos) const;
    void stepWidth();

    const core::Services& m_services;
    milling_cad::MillingCamProject& m_project;
    std::optional<std::string> m_selected;
    std::function<void(std::optional<std::string>)> m_onSelect;
    std::function<void()> m_onChanged;
    bool m_expanded = true;
    std::optional<int> m_dragFrom;
    int m_shownWidth = kExpandedWidth;
    int m_widthFrom = kExpandedWidth;
    std::int64_t m_widthStart = 0;
    core::ScopedTimer m_widthTick;

    QToolButton* m_chevron = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_badge = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QLabel* m_compLabel = nullptr;
    QComboBox* m_compensation = nullptr;
};

}  // namespace dorvilex::milling_cam
