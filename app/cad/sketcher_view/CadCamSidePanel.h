#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cad/sketcher_view/CadCamReport.h"
#include "app/viewer/server/AssetBundle.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QListView;
class QPushButton;

namespace dorvilex::cad {

// One row of the side panel's list, keyed so a new report only touches the
// rows that changed.
struct PanelRow {
    enum class Kind { layer, entity, operation };
    Kind kind = Kind::entity;
    QString key;  // "L:<name>", "E:<id or position>", "O:<id>"
    QString text;
    QString icon;  // the icon key
    QRgb colour = 0;
    bool dim = false;  // hidden layer, suppressed operation
    bool strong = false;  // active layer, selected entity
    int id = -1;  // entity id; -1 when the entity has none
    QString name;  // layer name or operation id
    double depth = 0.0;  // an operation's depth, mm
    bool operator==(const PanelRow&) const = default;
};

// The rows of a report: layers with their entities, then the operations;
// or, without layers, the entities alone. Records of an operation's own
// geometry are left out.
// Read right to left, an operation's name and depth are isolated runs: the
// row reads from the right while "5 mm" or a Latin name keep their own order.
std::vector<PanelRow> panelRows(const CadCamReport& report, const std::function<QString(const QString&)>& tr,
                                bool rightToLeft = false);

// The ground and ink of the sketch's host screen and side panel in the
// application's dark or light theme (colour names for style sheets).
struct SketchGround {
    QString ground;
    QString ink;
};
SketchGround sketchGround(bool dark);

// The list behind the panel. A report whose rows keep their keys in order
// changes only the rows that differ; any other change resets the list.
class CadCamPanelModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kRowRole = Qt::UserRole + 1;

    CadCamPanelModel(viewer::AssetBundle assets, bool duotoneIcons, QObject* parent = nullptr);
    void setRows(std::vector<PanelRow> rows);
    const std::vector<PanelRow>& rows() const { return m_rows; }
    // The element rows' ink and the selection's ground for the theme's ground.
    void setDark(bool dark);
    // Operation rows two lines high, their text on the first, when a depth
    // field stands on the second.
    void setTallOperations(bool tall) { m_tallOperations = tall; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QPixmap iconFor(const PanelRow& row) const;

    viewer::AssetBundle m_assets;
    bool m_duotone;
    bool m_dark = true;
    bool m_tallOperations = false;
    std::vector<PanelRow> m_rows;
    mutable QHash<QString, QPixmap> m_icons;
};

// The host's actions; a control whose action is absent is not shown.
struct SidePanelActions {
    std::function<void(int id)> onSelectEntity;
    std::function<void(int id)> onDeleteEntity;
    std::function<void(const QString&)> onSetActiveLayer;
    std::function<void(const QString&, bool)> onSetLayerHidden;
    std::function<void(const QString&, bool)> onSetLayerLocked;
    std::function<void(const QString&)> onDuplicateLayer;
    std::function<void(const QString&)> onDeleteLayer;
    std::function<void(const QString&, const QString&)> onRenameLayer;
    std::function<void(const QString&)> onMoveSelectionToLayer;
    std::function<void(const QString&)> onNewLayer;
    std::function<void(const QString&)> onEditOperation;
    std::function<void(const QString&, double)> onSetOperationDepth;
    std::function<void(const QString&, bool)> onSetOperationSuppressed;
    std::function<void(const QString&)> onDeleteOperation;
    std::function<void(bool)> onToggleToolpath;
    std::function<void()> onOpenFile;
    std::function<void()> onPrint;
    std::function<void()> onAskPlateThickness;
    // The STEP import; its button shows only while the import is switched on.
    std::function<void()> onImportStep;
    // The host machine's programs made from the drawing.
    std::function<void()> onGenerate;
    // The name of a new or renamed layer; empty when the user gave none.
    std::function<QString(const QString& title, const QString& initial)> promptLayerName;
    std::function<std::optional<double>(const QString& title, double initial)> promptDepth;
};

// The column beside the page: the drawing's name and plate, the actions,
// and the list of layers, entities and operations.
class CadCamSidePanel : public QWidget {
    Q_OBJECT
public:
    CadCamSidePanel(viewer::AssetBundle assets, std::function<QString(const QString&)> tr, bool duotoneIcons,
                    SidePanelActions actions, QWidget* parent = nullptr);
    void setReport(const CadCamReport& report);
    void setShowToolpath(bool on);
    // Follows the remote switch of the STEP import.
    void setStepImportShown(bool on);
    QPushButton* stepImportButton() const { return m_importStep; }
    CadCamPanelModel* model() const { return m_model; }
    QListView* list() const { return m_list; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activate(const PanelRow& row);
    // The depth field on each operation row, kept while its row keeps its operation.
    void placeDepthFields();
    void menuFor(const PanelRow& row, const QPoint& at);

    std::function<QString(const QString&)> m_tr;
    SidePanelActions m_actions;
    CadCamPanelModel* m_model = nullptr;
    QListView* m_list;
    QLabel* m_title;
    QPushButton* m_plate = nullptr;
    QPushButton* m_importStep = nullptr;
    QCheckBox* m_toolpath = nullptr;
    int m_layerCount = 0;
};

}  // namespace dorvilex::cad
