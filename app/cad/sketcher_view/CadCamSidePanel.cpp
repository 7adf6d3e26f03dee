/*
 * Shows a CadCamReport as a side panel: document title, buttons and one flat list of layers,
 * entities and operations. panelRows turns the report into rows, CadCamPanelModel serves them to
 * the list view in colours that suit the theme, and CadCamSidePanel passes clicks, the Delete key
 * and menu choices to the callbacks it was given. A callback left unset removes its control or
 * does nothing. The panel does not edit its rows on a gesture; they change when setReport brings
 * the next report. Depth editors are placed after the rows are set, since they hang on the rows'
 * indexes.
 */
#include "app/cad/sketcher_view/CadCamSidePanel.h"

#include "app/cad/sketcher_view/OperationDepthField.h"

#include "app/cad/sketcher_view/CadSketchToolbar.h"
#include "app/ui/widgets/AppTheme.h"

#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvilex::cad {

namespace {

// Ties an entity's "type" to the translation key of its label and to its icon's colour. The type
// text is also the icon name passed to cadCamToolIcon. Only the icon takes the colour, as entity
// text is drawn in the theme's ink.
struct TypeLook {
    const char* type;
    const char* label;
    QRgb colour;
};

// Colours are 0xAARRGGBB. This one also serves entity types missing from kTypes.
constexpr QRgb kSlate = 0xFF94A3B8;
// The active layer's and the operations' amber, and the deeper amber that
// reads on the light ground (the bright one gives 1.9 : 1 there).
constexpr QRgb kAmber = 0xFFF5A623;
constexpr QRgb kAmberOnLight = 0xFF92400E;
// The alpha is part of the value: 0xE6 is 230 of 255, about 90 %, and the 0x40 below about 25 %.
// themedColour recognises both by their white RGB part.
constexpr QRgb kWhiteInk = 0xE6FFFFFF;
constexpr QRgb kFaintWhite = 0x40FFFFFF;
constexpr QRgb kLavender = 0xFFA78BFA;

constexpr TypeLook kTypes[] = {
    {"line", "lathe.cadt_line", 0xFF3B82F6},
    {"obline", "lathe.cadt_oblique", 0xFF3B82F6},
    {"arc", "lathe.cadt_arc", 0xFF8B5CF6},
    {"circle", "lathe.cadt_circle", 0xFF06B6D4},
    {"groove", "lathe.cadt_groove", 0xFFF59E0B},
    {"thread", "lathe.cadt_thread", 0xFF22C55E},
    {"hole", "lathe.cadt_hole", 0xFF22D3EE},
    {"rhole", "lathe.cadt_rhole", 0xFF22D3EE},
    {"rslot", "lathe.cadt_rslot", 0xFF22D3EE},
    {"dim_linear", "lathe.ls_dimLinear", kLavender},
    {"dim_diam", "lathe.ls_dimDiam", kLavender},
    {"dim_chamfer", "lathe.cadt_dimChamfer", kLavender},
    {"dim_radius", "lathe.cadt_dimRadius", kLavender},
    {"dim_angle", "lathe.cadt_dimAngle", kLavender},
    {"text", "lathe.cadt_text", kLavender},
    {"balloon", "lathe.cadt_balloon", kLavender},
    {"gdt", "lathe.cadt_gdt", kLavender},
    {"datum", "lathe.cadt_datum", kLavender},
    {"section", "lathe.cadt_section", kLavender},
    {"rough", "lathe.cadt_rough", kLavender},
    {"facing", "lathe.cadt_facing", kSlate},
    {"trim", "lathe.cadt_cut", kSlate},
    {"offset", "lathe.cadt_offset", kSlate},
    {"chamfer", "lathe.cadt_chamfer", kSlate},
    {"fillet", "lathe.cadt_fillet", kSlate},
    {"mirror_pick", "lathe.cadt_mirror", kSlate},
};

// Null for a type the table lacks; panelRows then shows the raw type text with a slate icon.
const TypeLook* lookOf(const QString& type)
{
    for (const TypeLook& t : kTypes)
        if (type == QLatin1String(t.type))
            return &t;
    return nullptr;
}

using Json = nlohmann::ordered_json;

QString textOf(const Json& e, const char* key)
{
    const auto it = e.find(key);
    return it != e.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

}  // namespace

std::vector<PanelRow> panelRows(const CadCamReport& report, const std::function<QString(const QString&)>& tr,
                                bool rightToLeft)
{
    std::vector<PanelRow> out;
    out.reserve(report.entities.size() + report.layers.size() + report.operations.size());
    // Each type's records are numbered by their order in the list.
    QHash<QString, int> numbers;
    // Entity rows are built once in report order and only then placed, because each must follow
    // its layer's header row. layerOf runs parallel to this list, index for index.
    std::vector<PanelRow> entities;
    entities.reserve(report.entities.size());
    std::vector<QString> layerOf;
    layerOf.reserve(report.entities.size());
    QHash<QString, QString> labels;
    int position = 0;
    for (const Json& e : report.entities) {
        // Counted before the skip below, so the position stays the record's one-based place in the
        // whole report.
        ++position;
        // A record with "opId" gets no row and uses up no number in its type's count.
        if (e.contains("opId"))
            continue;
        const QString type = textOf(e, "type");
        PanelRow row;
        row.kind = PanelRow::Kind::entity;
        const auto id = e.find("id");
        // Read as a double and cut to int, so 7 and 7.0 are the same id. A missing or non-numeric
        // id becomes -1, and the panel neither selects nor deletes an entity row with a negative
        // id.
        row.id = id != e.end() && id->is_number() ? int(id->get<double>()) : -1;
        // The two prefixes keep ids and positions apart: a record with id 3 gives "E:3", one
        // without an id in third place gives "E#3". setRows compares these keys to tell whether
        // the list still holds the same rows, so they must not depend on text or state.
        row.key = (row.id >= 0 ? QStringLiteral("E:") : QStringLiteral("E#"))
                  + QString::number(row.id >= 0 ? row.id : position);
        const TypeLook* look = lookOf(type);
        // Each type is translated once per report and the result reused.
        auto label = labels.find(type);
        if (label == labels.end())
            label = labels.insert(type, look ? tr(QString::fromLatin1(look->label)) : type);
        // The count runs over the whole report, not per layer: line, arc, line are numbered 1, 1,
        // 2.
        row.text = *label + QLatin1Char(' ') + QString::number(++numbers[type]);
        row.icon = type;
        row.colour = look ? look->colour : kSlate;
        const auto sel = e.find("sel");
        row.strong = sel != e.end() && sel->is_boolean() && sel->get<bool>();
        // A record's own "layer" wins; "dxfLayer" is used only when that is missing, empty or no
        // string.
        QString layer = textOf(e, "layer");
        if (layer.isEmpty())
            layer = textOf(e, "dxfLayer");
        entities.push_back(std::move(row));
        layerOf.push_back(std::move(layer));
    }
    if (report.layers.empty()) {
        for (auto& r : entities)
            out.push_back(std::move(r));
    } else {
        // Layers lead the loop, so entities keep their report order within a layer. Every layer
        // scans all entities, which makes the work layers times entities.
        for (const CadCamLayer& l : report.layers) {
            PanelRow row;
            row.kind = PanelRow::Kind::layer;
            row.key = QStringLiteral("L:") + l.name;
            row.name = l.name;
            row.text = l.count >= 1 ? QStringLiteral("%1  (%2)").arg(l.name).arg(l.count) : l.name;
            // The icon name and `dim` also carry the layer's state: menuFor reads "lock" back as
            // locked and `dim` as hidden, so a change here has to be made there too.
            row.icon = l.locked ? QStringLiteral("lock") : QStringLiteral("layers");
            row.colour = l.active ? kAmber : kWhiteInk;
            row.dim = l.hidden;
            row.strong = l.active;
            out.push_back(std::move(row));
            for (std::size_t i = 0; i < entities.size(); ++i)
                if (layerOf[i] == l.name)
                    out.push_back(entities[i]);
        }
    }
    for (const CadCamOperation& o : report.operations) {
        PanelRow row;
        row.kind = PanelRow::Kind::operation;
        row.key = QStringLiteral("O:") + o.id;
        // For an operation `name` holds the id, which the callbacks and depth editors use; the
        // visible name is only in `text`.
        row.name = o.id;
        const QString name = operationDisplayName(o.label);
        const QString depth = depthText(o.depth) + QStringLiteral(" mm");
        // The name in a first-strong isolate (an Arabic name reads right to
        // left, "TASCA" left to right), the depth in a left-to-right one.
        row.text = rightToLeft ? QChar(0x2068) + name + QChar(0x2069) + QStringLiteral(" \u00b7 ")
                                     + QChar(0x2066) + depth + QChar(0x2069)
                               : name + QStringLiteral(" \u00b7 ") + depth;
        row.icon = o.type;
        row.depth = o.depth;
        row.colour = o.suppressed ? kFaintWhite : kAmber;
        // Read back by menuFor as the suppressed state and by the model for the strike-out.
        row.dim = o.suppressed;
        out.push_back(std::move(row));
    }
    return out;
}

CadCamPanelModel::CadCamPanelModel(viewer::AssetBundle assets, bool duotoneIcons, QObject* parent)
    : QAbstractListModel(parent), m_assets(std::move(assets)), m_duotone(duotoneIcons)
{
}

void CadCamPanelModel::setRows(std::vector<PanelRow> rows)
{
    // Equal keys in equal order mean the same rows, perhaps with new contents. Then dataChanged is
    // enough, and the view keeps its current row and the embedded depth editors, which a model
    // reset would drop.
    const bool sameKeys = rows.size() == m_rows.size()
                          && std::equal(rows.begin(), rows.end(), m_rows.begin(),
                                        [](const PanelRow& a, const PanelRow& b) { return a.key == b.key; });
    if (!sameKeys) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    // One range covers all changes: if rows 2 and 5 differ, 2 to 5 is announced, with the
    // unchanged rows between.
    int first = -1, last = -1;
    for (int i = 0; i < int(rows.size()); ++i) {
        if (rows[i] == m_rows[i])
            continue;
        if (first < 0)
            first = i;
        last = i;
    }
    // The new rows must be in place before the signal, because the view may ask data() for them
    // while handling it. Without a difference `first` stays -1 and no signal goes out.
    m_rows = std::move(rows);
    if (first >= 0)
        emit dataChanged(index(first), index(last));
}

SketchGround sketchGround(bool dark)
{
    return dark ? SketchGround{QStringLiteral("#0b1220"), QStringLiteral("#e2e8f0")}
                : SketchGround{QStringLiteral("#f1f5f9"), QStringLiteral("#1e293b")};
}

namespace {

// A row's colour as it reads on the theme's ground: the white and the bright
// amber made for the dark ground become the ink and a deeper amber on the
// light one, keeping their alpha.
QRgb themedColour(QRgb colour, bool dark)
{
    if (dark)
        return colour;
    // Compared without alpha, so any strength of the amber is caught. White works alike below:
    // kFaintWhite, 0x40FFFFFF, becomes 0x401E293B on the light ground.
    if ((colour & 0x00FFFFFFu) == (kAmber & 0x00FFFFFFu))
        return (colour & 0xFF000000u) | (kAmberOnLight & 0x00FFFFFFu);
    if ((colour & 0x00FFFFFFu) == 0x00FFFFFFu)
        return (colour & 0xFF000000u) | (QColor(sketchGround(false).ink).rgb() & 0x00FFFFFFu);
    return colour;
}

}  // namespace

void CadCamPanelModel::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    // With no rows the last index would be row -1, so nothing is announced. The icon cache needs
    // no clearing, as its keys contain the themed colour.
    if (!m_rows.empty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1),
                         {Qt::ForegroundRole, Qt::BackgroundRole, Qt::DecorationRole});
}

int CadCamPanelModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QPixmap CadCamPanelModel::iconFor(const PanelRow& row) const
{
    const QRgb colour = themedColour(row.colour, m_dark);
    // For example "line|ff3b82f6". An icon is drawn on its first use and then taken from the
    // cache; `dim` plays no part in the key, so it does not fade the icon by itself.
    const QString cacheKey = row.icon + QLatin1Char('|') + QString::number(colour, 16);
    auto it = m_icons.find(cacheKey);
    if (it == m_icons.end())
        it = m_icons.insert(
            cacheKey, cadCamToolIcon(m_assets, row.icon, QStringLiteral("\u270E"), QColor::fromRgba(colour),
                                     row.kind == PanelRow::Kind::entity ? 14 : 16, m_duotone, false));
    return *it;
}

QVariant CadCamPanelModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const PanelRow& r = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return r.text;
    case Qt::DecorationRole:
        return iconFor(r);
    case Qt::ForegroundRole: {
        const QColor ink(sketchGround(m_dark).ink);
        QColor c = r.kind == PanelRow::Kind::entity ? ink : QColor::fromRgba(themedColour(r.colour, m_dark));
        // This replaces the alpha instead of multiplying it: a suppressed operation's 0x40 becomes
        // 0.3 as well.
        if (r.dim)
            c.setAlphaF(0.3);
        return c;
    }
    case Qt::FontRole: {
        QFont f;
        f.setBold(r.strong);
        // `dim` means hidden on a layer and suppressed on an operation; only the second is struck
        // out.
        f.setStrikeOut(r.kind == PanelRow::Kind::operation && r.dim);
        return f;
    }
    case Qt::SizeHintRole:
        // The hint is two text lines plus 12 pixels high: 44 with a font height of 16.
        if (m_tallOperations && r.kind == PanelRow::Kind::operation)
            return QSize(0, 2 * QFontMetrics(QFont()).height() + 12);
        return {};
    case Qt::TextAlignmentRole:
        if (m_tallOperations && r.kind == PanelRow::Kind::operation)
            return int(Qt::AlignLeft | Qt::AlignTop);
        return {};
    case Qt::BackgroundRole:
        // A layer row has a ground of its own in either state, stronger for the active layer.
        // Other rows get one only when `strong`, which for an entity comes from its "sel" flag.
        if (r.kind == PanelRow::Kind::layer) {
            if (m_dark)
                return QColor(r.strong ? 0x123A66 : 0x0D1526);
            return QColor(r.strong ? 0xBFDBFE : 0xE2E8F0);
        }
        if (!r.strong)
            return QVariant();
        return m_dark ? QColor(0x1E, 0x3A, 0x5F) : QColor(0xBF, 0xDB, 0xFE);
    case kRowRole:
        return QVariant::fromValue(index.row());
    default:
        return {};
    }
}

CadCamSidePanel::CadCamSidePanel(viewer::AssetBundle assets, std::function<QString(const QString&)> tr,
                                 bool duotoneIcons, SidePanelActions actions, QWidget* parent)
    : QWidget(parent), m_tr(std::move(tr)), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("cadCamSidePanel"));
    setMinimumWidth(220);
    // The panel's ground and ink follow the application's theme, as the page beside it does.
    const auto ground = [this] {
        const bool dark = ui::isDarkView(this);
        const SketchGround g = sketchGround(dark);
        // The theme's thin scroll bar: the native one stood light on the dark ground.
        setStyleSheet(QStringLiteral("QWidget#cadCamSidePanel { background: %1; }"
                                     "QListView { background: %1; border: none; color: %2; }"
                                     "QLabel { color: %2; } QCheckBox { color: %3; }")
                          .arg(g.ground, g.ink, dark ? QStringLiteral("#cbd5e1") : QStringLiteral("#334155"))
                      + ui::thinScrollBarStyle());
        // The first call runs before the model is made; the constructor passes the theme to the
        // model itself further down.
        if (m_model)
            m_model->setDark(dark);
    };
    ground();
    new ui::ThemeFollower(this, ground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("cadCamDocName"));
    // The name comes from the report, so text that looks like markup is shown as written.
    m_title->setTextFormat(Qt::PlainText);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    column->addWidget(m_title);
    auto* buttons = new QHBoxLayout;
    auto addButton = [&](const char* name, const QString& label, const std::function<void()>& action) {
        // No callback, no button, so the set of buttons follows the actions passed in.
        if (!action)
            return static_cast<QPushButton*>(nullptr);
        auto* b = new QPushButton(label, this);
        b->setObjectName(QString::fromLatin1(name));
        // The theme's framed buttons: native ones stayed light on the dark ground.
        b->setProperty("outlined", true);
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
        return b;
    };
    addButton("cadCamOpen", m_tr(QStringLiteral("lathe.cads_openFile")), m_actions.onOpenFile);
    addButton("cadCamPrint", m_tr(QStringLiteral("lathe.cads_fmtPdf")), m_actions.onPrint);
    addButton("cadCamGenerate", m_tr(QStringLiteral("lathe.x_cadcam_actionGenerate")), m_actions.onGenerate);
    if (m_actions.onNewLayer)
        addButton("cadCamNewLayer", QStringLiteral("+"), [this] {
            if (!m_actions.promptLayerName)
                return;
            // The count is read at the click, so the suggestion follows the latest report: with
            // three layers it is "LIVELLO 4". A blank answer creates nothing.
            const QString name
                = m_actions.promptLayerName(m_tr(QStringLiteral("lathe.cadt_layerNew")),
                                            QStringLiteral("LIVELLO %1").arg(m_layerCount + 1));
            if (!name.trimmed().isEmpty())
                m_actions.onNewLayer(name.trimmed());
        });
    column->addLayout(buttons);
    if (m_actions.onImportStep) {
        m_importStep
            = new QPushButton(QStringLiteral("\u29C9 ") + m_tr(QStringLiteral("lathe.step_import")), this);
        m_importStep->setObjectName(QStringLiteral("cad_import_step"));
        m_importStep->setProperty("outlined", true);
        // Stays hidden until setStepImportShown(true).
        m_importStep->setVisible(false);
        connect(m_importStep, &QPushButton::clicked, this, [this] { m_actions.onImportStep(); });
        column->addWidget(m_importStep);
    }
    if (m_actions.onAskPlateThickness) {
        m_plate = new QPushButton(this);
        m_plate->setObjectName(QStringLiteral("cadCamPlate"));
        m_plate->setProperty("outlined", true);
        connect(m_plate, &QPushButton::clicked, this, m_actions.onAskPlateThickness);
        column->addWidget(m_plate);
    }
    if (m_actions.onToggleToolpath) {
        m_toolpath = new QCheckBox(m_tr(QStringLiteral("lathe.cadt_toolpath")), this);
        m_toolpath->setObjectName(QStringLiteral("cadCamToolpath"));
        m_toolpath->setProperty("outlined", true);
        // toggled also fires when code changes the box, not only on a click; setShowToolpath
        // therefore blocks signals.
        connect(m_toolpath, &QCheckBox::toggled, this, [this](bool on) { m_actions.onToggleToolpath(on); });
        column->addWidget(m_toolpath);
    }
    m_model = new CadCamPanelModel(std::move(assets), duotoneIcons, this);
    m_model->setDark(ui::isDarkView(this));
    // Operation rows are made taller under the same condition that lets placeDepthFields add
    // editors: a callback for the depth.
    m_model->setTallOperations(bool(m_actions.onSetOperationDepth));
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("cadCamPanelList"));
    m_list->setModel(m_model);
    // Rows of one height: the view lays out 2,000 rows without measuring each.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Needed for customContextMenuRequested to be sent at all.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->installEventFilter(this);
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex& i) { activate(m_model->rows()[std::size_t(i.row())]); });
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint& p) {
        // The point is in the viewport's coordinates, hence the viewport's mapToGlobal for the
        // menu's place.
        const QModelIndex i = m_list->indexAt(p);
        if (i.isValid())
            menuFor(m_model->rows()[std::size_t(i.row())], m_list->viewport()->mapToGlobal(p));
    });
    column->addWidget(m_list, 1);
}

void CadCamSidePanel::setReport(const CadCamReport& report)
{
    m_title->setText(report.documentName);
    m_title->setVisible(!report.documentName.isEmpty());
    m_layerCount = int(report.layers.size());
    if (m_plate)
        // The figure and its unit in a left-to-right isolate: in Arabic "10 mm"
        // read "mm 10" after the words.
        m_plate->setText(report.plateThickness
                             ? m_tr(QStringLiteral("lathe.cadt_plate")) + QLatin1Char(' ') + QChar(0x2066)
                                   + depthText(*report.plateThickness) + QStringLiteral(" mm") + QChar(0x2069)
                             : m_tr(QStringLiteral("lathe.cadt_plate")));
    // The rows must be set before the editors are placed: placeDepthFields reads them, and a reset
    // in setRows removes the old editors. The layout direction is read anew with each report.
    m_model->setRows(panelRows(report, m_tr, layoutDirection() == Qt::RightToLeft));
    placeDepthFields();
}

void CadCamSidePanel::placeDepthFields()
{
    if (!m_actions.onSetOperationDepth)
        return;
    const std::vector<PanelRow>& rows = m_model->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PanelRow& row = rows[i];
        const QModelIndex index = m_model->index(int(i));
        auto* field = qobject_cast<OperationDepthField*>(m_list->indexWidget(index));
        if (row.kind != PanelRow::Kind::operation) {
            if (field)
                m_list->setIndexWidget(index, nullptr);
            continue;
        }
        // An editor already on the right operation is kept and only told the new depth, so a
        // report arriving while the user works in it does not replace it.
        if (field && field->operationId() == row.name) {
            field->setOperationDepth(row.depth);
            continue;
        }
        // The view takes ownership of the editor and deletes a widget it replaces at this index.
        m_list->setIndexWidget(index, new OperationDepthField(row.name, row.depth,
                                                              m_tr(QStringLiteral("lathe.cadt_opDepth")),
                                                              m_actions.onSetOperationDepth));
    }
}

void CadCamSidePanel::setShowToolpath(bool on)
{
    if (m_toolpath) {
        // Without the blocker setChecked would emit toggled on a change and call onToggleToolpath,
        // sending the state just received back as if the user had chosen it.
        const QSignalBlocker block(m_toolpath);
        m_toolpath->setChecked(on);
    }
}

void CadCamSidePanel::setStepImportShown(bool on)
{
    if (m_importStep)
        m_importStep->setVisible(on);
}

void CadCamSidePanel::activate(const PanelRow& row)
{
    // An id of 0 is valid; a negative one marks a record that cannot be addressed.
    if (row.kind == PanelRow::Kind::entity && row.id >= 0 && m_actions.onSelectEntity)
        m_actions.onSelectEntity(row.id);
    else if (row.kind == PanelRow::Kind::layer && m_actions.onSetActiveLayer)
        m_actions.onSetActiveLayer(row.name);
    else if (row.kind == PanelRow::Kind::operation && m_actions.onEditOperation)
        m_actions.onEditOperation(row.name);
}

bool CadCamSidePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        const QModelIndex i = m_list->currentIndex();
        // With a current row the key is consumed even when nothing is deleted, as on a layer row;
        // in this panel layers are deleted through the menu. Without a current row the key goes on
        // to the default handling.
        if (i.isValid()) {
            const PanelRow& row = m_model->rows()[std::size_t(i.row())];
            if (row.kind == PanelRow::Kind::entity && row.id >= 0 && m_actions.onDeleteEntity)
                m_actions.onDeleteEntity(row.id);
            else if (row.kind == PanelRow::Kind::operation && m_actions.onDeleteOperation)
                m_actions.onDeleteOperation(row.name);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CadCamSidePanel::menuFor(const PanelRow& row, const QPoint& at)
{
    QMenu menu(this);
    // The entries' lambdas capture copies of the name, id and state, not the row: menu.exec runs
    // an event loop, in which a new report may replace the model's rows.
    const QString name = row.name;
    auto add = [&](const char* key, const std::function<void()>& run) {
        menu.addAction(m_tr(QString::fromLatin1(key)), this, run);
    };
    if (row.kind == PanelRow::Kind::entity && row.id >= 0 && m_actions.onDeleteEntity) {
        const int id = row.id;
        add("lathe.cadt_delete", [this, id] { m_actions.onDeleteEntity(id); });
    } else if (row.kind == PanelRow::Kind::layer) {
        // Read back from the row's look as panelRows set it; the show/hide and lock/unlock entries
        // offer the opposite of the present state.
        const bool hidden = row.dim;
        const bool locked = row.icon == QLatin1String("lock");
        if (m_actions.onSetLayerHidden)
            add(hidden ? "lathe.cadt_layerShow" : "lathe.cadt_layerHide",
                [this, name, hidden] { m_actions.onSetLayerHidden(name, !hidden); });
        if (m_actions.onSetLayerLocked)
            add(locked ? "lathe.cadt_layerUnlock" : "lathe.cadt_layerLock",
                [this, name, locked] { m_actions.onSetLayerLocked(name, !locked); });
        // Renaming needs both the callback and the prompt. The old name is passed to the prompt,
        // and an answer that is blank or the same after trimming changes nothing.
        if (m_actions.onRenameLayer && m_actions.promptLayerName)
            add("lathe.cadt_layerRename", [this, name] {
                const QString to
                    = m_actions.promptLayerName(m_tr(QStringLiteral("lathe.cadt_layerRename")), name)
                          .trimmed();
                if (!to.isEmpty() && to != name)
                    m_actions.onRenameLayer(name, to);
            });
        if (m_actions.onMoveSelectionToLayer)
            add("lathe.cadt_layerMove", [this, name] { m_actions.onMoveSelectionToLayer(name); });
        if (m_actions.onDuplicateLayer)
            add("lathe.cadt_layerDup", [this, name] { m_actions.onDuplicateLayer(name); });
        if (m_actions.onDeleteLayer)
            add("lathe.cadt_layerDel", [this, name] { m_actions.onDeleteLayer(name); });
    } else if (row.kind == PanelRow::Kind::operation) {
        const bool suppressed = row.dim;
        if (m_actions.onEditOperation)
            add("lathe.cadt_opEdit", [this, name] { m_actions.onEditOperation(name); });
        if (m_actions.onSetOperationDepth && m_actions.promptDepth)
            add("lathe.cadt_opDepth", [this, name] {
                // A returned depth of 0 is accepted; a negative one, or none, changes nothing.
                if (const auto d = m_actions.promptDepth(m_tr(QStringLiteral("lathe.cadt_opDepth")), 0.0);
                    d && *d >= 0)
                    m_actions.onSetOperationDepth(name, *d);
            });
        if (m_actions.onSetOperationSuppressed)
            add(suppressed ? "lathe.cadt_opOn" : "lathe.cadt_opOff",
                [this, name, suppressed] { m_actions.onSetOperationSuppressed(name, !suppressed); });
        if (m_actions.onDeleteOperation)
            add("lathe.cadt_opDelete", [this, name] { m_actions.onDeleteOperation(name); });
    }
    // An entity without an id yields no entries, and then no empty menu opens. exec returns only
    // once the menu is closed, so `menu` can live on the stack.
    if (!menu.isEmpty())
        menu.exec(at);
}

}  // namespace dorvilex::cad
