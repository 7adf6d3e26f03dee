#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe_cad/drawing/LatheDrawing.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QListWidget;
class QToolButton;

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::lathe_cad {

// The one-line measure of a layer ("L 25.00 mm", "Ø 15.00 mm", "3.0×2.0 mm",
// the thread's designation); empty when the layer lacks what it needs.
QString layerSummary(const CadLayer& layer);
// The manual chain names every layer of the profile.
bool isManualChainComplete(const CadProfile& profile);
// Takes the layer at `from` out and puts it back at `to`, counted among the
// others (0 first, size - 1 last). False when either is out of range.
bool moveLayer(CadProfile& profile, std::size_t from, std::size_t to);
// The keys of a row's menu entries in their order, "-" for the divider.
QStringList layerMenuKeys(const CadLayer& layer);

// The collapsible column beside the canvas that lists the profile's layers:
// select, show or hide, lock, rename, delete, reorder, and the profile's
// tool compensation. Every change is one undo step of the drawing (so it is
// marked modified); selecting is no change.
class LatheLayersPanel : public QWidget {
public:
    LatheLayersPanel(const core::Services& services, LatheDrawing& drawing, QWidget* parent = nullptr);

    // Runs after every change and selection (the editor repaints).
    std::function<void()> onChanged;

    // Rebuilds the rows from the drawing.
    void refresh();
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // What the rows and the list do, by layer id.
    void tapLayer(const std::string& id);
    void toggleVisibility(const std::string& id);
    void toggleLock(const std::string& id);
    void deleteLayer(const std::string& id);
    // Opens the rename dialog; `applyRename` is its confirmation.
    void renameLayer(const std::string& id);
    bool applyRename(const std::string& id, const QString& name);
    void moveLayerTo(std::size_t from, std::size_t to);
    // "G40", "G41" or "G42".
    void setCompensation(const QString& code);

    QListWidget* list() const { return m_list; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CadLayer* layerById(const std::string& id);
    // One undo step that turns the layer's `flag` over.
    void toggle(const std::string& id, bool CadLayer::*flag);
    void selectLayer(std::optional<std::string> id);
    void changed();
    void retranslate();
    QWidget* makeRow(const CadLayer& layer, bool selected);
    void showMenu(QWidget* row, const std::string& id);
    void listReordered();

    const core::Services& m_services;
    LatheDrawing& m_drawing;
    bool m_expanded = true;
    bool m_rebuilding = false;
    bool m_shownDark = false;
    std::string m_shown;  // what the rows show, to skip rebuilding them
    QToolButton* m_toggle = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_body = nullptr;
    QLabel* m_empty = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_compLabel = nullptr;
    QComboBox* m_compensation = nullptr;
};

}  // namespace dorvilex::lathe_cad
