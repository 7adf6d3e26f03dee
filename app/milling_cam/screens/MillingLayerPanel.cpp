/*
 * Shows the layers of a milling project as a list in a side panel that folds away, and carries out
 * what the user does to them. It works straight on the caller's project, held by reference, so the
 * project must outlive the panel. Edits follow one pattern: change the project, redraw everything
 * from it with rebuild(), then tell the owner through m_onChanged. Selection differs: a tap is
 * only reported, and the highlight moves when the owner answers with setSelectedLayer(). Row
 * actions and drops are queued, since redrawing replaces the very row they come from.
 */
#include "app/milling_cam/screens/MillingLayerPanel.h"

#include "app/core/services/Services.h"
#include "app/milling_cam/screens/MillingCamViews.h"
#include "app/ui/widgets/AppTheme.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace dorvilex::milling_cam {

namespace {

// Code and label key belong together by position, and rebuild() walks exactly three of them. G40
// stands first because the first entry is shown when the project's code is not in the list.
const char* const compensationCodes[] = {"G40", "G41", "G42"};
const char* const compensationKeys[] = {"fresa.lp_compNone", "fresa.lp_compLeft", "fresa.lp_compRight"};

}  // namespace

MillingLayerPanel::MillingLayerPanel(const core::Services& services, milling_cad::MillingCamProject& project,
                                     std::optional<std::string> selectedLayer,
                                     std::function<void(std::optional<std::string>)> onSelect,
                                     std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent),
      m_services(services),
      m_project(project),
      m_selected(std::move(selectedLayer)),
      m_onSelect(std::move(onSelect)),
      m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("millingLayerPanel"));
    // A subclass of QWidget does not paint a style sheet's background by itself; without this the
    // panel's colour and border from rebuild() would not appear.
    setAttribute(Qt::WA_StyledBackground);
    auto* col = new QVBoxLayout(this);
    // The one pixel on the left keeps the children off the border line drawn there.
    col->setContentsMargins(1, 0, 0, 0);
    col->setSpacing(0);
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("layerPanelHeader"));
    header->setFixedHeight(40);
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(0, 0, 8, 0);
    m_chevron = new QToolButton(header);
    m_chevron->setObjectName(QStringLiteral("layerPanelToggle"));
    m_chevron->setAutoRaise(true);
    m_chevron->setFixedSize(40, 40);
    m_chevron->setIconSize(QSize(20, 20));
    connect(m_chevron, &QToolButton::clicked, this, [this] { toggleExpanded(); });
    hl->addWidget(m_chevron);
    // The same word in every language.
    m_title = new QLabel(QStringLiteral("LIVELLI"), header);
    m_title->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: 700; letter-spacing: 1px;"));
    hl->addWidget(m_title, 1);
    m_badge = new QLabel(header);
    m_badge->setObjectName(QStringLiteral("layerCountBadge"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setStyleSheet(
        QStringLiteral("background: #2196F3; color: white; border-radius: 8px; padding: 1px 7px;"
                       " font-size: 10px; font-weight: 700;"));
    hl->addWidget(m_badge);
    col->addWidget(header);
    auto* rule = new QWidget(this);
    rule->setObjectName(QStringLiteral("layerPanelRule"));
    rule->setFixedHeight(1);
    col->addWidget(rule);

    m_body = new QWidget(this);
    auto* bl = new QVBoxLayout(m_body);
    bl->setContentsMargins(4, 4, 4, 8);
    auto* scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("layerList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list = new QWidget(scroll);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(2);
    scroll->setWidget(m_list);
    bl->addWidget(scroll, 1);
    m_compLabel = new QLabel(m_body);
    m_compLabel->setTextFormat(Qt::PlainText);
    m_compLabel->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: 600;"));
    bl->addWidget(m_compLabel);
    m_compensation = new QComboBox(m_body);
    m_compensation->setObjectName(QStringLiteral("toolCompensation"));
    // Each item holds its code as data and starts without a text; rebuild() writes the translated
    // labels.
    for (const char* code : compensationCodes)
        m_compensation->addItem(QString(), QString::fromUtf8(code));
    // "activated" comes only from the user's choice. The index that rebuild() sets by program does
    // not raise it, so redrawing cannot start another edit. It also comes when the entry already
    // shown is picked again.
    connect(m_compensation, &QComboBox::activated, this,
            [this](int index) { setToolCompensation(m_compensation->itemData(index).toString()); });
    bl->addWidget(m_compensation);
    col->addWidget(m_body, 1);
    rebuild();
}

void MillingLayerPanel::setSelectedLayer(std::optional<std::string> id)
{
    // Does not call m_onSelect, so the owner can call this from inside its own selection handler
    // without going round in a circle.
    m_selected = std::move(id);
    rebuild();
}

void MillingLayerPanel::toggleExpanded()
{
    m_expanded = !m_expanded;
    // The contents switch at once and only the width is animated: when closing, the list is
    // already hidden while the panel narrows.
    rebuild();
    // Starts from the width on screen and not from the end of the last run, so a second press
    // halfway turns the movement round without a jump.
    m_widthFrom = m_shownWidth;
    m_widthStart = m_services.scheduler.monotonicMs();
    m_widthTick
        = core::ScopedTimer(m_services.scheduler,
                            m_services.scheduler.repeating(core::Milliseconds(16), [this] { stepWidth(); }));
}

void MillingLayerPanel::stepWidth()
{
    // Progress comes from the clock and not from counting ticks, so late ticks make the steps
    // larger but not the whole movement longer. The cap at 1.0 keeps a late last tick from going
    // past the target.
    const double t
        = std::min(1.0, (m_services.scheduler.monotonicMs() - m_widthStart) / static_cast<double>(kWidthMs));
    const int target = m_expanded ? kExpandedWidth : kCollapsedWidth;
    // A straight line between the two widths: from 100 to 200, a quarter of the time gives 125. At
    // t = 1 the result is exactly the target, and the timer stops.
    m_shownWidth = static_cast<int>(std::lround(m_widthFrom + (target - m_widthFrom) * t));
    setFixedWidth(m_shownWidth);
    if (t >= 1.0)
        m_widthTick.cancel();
}

void MillingLayerPanel::rebuild()
{
    const bool dark = ui::isDarkView(this);
    const qreal ratio = devicePixelRatioF();
    const QColor ink = dark ? QColor(0xE6, 0xE6, 0xE6) : QColor(0x37, 0x47, 0x4F);
    const QString line = dark ? QStringLiteral("#2E3146") : QStringLiteral("#D7DCE2");
    setStyleSheet(QStringLiteral("QWidget#millingLayerPanel { background: %1; border-left: 1px solid %2; }"
                                 " QWidget#layerPanelRule { background: %2; }")
                      .arg(dark ? QStringLiteral("#171927") : QStringLiteral("#FAFBFC"), line));
    // While the animation runs, stepWidth() owns the width. Outside it, this fixes the panel at
    // its last width, which also gives it one at the start.
    if (!m_widthTick.isActive())
        setFixedWidth(m_shownWidth);
    // The chevron points the way the panel would go: out of sight to the
    // trailing edge, or back in.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // True when exactly one of the two holds. Open in a left-to-right layout points right, closed
    // points left, and in a right-to-left layout both are reversed.
    const bool right = m_expanded != rtl;
    m_chevron->setIcon(QIcon(camIcon(right ? "chevron_right" : "chevron_left", ink, 20, ratio)));
    m_chevron->setToolTip(m_services.tr(m_expanded ? QStringLiteral("fresa.lp_closePanel")
                                                   : QStringLiteral("fresa.lp_openPanel")));
    const int count = static_cast<int>(m_project.layers.size());
    m_title->setVisible(m_expanded);
    m_badge->setVisible(m_expanded && count > 0);
    m_badge->setText(QString::number(count));
    m_badge->setToolTip(
        m_services.tr(QStringLiteral("fresa.lp_layerCount"), {{QStringLiteral("count"), count}}));
    m_body->setVisible(m_expanded);

    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater() leaves the old row alive until control is back in the event loop;
            // hidden, it does not show through beside the new ones meanwhile.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (m_project.layers.empty()) {
        auto* none = new QLabel(m_services.tr(QStringLiteral("fresa.lp_noLayers")), m_list);
        none->setObjectName(QStringLiteral("noLayers"));
        none->setTextFormat(Qt::PlainText);
        none->setWordWrap(true);
        none->setAlignment(Qt::AlignCenter);
        none->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
        m_listLayout->addWidget(none, 1);
    } else {
        for (const milling_cad::MillingCamLayer& l : m_project.layers) {
            // Copied for the actions below, which run later, when the layers may have moved in
            // memory or be gone.
            const std::string id = l.id;
            // A row's action may rebuild the list it sits in: run it after
            // the row's own event is over.
            const auto later = [this](auto f) {
                // With the panel as context, a call still waiting when the panel is destroyed is
                // dropped and not run on a dead object.
                return [this, f] { QMetaObject::invokeMethod(this, f, Qt::QueuedConnection); };
            };
            // Filled by position, so the order has to follow the members of LayerRowActions:
            // select, visibility, lock, remove, rename. All five have the same type, so a swapped
            // pair would still compile.
            LayerRowActions actions{
                later([this, id] { selectLayer(id); }), later([this, id] { toggleVisibility(id); }),
                later([this, id] { toggleLock(id); }),  later([this, id] { deleteLayer(id); }),
                later([this, id] { renameLayer(id); }),
            };
            auto* row = new LayerListRow(m_services, l, m_selected == l.id, dark, std::move(actions), m_list);
            // The handle is found by its object name inside the row. Its mouse events then pass
            // through eventFilter() first, which is how dragging works.
            if (auto* handle = row->findChild<QWidget*>(QStringLiteral("dragHandle")))
                handle->installEventFilter(this);
            m_listLayout->addWidget(row);
        }
        m_listLayout->addStretch(1);
    }
    m_compLabel->setText(m_services.tr(QStringLiteral("fresa.lp_toolComp")));
    for (int i = 0; i < 3; ++i)
        m_compensation->setItemText(i, m_services.tr(QString::fromUtf8(compensationKeys[i])));
    // A code that is not in the list gives -1, which becomes entry 0, G40. This touches only what
    // is shown; the project keeps its own code until the user picks one.
    const int current = m_compensation->findData(QString::fromStdString(m_project.toolCompensation));
    m_compensation->setCurrentIndex(std::max(current, 0));
}

QList<LayerListRow*> MillingLayerPanel::rows() const
{
    QList<LayerListRow*> out;
    // Reads the layout and not the child widgets, since old rows waiting for deletion are still
    // children. The stretch at the end has no widget and the empty-list label is of another type,
    // so the cast drops both.
    for (int i = 0; i < m_listLayout->count(); ++i)
        if (auto* row = dynamic_cast<LayerListRow*>(m_listLayout->itemAt(i)->widget()))
            out.push_back(row);
    return out;
}

namespace {

milling_cad::MillingCamLayer* findLayer(milling_cad::MillingCamProject& p, const std::string& id)
{
    // The pointer goes into the vector, so it must not be kept past a change to the layers. Null
    // tells the callers that a queued action came after its layer was removed.
    for (auto& l : p.layers)
        if (l.id == id)
            return &l;
    return nullptr;
}

}  // namespace

void MillingLayerPanel::selectLayer(const std::string& id)
{
    // Tapping the selected layer again reports no selection. m_selected is left alone here; it
    // changes when the owner calls setSelectedLayer().
    if (m_onSelect)
        m_onSelect(m_selected == id ? std::nullopt : std::optional<std::string>(id));
}

void MillingLayerPanel::toggleVisibility(const std::string& id)
{
    // The layers are redrawn before the owner is told, so the panel already shows the new state
    // when m_onChanged runs.
    if (auto* l = findLayer(m_project, id)) {
        l->isVisible = !l->isVisible;
        rebuild();
        if (m_onChanged)
            m_onChanged();
    }
}

void MillingLayerPanel::toggleLock(const std::string& id)
{
    if (auto* l = findLayer(m_project, id)) {
        l->isLocked = !l->isLocked;
        rebuild();
        if (m_onChanged)
            m_onChanged();
    }
}

void MillingLayerPanel::deleteLayer(const std::string& id)
{
    const auto n = std::erase_if(m_project.layers, [&](const auto& l) { return l.id == id; });
    if (n == 0)
        return;
    // The selection is dropped, and the owner told, before the redraw and the change report, so
    // that neither works with the id of a layer that is gone.
    if (m_selected == id) {
        m_selected.reset();
        if (m_onSelect)
            m_onSelect(std::nullopt);
    }
    rebuild();
    if (m_onChanged)
        m_onChanged();
}

void MillingLayerPanel::moveLayer(int from, int to)
{
    auto& layers = m_project.layers;
    const int n = static_cast<int>(layers.size());
    // Also turns away the -1 that rowIndexAt() gives for an empty list, and a drop on the row it
    // started from, which therefore reports no change.
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    auto layer = std::move(layers[static_cast<std::size_t>(from)]);
    layers.erase(layers.begin() + from);
    // "to" is the place the layer has afterwards. With A, B, C, moving 0 to 2 leaves B, C and then
    // inserts at 2, giving B, C, A. As "to" is below the old count, it is at most the end of the
    // shortened list.
    layers.insert(layers.begin() + to, std::move(layer));
    rebuild();
    if (m_onChanged)
        m_onChanged();
}

void MillingLayerPanel::setToolCompensation(const QString& code)
{
    // The project's own code is what rebuild() reads to set the drop-down.
    m_project.toolCompensation = code.toStdString();
    // The program takes each layer's compensation: the user's one choice
    // holds for all of them.
    for (auto& l : m_project.layers)
        l.toolCompensation = m_project.toolCompensation;
    rebuild();
    if (m_onChanged)
        m_onChanged();
}

void MillingLayerPanel::renameLayer(const std::string& id)
{
    const milling_cad::MillingCamLayer* layer = findLayer(m_project, id);
    if (!layer)
        return;
    QDialog* dialog = ui::newThemedDialog(this, m_services.tr(QStringLiteral("fresa.lp_renameLayer")),
                                          QStringLiteral("renameLayerDialog"));
    auto* l = new QVBoxLayout(dialog);
    auto* title = new QLabel(m_services.tr(QStringLiteral("fresa.lp_renameLayer")), dialog);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    l->addWidget(title);
    auto* label = new QLabel(m_services.tr(QStringLiteral("account.nome")), dialog);
    label->setTextFormat(Qt::PlainText);
    l->addWidget(label);
    auto* edit = new QLineEdit(QString::fromStdString(layer->name), dialog);
    edit->setObjectName(QStringLiteral("layerNameField"));
    l->addWidget(edit);
    auto* box = new QDialogButtonBox(dialog);
    QPushButton* cancel
        = box->addButton(m_services.tr(QStringLiteral("common.cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    l->addWidget(box);
    // The dialog stays open while the program goes on, so the answer comes later: the panel may be
    // gone by then, which the guarded pointer shows, and the layer is looked up again by id.
    QPointer<MillingLayerPanel> self(this);
    const auto apply = [self, dialog, edit, id] {
        if (!self)
            return;
        const QString name = edit->text().trimmed();
        // An empty name, or one of spaces only, leaves the old one in place; the dialog still
        // closes and the owner is still told.
        if (auto* target = findLayer(self->m_project, id); target && !name.isEmpty())
            target->name = name.toStdString();
        dialog->accept();
        self->rebuild();
        if (self->m_onChanged)
            self->m_onChanged();
    };
    connect(ok, &QPushButton::clicked, dialog, apply);
    connect(edit, &QLineEdit::returnPressed, dialog, apply);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->open();
    edit->setFocus();
    edit->selectAll();
}

int MillingLayerPanel::rowIndexAt(const QPoint& globalPos) const
{
    const QList<LayerListRow*> all = rows();
    for (int i = 0; i < all.size(); ++i) {
        const QRect r(all[i]->mapToGlobal(QPoint(0, 0)), all[i]->size());
        // Takes the first row whose bottom edge lies below the point, so a point above the list
        // gives 0 and one in a gap gives the row after it. Only the height counts: the pointer may
        // drift sideways off the panel.
        if (globalPos.y() < r.bottom())
            return i;
    }
    // Below the last row the last one is meant; with no rows this is -1.
    return static_cast<int>(all.size()) - 1;
}

bool MillingLayerPanel::eventFilter(QObject* watched, QEvent* event)
{
    // A row moves by its handle: pressed on one row, released over another.
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            // The start is kept as an index until the release. Returning true keeps the press from
            // the handle, so the drag does not also act as a click there.
            m_dragFrom = rowIndexAt(me->globalPosition().toPoint());
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease && m_dragFrom) {
        const auto* me = static_cast<QMouseEvent*>(event);
        const int from = *m_dragFrom;
        // Qt sends the release to the widget that was pressed, wherever the pointer is, so the
        // target row has to be found from the global position.
        const int to = rowIndexAt(me->globalPosition().toPoint());
        m_dragFrom.reset();
        // The move rebuilds the list and with it the handle whose event is being filtered, so it
        // waits until this event is over.
        QMetaObject::invokeMethod(
            this, [this, from, to] { moveLayer(from, to); }, Qt::QueuedConnection);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MillingLayerPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The chevron's direction is chosen in rebuild(), so it must be drawn again when the layout
    // flips. Only this event is answered: rebuild() sets a style sheet, which raises change events
    // of its own.
    if (event->type() == QEvent::LayoutDirectionChange)
        rebuild();
}

}  // namespace dorvilex::milling_cam
