/*
 * Lists the layers of a drawing's profile and edits that drawing in place. The methods that edit
 * the profile check their input, push an undo step, change the data and end in changed(), which
 * refreshes the panel and then tells the owner through onChanged; selecting a layer takes the same
 * way without the undo step. Refreshing can destroy the row widgets, so row buttons, menu actions
 * and drops run from a zero timer once the event that started them has returned. m_shown keeps a
 * text form of the rows on display, and clearing it forces the next refresh to rebuild them.
 */
#include "app/lathe_cad/screens/LatheLayersPanel.h"

#include "app/lathe_cad/screens/LatheCadDialogs.h"

#include "app/core/base/NumberText.h"
#include "app/core/services/Services.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe_cad {

namespace {

QString fixed(double v, int decimals) { return QString::fromStdString(core::formatFixed(v, decimals)); }

QString icon(const char* name)
{
    return QStringLiteral("assets/icons/cadcam/layers/%1.svg").arg(QLatin1String(name));
}

QColor dimmed(bool dark) { return dark ? QColor(0x9E, 0x9E, 0x9E) : QColor(0x75, 0x75, 0x75); }
QColor normalText(bool dark) { return dark ? QColor(0xE6, 0xE6, 0xE6) : QColor(0x21, 0x21, 0x21); }

// The button is made without a parent, so the owner lends its pixel ratio for a sharp icon. The
// layout the button is added to later gives it its parent.
QToolButton* iconButton(const QString& path, const QColor& color, const char* name, QWidget* owner)
{
    // The whole padded square takes the click, not only the painted pixels.
    auto* b = new QToolButton;
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoRaise(true);
    b->setFixedSize(21, 21);
    b->setIcon(QIcon(ui::assetIconPixmap(path, color, 15, owner->devicePixelRatioF())));
    b->setIconSize(QSize(15, 15));
    return b;
}

// The type icon with the connection dot at its lower right. A black layer
// is drawn in a light ink on the dark ground, as the canvas draws it.
QPixmap typePixmap(const CadLayer& layer, bool dark, qreal ratio)
{
    const std::uint32_t ink = dark && layer.color == 0xFF000000 ? 0xFFE0E0E0 : layer.color;
    // Each type's icon is named after the type as stored.
    const std::string_view type = layerTypeName(layer.type);
    QPixmap icon = ui::assetIconPixmap(
        QStringLiteral("assets/icons/cadcam/layers/type_%1.svg").arg(QLatin1String(type.data(), type.size())),
        QColor::fromRgba(ink), 16, ratio);
    // The pixmap is sized in device pixels, 40 by 40 at ratio 2, while the ratio set on it keeps
    // the painting below in logical units of a 20 by 20 square.
    QPixmap out(QSize(20, 20) * ratio);
    out.setDevicePixelRatio(ratio);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(0, 0, icon);
    const int ends = (layer.connectedStartId ? 1 : 0) + (layer.connectedEndId ? 1 : 0);
    // Green when both ends are connected, orange for one end, grey for none.
    const QColor dot = ends == 2   ? QColor(0x43, 0xA0, 0x47)
                       : ends == 1 ? QColor(0xFB, 0x8C, 0x00)
                                   : QColor(0x9E, 0x9E, 0x9E);
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    p.drawEllipse(QRectF(13, 13, 6, 6));
    return out;
}

}  // namespace

// Gives the measure that suits the layer type, or an empty string when the layer lacks the values
// for it. makeRow() then leaves out the second text line.
QString layerSummary(const CadLayer& layer)
{
    switch (layer.type) {
    case CadLayerType::line:
        // Two points are needed for a length. From x 20, z 0 to x 26, z 4 the radial rise is 3 and
        // the axial run 4, so the length is 5, not the 7.2 that raw diameters would give.
        if (layer.mc.size() < 2)
            return {};
        // A diameter difference is twice the radial rise.
        return QStringLiteral("L ")
               + fixed(std::hypot((layer.mc[1].x - layer.mc[0].x) / 2.0, layer.mc[1].z - layer.mc[0].z), 2)
               + QStringLiteral(" mm");
    case CadLayerType::arc:
        return layer.arcRadius ? QStringLiteral("R ") + fixed(*layer.arcRadius, 2) + QStringLiteral(" mm")
                               : QString();
    case CadLayerType::circle:
        return layer.arcRadius
                   ? QStringLiteral("Ø ") + fixed(2.0 * *layer.arcRadius, 2) + QStringLiteral(" mm")
                   : QString();
    case CadLayerType::chamfer:
        return layer.chamferSize ? QStringLiteral("C ") + fixed(*layer.chamferSize, 2) + QStringLiteral(" mm")
                                 : QString();
    case CadLayerType::groove:
        // Both values are required, since half of a width by depth pair would mislead.
        if (!layer.grooveWidth || !layer.grooveDepth)
            return {};
        return fixed(*layer.grooveWidth, 1) + QStringLiteral("×") + fixed(*layer.grooveDepth, 1)
               + QStringLiteral(" mm");
    case CadLayerType::thread:
        return layer.threadInfo ? QString::fromStdString(*layer.threadInfo) : QString();
    }
    return {};
}

bool isManualChainComplete(const CadProfile& profile)
{
    const auto chained = profile.chainedLayers();
    // An empty profile would pass the size comparison, 0 against 0, so it is ruled out first. One
    // layer left out of the chain is enough to make the result false.
    return !chained.empty() && chained.size() == profile.layers.size();
}

// Here `to` is the index the layer has after the move, not a gap in the old order. With A B C D,
// moving 0 to 2 first leaves B C D and then inserts at 2, giving B C A D. The last index is valid
// too, because after the erase it equals the size and the insert appends. Connections are left as
// they were; moveLayerTo() recomputes them.
bool moveLayer(CadProfile& profile, std::size_t from, std::size_t to)
{
    const std::size_t n = profile.layers.size();
    if (from >= n || to >= n)
        return false;
    CadLayer layer = std::move(profile.layers[from]);
    profile.layers.erase(profile.layers.begin() + static_cast<std::ptrdiff_t>(from));
    profile.layers.insert(profile.layers.begin() + static_cast<std::ptrdiff_t>(to), std::move(layer));
    return true;
}

// The order is fixed: showMenu() pairs these keys by position with its own list of actions, and
// the separator takes up a position as well. An entry added or moved here has to be matched there.
QStringList layerMenuKeys(const CadLayer& layer)
{
    return {QStringLiteral("common.rename"),
            layer.isVisible ? QStringLiteral("lathe.lp_hide") : QStringLiteral("lathe.lp_show"),
            layer.isLocked ? QStringLiteral("lathe.lp_unlock") : QStringLiteral("common.block"),
            QStringLiteral("-"), QStringLiteral("codes.elimina")};
}

LatheLayersPanel::LatheLayersPanel(const core::Services& services, LatheDrawing& drawing, QWidget* parent)
    : QWidget(parent), m_services(services), m_drawing(drawing)
{
    setObjectName(QStringLiteral("layersPanel"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("layersHeader"));
    header->setFixedHeight(40);
    auto* headRow = new QHBoxLayout(header);
    headRow->setContentsMargins(0, 0, 8, 0);
    m_toggle = new QToolButton;
    m_toggle->setObjectName(QStringLiteral("layersToggle"));
    m_toggle->setAutoRaise(true);
    m_toggle->setFixedSize(40, 40);
    connect(m_toggle, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
    headRow->addWidget(m_toggle);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("layersTitle"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    m_title->setFont(titleFont);
    headRow->addWidget(m_title, 1);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("profileStatus"));
    headRow->addWidget(m_status);
    column->addWidget(header);

    m_body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    m_empty = new QLabel;
    m_empty->setObjectName(QStringLiteral("noLayers"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    bodyColumn->addWidget(m_empty, 1);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("layersList"));
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    // The highlight comes from the drawing's selectedLayerId, drawn by makeRow(), so the list
    // keeps no selection of its own that could disagree with it.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this, [this] {
        // The drop is finished once the event loop is back; the rows are
        // rebuilt then, never inside the view's own drop handling.
        QTimer::singleShot(0, this, [this] { listReordered(); });
    });
    bodyColumn->addWidget(m_list, 1);
    auto* foot = new QWidget;
    foot->setObjectName(QStringLiteral("layersFoot"));
    auto* footColumn = new QVBoxLayout(foot);
    footColumn->setContentsMargins(8, 6, 8, 8);
    m_compLabel = new QLabel;
    footColumn->addWidget(m_compLabel);
    m_compensation = new QComboBox;
    m_compensation->setObjectName(QStringLiteral("compensation"));
    // The items start without text; retranslate() fills them in by index, so its labels must stay
    // in this order. The code kept as item data is what goes into the profile.
    for (const char* code : {"G40", "G41", "G42"})
        m_compensation->addItem(QString(), QString::fromLatin1(code));
    // This signal comes from a choice by the user, not from setCurrentIndex(), so refresh() can
    // set the box without starting an edit.
    connect(m_compensation, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            setCompensation(m_compensation->itemData(index).toString());
    });
    footColumn->addWidget(m_compensation);
    bodyColumn->addWidget(foot);
    column->addWidget(m_body, 1);

    // These calls come last because they write to the labels, the list and the combo box built
    // above.
    retranslate();
    setExpanded(true);
    refresh();
}

void LatheLayersPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::LayoutDirectionChange) {
        // The text that refresh() compares holds neither the language nor the layout direction, so
        // without this the old rows would stay.
        m_shown.clear();
        retranslate();
        refresh();
    }
}

void LatheLayersPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Built before it was placed under the theme: take the theme now.
    if (m_shownDark != ui::isDarkView(this)) {
        m_shownDark = ui::isDarkView(this);
        m_shown.clear();
        retranslate();
        refresh();
    }
}

void LatheLayersPanel::retranslate()
{
    const bool dark = ui::isDarkView(this);
    const QString border = dark ? QStringLiteral("#37474F") : QStringLiteral("#D0D0D0");
    // The borders go by object name so that they do not spread to nested widgets. The QLabel
    // colour does reach the labels in the rows, and those that need another one set it in their
    // own style sheet.
    setStyleSheet(QStringLiteral("#layersPanel { border-left: 1px solid %1; }"
                                 " #layersHeader { border-bottom: 1px solid %1; }"
                                 " #layersFoot { border-top: 1px solid %1; }"
                                 " QListWidget#layersList { background: transparent; }"
                                 " QLabel { color: %2; }")
                      .arg(border, normalText(dark).name()));
    // The word of the user's language, in capitals where it has them.
    m_title->setText(m_services.tr(QStringLiteral("lathe.cad_layers")).toUpper());
    m_empty->setText(m_services.tr(QStringLiteral("lathe.lp_noLayers")));
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(dimmed(dark).name()));
    m_compLabel->setText(m_services.tr(QStringLiteral("lathe.lp_passComp")));
    const char* labels[] = {"lathe.lp_g40None", "lathe.lp_g41Left", "lathe.lp_g42Right"};
    for (int i = 0; i < 3; ++i)
        m_compensation->setItemText(i, m_services.tr(QString::fromLatin1(labels[i])));
    // The state stays the same; the call redoes the toggle's icon and tooltip in the new colour
    // and language.
    setExpanded(m_expanded);
}

void LatheLayersPanel::setExpanded(bool expanded)
{
    m_expanded = expanded;
    // Closed, the panel is exactly as wide as the 40 pixel toggle, which stays visible to open it
    // again.
    setFixedWidth(expanded ? 240 : 40);
    m_title->setVisible(expanded);
    // Visibility depends on both the panel state and the layer count. refresh() repeats the test
    // because either can change without the other.
    m_status->setVisible(expanded && !m_drawing.profile.layers.empty());
    m_body->setVisible(expanded);
    // The chevron points where the panel goes when pressed.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Left to right, the open panel shows a right chevron and the closed one a left chevron; right
    // to left swaps the two.
    const bool pointsLeft = expanded == rtl;
    m_toggle->setIcon(QIcon(ui::assetIconPixmap(icon(pointsLeft ? "chevron_left" : "chevron_right"),
                                                normalText(ui::isDarkView(this)), 20, devicePixelRatioF())));
    m_toggle->setToolTip(m_services.tr(expanded ? QStringLiteral("lathe.lp_closePanel")
                                                : QStringLiteral("lathe.lp_openPanel")));
}

// Works in two parts: the status icon, the empty notice and the compensation box are set on each
// call, while the rows are rebuilt just when their text form differs from m_shown.
void LatheLayersPanel::refresh()
{
    const CadProfile& profile = m_drawing.profile;
    const bool closed = isManualChainComplete(profile);
    m_status->setPixmap(ui::assetIconPixmap(icon(closed ? "link" : "link_off"),
                                            closed ? QColor(0x43, 0xA0, 0x47) : QColor(0xFB, 0x8C, 0x00), 18,
                                            devicePixelRatioF()));
    m_status->setToolTip(m_services.tr(closed ? QStringLiteral("lathe.lp_profileClosed")
                                              : QStringLiteral("lathe.lp_profileOpen")));
    m_status->setVisible(m_expanded && !profile.layers.empty());
    m_empty->setVisible(profile.layers.empty());
    m_list->setVisible(!profile.layers.empty());
    // A code that is not in the box gives -1, which leaves it with no entry chosen and the profile
    // untouched.
    const int comp = m_compensation->findData(QString::fromStdString(profile.toolCompensation));
    m_compensation->setCurrentIndex(comp);

    // The editor refreshes on every pointer move: rebuild the rows only when
    // what they show changed.
    std::string shown
        = m_drawing.selectedLayerId.value_or(std::string()) + '|' + (ui::isDarkView(this) ? 'd' : 'l');
    // Control characters separate the fields and the layers, so that text running from one field
    // into the next does not look the same as another split. The connection digit adds 1 for the
    // start and 2 for the end: 0 is unconnected, 3 is both. A change that leaves this text equal
    // does not rebuild the rows.
    for (const CadLayer& layer : profile.layers)
        shown += layer.id + '\x1f' + layer.name + '\x1f' + layerSummary(layer).toStdString() + '\x1f'
                 + (layer.isVisible ? 'v' : 'h') + (layer.isLocked ? 'k' : 'u')
                 + char('0' + (layer.connectedStartId ? 1 : 0) + (layer.connectedEndId ? 2 : 0))
                 + std::to_string(layer.color) + '\x1e';
    // The row count is compared as well, because a drop can leave the list with a different number
    // of rows while the profile, and so the text, is unchanged.
    if (shown == m_shown && m_list->count() == static_cast<int>(profile.layers.size()))
        return;
    m_shown = std::move(shown);
    m_rebuilding = true;
    m_list->clear();
    for (const CadLayer& layer : profile.layers) {
        auto* item = new QListWidgetItem(m_list);
        // listReordered() reads the new order back from these ids.
        item->setData(Qt::UserRole, QString::fromStdString(layer.id));
        // Without the drop flag a row can't be dropped onto another one, just between rows, so a
        // drag reorders and does not overwrite.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
        QWidget* row = makeRow(layer, m_drawing.selectedLayerId == layer.id);
        item->setSizeHint(QSize(0, 42));
        m_list->setItemWidget(item, row);
    }
    m_rebuilding = false;
}

// Builds one row as a snapshot of the layer. Nothing in it updates later; a change shows when
// refresh() replaces the row.
QWidget* LatheLayersPanel::makeRow(const CadLayer& layer, bool selected)
{
    const bool dark = ui::isDarkView(this);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("layerRow_") + QString::fromStdString(layer.id));
    row->setAttribute(Qt::WA_StyledBackground);
    row->setProperty("selectedRow", selected);
    if (selected)
        row->setStyleSheet(
            QStringLiteral("QWidget#%1 { background: %2; border-radius: 4px; }")
                .arg(row->objectName(), dark ? QStringLiteral("#1E3A5F") : QStringLiteral("#E3F2FD")));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(4, 2, 2, 2);
    h->setSpacing(2);
    auto* grip = new QLabel;
    grip->setPixmap(ui::assetIconPixmap(icon("drag"), dimmed(dark), 14, devicePixelRatioF()));
    h->addWidget(grip);
    // Copied because `layer` refers into the profile's vector, whose elements may have moved or
    // gone by the time a button is pressed.
    const std::string id = layer.id;
    QPointer<LatheLayersPanel> self(this);
    // The rows are rebuilt by what they start: each action runs after the
    // click has returned.
    const auto later = [self](std::function<void(LatheLayersPanel&)> f) {
        QTimer::singleShot(0, self, [self, f] {
            if (self)
                f(*self);
        });
    };
    QToolButton* eye = iconButton(icon(layer.isVisible ? "eye" : "eye_off"),
                                  layer.isVisible ? normalText(dark) : dimmed(dark), "visibility", this);
    connect(eye, &QToolButton::clicked, row,
            [later, id] { later([id](LatheLayersPanel& p) { p.toggleVisibility(id); }); });
    h->addWidget(eye);
    QToolButton* lock = iconButton(icon(layer.isLocked ? "lock" : "lock_open"),
                                   layer.isLocked ? QColor(0xFF, 0xB3, 0x00) : dimmed(dark), "lock", this);
    connect(lock, &QToolButton::clicked, row,
            [later, id] { later([id](LatheLayersPanel& p) { p.toggleLock(id); }); });
    h->addWidget(lock);
    auto* type = new QLabel;
    type->setObjectName(QStringLiteral("layerType"));
    type->setPixmap(typePixmap(layer, dark, devicePixelRatioF()));
    h->addWidget(type);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* name = new QLabel;
    name->setObjectName(QStringLiteral("layerName"));
    name->setTextFormat(Qt::PlainText);
    QFont nameFont = name->font();
    nameFont.setPixelSize(12);
    nameFont.setWeight(selected ? QFont::DemiBold : QFont::Normal);
    name->setFont(nameFont);
    name->setStyleSheet(
        QStringLiteral("color: %1;").arg((layer.isVisible ? normalText(dark) : dimmed(dark)).name()));
    const QString fullName = QString::fromStdString(layer.name);
    // The font must be set before this, since the cut at 130 pixels is measured with it.
    name->setText(name->fontMetrics().elidedText(fullName, Qt::ElideRight, 130));
    name->setToolTip(fullName);
    texts->addWidget(name);
    const QString summary = layerSummary(layer);
    if (!summary.isEmpty()) {
        auto* sub = new QLabel;
        sub->setObjectName(QStringLiteral("layerSummary"));
        sub->setTextFormat(Qt::PlainText);
        QFont subFont = sub->font();
        subFont.setPixelSize(9);
        sub->setFont(subFont);
        sub->setStyleSheet(QStringLiteral("color: %1;").arg(dimmed(dark).name()));
        sub->setText(sub->fontMetrics().elidedText(summary, Qt::ElideRight, 130));
        texts->addWidget(sub);
    }
    h->addLayout(texts, 1);
    QToolButton* more = iconButton(icon("more_vert"), dimmed(dark), "layerMenu", this);
    // Called directly, unlike the other buttons: opening the menu does not rebuild the rows, and
    // the row is still needed to place it.
    connect(more, &QToolButton::clicked, row, [this, row, id] { showMenu(row, id); });
    h->addWidget(more);
    // A press anywhere else on the row selects it.
    auto* tap = new QPushButton(row);
    tap->setObjectName(QStringLiteral("layerTap"));
    tap->setFlat(true);
    tap->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    // The button spans the row outside the layout. Lowered beneath its siblings, it leaves the
    // eye, lock and menu buttons their own clicks.
    tap->lower();
    // The labels lie above the button and would keep presses from it, so they let the mouse
    // through.
    for (QWidget* passive : std::initializer_list<QWidget*>{grip, type, name})
        passive->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Looked up by name because this label exists just for layers with a summary.
    for (QLabel* sub : row->findChildren<QLabel*>(QStringLiteral("layerSummary")))
        sub->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(tap, &QPushButton::clicked, row,
            [later, id] { later([id](LatheLayersPanel& p) { p.tapLayer(id); }); });
    // As wide as the open panel and as high as the size hint refresh() gives the item. Neither
    // follows a change of the other by itself, so these numbers have to be changed together.
    tap->setGeometry(0, 0, 240, 42);
    return row;
}

void LatheLayersPanel::showMenu(QWidget* row, const std::string& id)
{
    CadLayer* layer = layerById(id);
    // The layer may have been removed since the row was built.
    if (!layer)
        return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("layerRowMenu"));
    themeCadMenu(menu, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QStringList keys = layerMenuKeys(*layer);
    // Matched by index with layerMenuKeys(); the empty entry stands at the separator's place, so
    // that index 4 is the deletion in both.
    const char* values[] = {"rename", "visibility", "lock", "", "delete"};
    for (int i = 0; i < keys.size(); ++i) {
        if (keys[i] == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(m_services.tr(keys[i]));
        a->setObjectName(QString::fromLatin1(values[i]));
        const QString value = QString::fromLatin1(values[i]);
        QPointer<LatheLayersPanel> self(this);
        connect(a, &QAction::triggered, this, [self, value, id] {
            // Put off like the row buttons, so the rows are not rebuilt, nor the rename dialog
            // opened, while the menu is still handling the click. The id is captured by value and
            // looked up again by the method called.
            QTimer::singleShot(0, self, [self, value, id] {
                if (!self)
                    return;
                if (value == QLatin1String("rename"))
                    self->renameLayer(id);
                else if (value == QLatin1String("visibility"))
                    self->toggleVisibility(id);
                else if (value == QLatin1String("lock"))
                    self->toggleLock(id);
                else if (value == QLatin1String("delete"))
                    self->deleteLayer(id);
            });
        });
    }
    if (QAction* del = menu->findChild<QAction*>(QStringLiteral("delete")))
        del->setProperty("danger", true);
    const QPoint at = row->mapToGlobal(QPoint(row->width() - 120, 0));
    menu->popup(at);
}

// The pointer leads into the profile's vector and holds just until that vector changes. Null means
// that no layer has the id, which callers treat as nothing to do.
CadLayer* LatheLayersPanel::layerById(const std::string& id)
{
    for (CadLayer& l : m_drawing.profile.layers)
        if (l.id == id)
            return &l;
    return nullptr;
}

// Keeps the layer selection and the element selection in step: the old elements are dropped and
// the first element belonging to the layer, if there is one, becomes the single selected one. It
// neither refreshes nor notifies, so callers follow it with changed().
void LatheLayersPanel::selectLayer(std::optional<std::string> id)
{
    LatheDrawing& d = m_drawing;
    d.selectedLayerId = id;
    d.selectedIndex.reset();
    d.selectedSet.clear();
    if (id) {
        for (std::size_t i = 0; i < d.elements.size(); ++i) {
            if (d.elements[i].layerId == *id) {
                d.selectedIndex = i;
                d.selectedSet = {i};
                break;
            }
        }
    }
}

void LatheLayersPanel::changed()
{
    // The panel is brought up to date first, so the callback finds it matching the drawing.
    refresh();
    if (onChanged)
        onChanged();
}

void LatheLayersPanel::tapLayer(const std::string& id)
{
    if (!layerById(id))
        return;
    // Tapping the selected layer again clears the selection. Selection alone adds no undo step.
    selectLayer(m_drawing.selectedLayerId == id ? std::nullopt : std::optional(id));
    changed();
}

// Flips one flag, named by a member pointer, so that visibility and lock share the same checks and
// undo handling. An unknown id returns before the undo step is pushed.
void LatheLayersPanel::toggle(const std::string& id, bool CadLayer::*flag)
{
    if (!layerById(id))
        return;
    // Pushed while the flag still has its old value, so that undo can bring it back. The layer is
    // looked up anew afterwards, so nothing relies on its address staying the same across the
    // call.
    m_drawing.pushUndo();
    CadLayer* layer = layerById(id);
    layer->*flag = !(layer->*flag);
    changed();
}

void LatheLayersPanel::toggleVisibility(const std::string& id) { toggle(id, &CadLayer::isVisible); }

void LatheLayersPanel::toggleLock(const std::string& id) { toggle(id, &CadLayer::isLocked); }

void LatheLayersPanel::deleteLayer(const std::string& layerId)
{
    // A copy: the id may be the layer's own, which the erase below moves over.
    const std::string id = layerId;
    if (!layerById(id))
        return;
    m_drawing.pushUndo();
    auto& layers = m_drawing.profile.layers;
    layers.erase(
        std::remove_if(layers.begin(), layers.end(), [&id](const CadLayer& l) { return l.id == id; }),
        layers.end());
    // The layers that remain may have been connected to the erased one, so their links are worked
    // out again before the rows draw the connection dots.
    m_drawing.profile.recomputeConnections();
    // Cleared before changed(), so neither the rows nor the callback meet a selection that names a
    // removed layer.
    if (m_drawing.selectedLayerId == id)
        selectLayer(std::nullopt);
    changed();
}

// Returns true just when the name really changed. Outer spaces are cut first, so " Bore " typed
// for a layer already called "Bore" counts as unchanged, and a blank name is refused; neither adds
// an undo step.
bool LatheLayersPanel::applyRename(const std::string& id, const QString& name)
{
    const QString trimmed = name.trimmed();
    CadLayer* layer = layerById(id);
    if (!layer || trimmed.isEmpty() || trimmed.toStdString() == layer->name)
        return false;
    m_drawing.pushUndo();
    layerById(id)->name = trimmed.toStdString();
    changed();
    return true;
}

void LatheLayersPanel::renameLayer(const std::string& id)
{
    CadLayer* layer = layerById(id);
    if (!layer)
        return;
    QDialog* dialog
        = makeCadDialog(this, m_services.tr(QStringLiteral("lathe.lp_renameLayer")), "renameLayerDialog");
    auto* column = new QVBoxLayout(dialog);
    auto* title = new QLabel(m_services.tr(QStringLiteral("lathe.lp_renameLayer")));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    column->addWidget(title);
    column->addWidget(new QLabel(m_services.tr(QStringLiteral("account.nome"))));
    auto* field = new QLineEdit(QString::fromStdString(layer->name));
    field->setObjectName(QStringLiteral("layerName"));
    column->addWidget(field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(m_services.tr(QStringLiteral("account.annulla")));
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QPointer<LatheLayersPanel> self(this);
    const auto confirm = [self, dialog, field, id] {
        // Enter both submits the field and presses the default button: once.
        if (!dialog->isVisible())
            return;
        // Read before the dialog closes, so nothing is fetched from it afterwards. accept() hides
        // the dialog, which is what stops a second call at the check above.
        const QString typed = field->text();
        dialog->accept();
        if (self)
            self->applyRename(id, typed);
    };
    connect(ok, &QPushButton::clicked, dialog, confirm);
    connect(field, &QLineEdit::returnPressed, dialog, confirm);
    field->selectAll();
    field->setFocus();
    // Returns at once, so the panel or the layer may be gone when the user confirms. That is why
    // the handler holds a guarded pointer and an id, and applyRename() looks the layer up again.
    dialog->open();
}

void LatheLayersPanel::moveLayerTo(std::size_t from, std::size_t to)
{
    // Checked before the undo step, so a move that changes nothing does not add one. It also means
    // moveLayer() below can't refuse, and its result needs no test.
    if (from == to || from >= m_drawing.profile.layers.size() || to >= m_drawing.profile.layers.size())
        return;
    m_drawing.pushUndo();
    moveLayer(m_drawing.profile, from, to);
    // Has to follow the move, so that the links are worked out for the new order.
    m_drawing.profile.recomputeConnections();
    changed();
}

// Turns the order left by a drop into one move on the profile. The list is not trusted to say
// which row was dragged: each layer is tried at the place where it now appears, and the first move
// that reproduces the whole order is carried out. With A B C D shown as D A B C, the trials for A,
// B and C fail, and moving 3 to 0 fits.
void LatheLayersPanel::listReordered()
{
    if (m_rebuilding)
        return;
    // The order the list shows now; the one layer that left its place moved.
    std::vector<std::string> shown;
    for (int i = 0; i < m_list->count(); ++i)
        shown.push_back(m_list->item(i)->data(Qt::UserRole).toString().toStdString());
    const auto& layers = m_drawing.profile.layers;
    // With differing counts no move can explain the list, so it is rebuilt from the profile.
    if (shown.size() != layers.size()) {
        refresh();
        return;
    }
    // Find the dragged layer: removing it from both orders leaves them equal.
    for (std::size_t from = 0; from < layers.size(); ++from) {
        const auto to = static_cast<std::size_t>(std::find(shown.begin(), shown.end(), layers[from].id)
                                                 - shown.begin());
        // An id not found gives the size of the list as its position and is skipped along with
        // layers that kept their place.
        if (to == from || to >= shown.size())
            continue;
        // Tried on a copy, so failed attempts touch neither the drawing nor the undo history.
        CadProfile trial = m_drawing.profile;
        moveLayer(trial, from, to);
        bool same = true;
        for (std::size_t i = 0; i < shown.size() && same; ++i)
            same = trial.layers[i].id == shown[i];
        if (same) {
            moveLayerTo(from, to);
            return;
        }
    }
    // Reached when no single move gives the shown order, as after a drop back in the same place;
    // the profile stays as it is.
    refresh();
}

// Codes other than these three are ignored. Choosing the entry already in force still sends the
// box's signal, so the second test keeps it from adding an empty undo step.
void LatheLayersPanel::setCompensation(const QString& code)
{
    if (code != QLatin1String("G40") && code != QLatin1String("G41") && code != QLatin1String("G42"))
        return;
    if (m_drawing.profile.toolCompensation == code.toStdString())
        return;
    m_drawing.pushUndo();
    m_drawing.profile.toolCompensation = code.toStdString();
    changed();
}

}  // namespace dorvilex::lathe_cad
