#include "app/milling_cad/screens/MillingCadScreen.h"

#include "app/core/base/NumberText.h"
#include "app/core/services/Services.h"
#include "app/core/startup/SimulatorHooks.h"
#include "app/milling_cad/screens/MillingCadCanvasPainter.h"
#include "app/milling_cad/screens/MillingCadDialogs.h"
#include "app/milling_cad/screens/MillingCanvasLayers.h"
#include "app/milling_cad/screens/MillingDrawingPdf.h"
#include "app/milling_cad/screens/MillingQPainterCanvas.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/HeaderHooks.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidgetAction>

#include <cctype>
#include <cmath>

namespace dorvilex::milling_cad {

namespace {

constexpr std::uint32_t highlight = 0xFF1976D2;
constexpr std::uint32_t deleteRed = 0xFFF44336;

struct IconRow {
    const char* key;
    const char* asset;  // under assets/icons/cadcam; empty: a glyph
};

constexpr IconRow icons[] = {
    {"select", "01_seleziona.svg"},
    {"marquee", "02_selezione_area.svg"},
    {"pan", "03_sposta_foglio.svg"},
    {"line", "04_linea.svg"},
    {"arc", "05_arco.svg"},
    {"circle", "06_cerchio.svg"},
    {"rectangle", "26_rettangolo.svg"},
    {"slot", "28_asola.svg"},
    {"dimension", "10_quota.svg"},
    {"freehand", "30_mano_libera.svg"},
    {"eraser", "11_gomma.svg"},
    {"scissors", "12_taglia.svg"},
    {"snapPoint", "13_punto_snap.svg"},
    {"open", "16_apri_disegno.svg"},
    {"save", "17_salva_disegno.svg"},
    {"generate", "18_genera_gcode.svg"},
    {"delete", "19_cancella_tutto.svg"},
    {"new_drawing", "21_nuovo_disegno.svg"},
    {"save_as", "22_salva_come.svg"},
    {"print", "23_stampa_pdf.svg"},
    {"home", "back.svg"},
    {"tornio", "tornio/facing.svg"},
    {"back", "back.svg"},
    {"tutorial", "forward.svg"},
    {"delete_selected", "delete.svg"},
    {"layers", "20_profilo.svg"},
    {"undo", "undo.svg"},
    {"redo", "redo.svg"},
    {"fit", "fit.svg"},
    {"zoom_in", "zoom_in.svg"},
    {"zoom_out", "zoom_out.svg"},
    {"menu", "menu.svg"},
};

QString iconPath(const QString& key)
{
    for (const IconRow& row : icons)
        if (key == QLatin1String(row.key))
            return QStringLiteral("assets/icons/cadcam/%1").arg(QLatin1String(row.asset));
    return {};
}

QIcon menuIcon(const QString& key, QColor color, qreal ratio)
{
    const QString path = iconPath(key);
    if (path.isEmpty())
        return {};
    return QIcon(ui::assetIconPixmap(path, color, 18, ratio));
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The coordinate chip, measured afresh from the font it draws with. A push
// button keeps the size it measured first: laid into a window before that
// showed, it measured while the window's style sheet was going on, in the
// plain font, and then cut the first and last letters of its monospace
// text. A new font or style places it again.
class ReadoutChip final : public QPushButton {
public:
    ReadoutChip(QWidget* parent, std::function<void()> restyled)
        : QPushButton(parent), m_restyled(std::move(restyled))
    {
    }
    QSize sizeHint() const override
    {
        ensurePolished();
        QStyleOptionButton opt;
        initStyleOption(&opt);
        const QSize text = fontMetrics().size(Qt::TextShowMnemonic, opt.text);
        return style()->sizeFromContents(QStyle::CT_PushButton, &opt, text, this);
    }

protected:
    void changeEvent(QEvent* e) override
    {
        QPushButton::changeEvent(e);
        if ((e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) && !m_pending) {
            m_pending = true;
            QTimer::singleShot(0, this, [this] {
                m_pending = false;
                m_restyled();
            });
        }
    }

private:
    std::function<void()> m_restyled;
    bool m_pending = false;
};

}  // namespace

// The canvas: paints the editor, fits the view at every layout and turns
// the mouse into the editor's taps and drags.
class MillingCadCanvasView : public QWidget {
public:
    explicit MillingCadCanvasView(MillingCadScreen& screen) : QWidget(&screen), m_screen(screen)
    {
        setObjectName(QStringLiteral("millingCadCanvas"));
        setMouseTracking(true);
        setMinimumSize(240, 180);
    }

    // A new layout when the size, zoom or pan changed since the last one.
    void layoutIfNeeded()
    {
        MillingCadEditor& ed = m_screen.editor();
        const bool same = ed.canvasSize && ed.canvasSize->first == width()
                          && ed.canvasSize->second == height() && m_zoom == ed.zoom && m_panX == ed.pan.u
                          && m_panY == ed.pan.v;
        if (same)
            return;
        m_zoom = ed.zoom;
        m_panX = ed.pan.u;
        m_panY = ed.pan.v;
        ed.layoutView(width(), height());
    }
    void forceLayout()
    {
        m_zoom = -1;
        layoutIfNeeded();
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        layoutIfNeeded();
        m_screen.refresh();
    }
    void paintEvent(QPaintEvent*) override
    {
        layoutIfNeeded();
        QPainter p(this);
        m_layers.paint(p, m_screen.editor(), width(), height(), m_canvasCache);
    }
    void changeEvent(QEvent* e) override
    {
        // The layers hold drawn pixels: a new palette or style starts them
        // again.
        if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange)
            m_layers.invalidate();
        QWidget::changeEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        m_press = at(e);
        m_last = m_press;
        m_dragging = false;
        m_screen.editor().press(m_press);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        MillingCadEditor& ed = m_screen.editor();
        const Point p = at(e);
        if (!(e->buttons() & Qt::LeftButton)) {
            // Hovering with a pending first point shows the tool's preview.
            if (ed.pendingPoint || !ed.arcPoints.empty())
                ed.cursorPoint = ed.snapPointer(p);
            if (ed.tool == MillingDrawingTool::eraser)
                ed.eraserCursor = p;
            m_screen.refresh();
            return;
        }
        if (!m_dragging) {
            if (std::hypot(p.u - m_press.u, p.v - m_press.v) < 4.0)
                return;
            m_dragging = true;
            ed.dragStart(m_press);
        }
        ed.dragUpdate(p, {p.u - m_last.u, p.v - m_last.v});
        m_last = p;
        m_screen.refresh();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        MillingCadEditor& ed = m_screen.editor();
        if (m_dragging)
            ed.dragEnd(at(e));
        else
            ed.release(at(e));
        m_dragging = false;
        m_screen.refresh();
    }
    void wheelEvent(QWheelEvent* e) override
    {
        MillingCadEditor& ed = m_screen.editor();
        const double z = e->angleDelta().y() > 0 ? ed.zoom * 1.2 : ed.zoom / 1.2;
        ed.zoomAbout({e->position().x(), e->position().y()}, z);
        m_screen.refresh();
    }

private:
    static Point at(QMouseEvent* e) { return {e->position().x(), e->position().y()}; }

    MillingCadScreen& m_screen;
    Point m_press, m_last;
    bool m_dragging = false;
    double m_zoom = -1, m_panX = 0, m_panY = 0;
    // Texts and stamps laid out once, not every frame.
    MillingCanvasCache m_canvasCache;
    MillingCanvasLayers m_layers;
};

MillingCadScreen::MillingCadScreen(const core::Services& services, double w, double h, double d,
                                   MillingCadScreenEnv env, QWidget* parent)
    : QWidget(parent), m_services(services), m_env(std::move(env))
{
    setObjectName(QStringLiteral("MillingCadScreen"));
    EditorHooks hooks;
    QPointer<MillingCadScreen> self(this);
    hooks.snack = [self](const Message& m) {
        if (!self)
            return;
        core::TrArgs args;
        for (const auto& [k, v] : m.args)
            args.push_back({qs(k), qs(v)});
        self->toast(self->m_services.tr(qs(m.key), args), m.milliseconds);
    };
    hooks.openArcDialog = [self](Point start, Point end) {
        // After the tap (or the precise entry) that asked for it is done.
        QTimer::singleShot(0, self, [self, start, end] {
            if (!self)
                return;
            const ArcDialogValues v = self->editor().arcDialogValues(start, end);
            askArc(
                self, self->m_services, v,
                [self, v](const QString& radius, bool cw) {
                    if (!self)
                        return true;
                    const bool closes = self->editor().confirmArcDialog(v, radius.toStdString(), cw)
                                        == ArcDialogAnswer::drawn;
                    self->refresh();
                    return closes;
                },
                [self] {
                    if (self) {
                        self->editor().cancelArcDialog();
                        self->refresh();
                    }
                });
        });
    };
    m_session = std::make_unique<MillingCadSession>(services, w, h, d, std::move(hooks));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: logo (leaves), product name with the tool, menu.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("millingCadHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setFixedHeight(76);
    header->setStyleSheet(QStringLiteral("#millingCadHeader { background: #0A1628; }"
                                         " #millingCadHeader QLabel { color: white; }"
                                         " #millingCadHeader QToolButton { border: none; padding: 6px; }"));
    auto* hrow = new QHBoxLayout(header);
    hrow->setContentsMargins(12, 6, 12, 6);
    m_logo = new QToolButton(header);
    m_logo->setObjectName(QStringLiteral("millingCadLogo"));
    m_logo->setIconSize(QSize(28, 28));
    m_logo->setIcon(
        QIcon(ui::assetIconPixmap(iconPath(QStringLiteral("back")), Qt::white, 28, devicePixelRatioF())));
    connect(m_logo, &QToolButton::clicked, this, [this] { requestExit(); });
    hrow->addWidget(m_logo);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    m_title = new QLabel(QStringLiteral("DORVILEX"), header);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 18px; letter-spacing: 2px;"));
    m_subtitle = new QLabel(header);
    m_subtitle->setObjectName(QStringLiteral("millingCadToolLabel"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setAlignment(Qt::AlignCenter);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    hrow->addLayout(titles, 1);
    m_menuButton = new QToolButton(header);
    m_menuButton->setObjectName(QStringLiteral("millingCadMenuButton"));
    m_menuButton->setIconSize(QSize(26, 26));
    m_menuButton->setIcon(
        QIcon(ui::assetIconPixmap(iconPath(QStringLiteral("menu")), Qt::white, 26, devicePixelRatioF())));
    connect(m_menuButton, &QToolButton::clicked, this, [this] {
        QMenu* menu = buildMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_menuButton->mapToGlobal(
            QPoint(m_menuButton->width() - menu->sizeHint().width(), m_menuButton->height())));
    });
    hrow->addWidget(m_menuButton);
    column->addWidget(header);

    // Status bar: what is selected or the tool's hint; layers, undo, redo.
    auto* status = new QWidget(this);
    status->setObjectName(QStringLiteral("millingCadStatus"));
    auto* srow = new QHBoxLayout(status);
    srow->setContentsMargins(12, 2, 8, 2);
    m_status = new QLabel(status);
    m_status->setObjectName(QStringLiteral("millingCadStatusText"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setMinimumWidth(50);
    srow->addWidget(m_status, 1);
    const auto statusButton = [&](const char* name) {
        auto* b = new QToolButton(status);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoRaise(true);
        b->setFixedSize(32, 32);
        b->setIconSize(QSize(20, 20));
        srow->addWidget(b);
        return b;
    };
    m_layers = statusButton("layers");
    m_undo = statusButton("undo");
    m_redo = statusButton("redo");
    connect(m_layers, &QToolButton::clicked, this, [this] {
        MillingCadEditor& ed = editor();
        ed.layersPanelOpen = !ed.layersPanelOpen;
        if (ed.layersPanelOpen)
            ed.rebuildCamLayers();
        refresh();
    });
    connect(m_undo, &QToolButton::clicked, this, [this] {
        editor().undo();
        refresh();
    });
    connect(m_redo, &QToolButton::clicked, this, [this] {
        editor().redo();
        refresh();
    });
    column->addWidget(status);

    m_canvas = new MillingCadCanvasView(*this);
    auto* work = new QHBoxLayout;
    work->setContentsMargins(0, 0, 0, 0);
    work->setSpacing(0);
    work->addWidget(m_canvas, 1);
    if (millingCadCamHooks().makeLayerPanel) {
        m_layerPanel = millingCadCamHooks().makeLayerPanel(*this, this);
        if (m_layerPanel.widget) {
            m_layerPanel.widget->setVisible(false);
            work->addWidget(m_layerPanel.widget);
        }
    }
    column->addLayout(work, 1);

    // Overlays on the canvas.
    const QString chipStyle = QStringLiteral(
        "background: rgba(255,255,255,0.92); color: #263238; border: 1px solid #B0BEC5; border-radius: 8px;"
        " padding: 3px 8px; font-weight: 600;");
    m_stockChip = new QLabel(m_canvas);
    m_stockChip->setObjectName(QStringLiteral("millingCadStockChip"));
    m_stockChip->setStyleSheet(chipStyle);
    m_gridChip = new QLabel(m_canvas);
    m_gridChip->setObjectName(QStringLiteral("millingCadGridChip"));
    m_gridChip->setStyleSheet(chipStyle);
    const auto zoomButton = [&](const char* name, const char* icon) {
        auto* b = new QToolButton(m_canvas);
        b->setObjectName(QString::fromUtf8(name));
        b->setFixedSize(36, 36);
        b->setIconSize(QSize(20, 20));
        b->setIcon(menuIcon(QString::fromUtf8(icon), QColor(0x37, 0x47, 0x4F), devicePixelRatioF()));
        b->setStyleSheet(QStringLiteral("QToolButton { background: white; border: 1px solid #B0BEC5;"
                                        " border-radius: 18px; }"));
        return b;
    };
    m_fit = zoomButton("zoomFit", "fit");
    m_zoomIn = zoomButton("zoomIn", "zoom_in");
    m_zoomOut = zoomButton("zoomOut", "zoom_out");
    m_zoomText = new QLabel(m_canvas);
    m_zoomText->setObjectName(QStringLiteral("zoomText"));
    m_zoomText->setAlignment(Qt::AlignCenter);
    m_zoomText->setStyleSheet(chipStyle);
    connect(m_fit, &QToolButton::clicked, this, [this] {
        editor().resetView();
        refresh();
    });
    connect(m_zoomIn, &QToolButton::clicked, this, [this] {
        editor().zoomIn();
        refresh();
    });
    connect(m_zoomOut, &QToolButton::clicked, this, [this] {
        editor().zoomOut();
        refresh();
    });
    m_readout = new ReadoutChip(m_canvas, [this] { refresh(); });
    m_readout->setObjectName(QStringLiteral("millingCadReadout"));
    m_readout->setStyleSheet(
        QStringLiteral("QPushButton { background: #263238; color: white; border-radius: 8px;"
                       " padding: 6px 10px; font-family: monospace; }"));
    connect(m_readout, &QPushButton::clicked, this, [this] { openPreciseEntry(); });
    retranslate();
}

QWidget* MillingCadScreen::canvas() const { return m_canvas; }

MillingCadScreen::~MillingCadScreen()
{
    // The last seconds' changes reach the recovery copy even when the
    // editor goes without its leave check (the application quits).
    m_session->flushRecovery();
}

QString MillingCadScreen::text(const char* key, const core::TrArgs& args) const
{
    return m_services.tr(QString::fromUtf8(key), args);
}

void MillingCadScreen::toast(const QString& message, int ms) const
{
    ui::showTopToast(this, message, std::nullopt, std::nullopt, core::Milliseconds(ms));
}

void MillingCadScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_offered)
        return;
    m_offered = true;
    // After the first frame, at every opening.
    QPointer<MillingCadScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->offerRecovery();
    });
}

void MillingCadScreen::closeEvent(QCloseEvent* event)
{
    m_session->flushRecovery();
    QWidget::closeEvent(event);
}

void MillingCadScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        retranslate();
}

void MillingCadScreen::retranslate()
{
    const qreal ratio = devicePixelRatioF();
    const bool dark = ui::isDarkView(this);
    const QColor tint = dark ? QColor(0xE6, 0xE6, 0xE6) : QColor(0x42, 0x42, 0x42);
    m_layers->setToolTip(text("fresa.dc_layers"));
    m_undo->setToolTip(text("fresa.dc_undo"));
    m_redo->setToolTip(text("fresa.dc_redo"));
    m_undo->setIcon(menuIcon(QStringLiteral("undo"), tint, ratio));
    m_redo->setIcon(menuIcon(QStringLiteral("redo"), tint, ratio));
    m_logo->setToolTip(text("fresa.menu_fresatriceAbm"));
    m_menuButton->setToolTip(text("fresa.cadcam_menuTitle"));
    refresh();
}

void MillingCadScreen::refresh()
{
    MillingCadEditor& ed = editor();
    m_canvas->layoutIfNeeded();
    const bool dark = ui::isDarkView(this);
    const QColor tint = dark ? QColor(0xE6, 0xE6, 0xE6) : QColor(0x42, 0x42, 0x42);
    m_subtitle->setText(QStringLiteral("CAD CAM · ") + text(toolLabelKey(ed.tool).c_str()));
    // The status line's ink follows the theme as its buttons' icons do: the
    // palette alone left it dark on the dark theme's ground.
    if (m_status->palette().color(QPalette::WindowText) != tint) {
        QPalette ink = m_status->palette();
        ink.setColor(QPalette::WindowText, tint);
        m_status->setPalette(ink);
    }
    // Status: the marquee count, the selected element, or the tool's hint.
    if (ed.selection.size() >= 2) {
        m_status->setText(text("fresa.cadcam_elementsSelected",
                               {{QStringLiteral("count"), QString::number(ed.selection.size())}}));
    } else if (ed.selectedIndex && *ed.selectedIndex >= 0
               && *ed.selectedIndex < static_cast<int>(ed.elements.size())) {
        const ElementReadout r = elementReadout(ed.elements[static_cast<std::size_t>(*ed.selectedIndex)]);
        const QString name = r.plainName ? qs(r.labelKey) : text(r.labelKey.c_str());
        m_status->setText(r.measure.empty() ? name : name + QStringLiteral("   ") + qs(r.measure));
    } else {
        const QString hint = text(toolHintKey(ed.tool, !ed.arcPoints.empty()).c_str());
        m_status->setText(
            m_status->fontMetrics().elidedText(hint, Qt::ElideRight, std::max(60, m_status->width())));
    }
    m_layers->setIcon(menuIcon(QStringLiteral("layers"), ed.layersPanelOpen ? QColor(0xFF, 0xB3, 0x00) : tint,
                               devicePixelRatioF()));
    m_undo->setEnabled(ed.canUndo());
    m_redo->setEnabled(ed.canRedo());
    if (m_layerPanel.widget) {
        m_layerPanel.widget->setVisible(ed.layersPanelOpen);
        if (ed.layersPanelOpen && m_layerPanel.refresh)
            m_layerPanel.refresh();
    }

    // Overlays.
    const auto whole = [](double v) { return qs(core::formatFixed(v, 0)); };
    m_stockChip->setText(whole(ed.stockWidth) + QStringLiteral("×") + whole(ed.stockHeight)
                         + QStringLiteral("×") + whole(ed.stockDepth) + QStringLiteral(" mm"));
    if (ed.gridStep >= 1.0)
        m_gridChip->setText(qs(core::formatFixed(ed.gridStep, ed.gridStep == std::floor(ed.gridStep) ? 0 : 1))
                            + QStringLiteral("mm"));
    else
        m_gridChip->setText(whole(ed.gridStep * 10.0) + QStringLiteral("×0.1mm"));
    m_zoomText->setText(QString::number(std::lround(ed.zoom * 100.0)) + QStringLiteral("%"));
    m_fit->setVisible(ed.zoom != 1.0 || ed.pan.u != 0.0 || ed.pan.v != 0.0);
    if (ed.cursorPoint) {
        const Point mm = ed.screenToWorld(*ed.cursorPoint);
        m_readout->setText(QStringLiteral("X %1   Y %2  ✎")
                               .arg(qs(core::formatFixed(mm.u, 2)), qs(core::formatFixed(mm.v, 2))));
    } else {
        m_readout->setText(text("fresa.cadcam_dialogPreciseTitle"));
    }
    for (QWidget* w : {static_cast<QWidget*>(m_stockChip), static_cast<QWidget*>(m_gridChip),
                       static_cast<QWidget*>(m_zoomText), static_cast<QWidget*>(m_readout)}) {
        w->ensurePolished();
        w->adjustSize();
    }
    const int W = m_canvas->width(), H = m_canvas->height();
    m_stockChip->move(12, 12);
    m_gridChip->move(12 + m_stockChip->width() + 8, 12);
    int y = H - 16;
    for (QWidget* w : {static_cast<QWidget*>(m_zoomOut), static_cast<QWidget*>(m_zoomText),
                       static_cast<QWidget*>(m_zoomIn), static_cast<QWidget*>(m_fit)}) {
        if (!w->isVisibleTo(m_canvas) && w == m_fit)
            continue;
        y -= w->height();
        w->move(W - 16 - std::max(w->width(), 36) + (std::max(w->width(), 36) - w->width()) / 2, y);
        y -= 6;
    }
    // The readout sits in the corner away from the pointer.
    int rx = 16, ry = H - 16 - m_readout->height();
    if (ed.cursorPoint && ed.canvasSize) {
        rx = ed.cursorPoint->u > W / 2.0 ? 16 : W - 16 - m_readout->width() - 60;
        ry = ed.cursorPoint->v > H / 2.0 ? 16 + m_stockChip->height() + 8 : H - 16 - m_readout->height();
    }
    m_readout->move(rx, ry);
    m_canvas->update();
}

QImage MillingCadScreen::renderCanvas(qreal ratio) const
{
    const QSize size = m_canvas->size().isEmpty() ? QSize(400, 300) : m_canvas->size();
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter p(&image);
    MillingQPainterCanvas canvas(p);
    MillingCadCanvasPainter(m_session->editor()).paint(canvas, size.width(), size.height());
    return image;
}

bool MillingCadScreen::commandEnabled(const QString& value) const
{
    const MillingCadEditor& ed = m_session->editor();
    const bool hasElements = !ed.elements.empty();
    if (value == QLatin1String("save_as") || value == QLatin1String("generate")
        || value == QLatin1String("print") || value == QLatin1String("delete"))
        return hasElements;
    if (value == QLatin1String("delete_selected"))
        return ed.hasSelection() || ed.selectedDimension.has_value();
    return true;
}

void MillingCadScreen::runCommand(const QString& value)
{
    MillingCadEditor& ed = editor();
    if (!commandEnabled(value))
        return;
    if (const auto tool = toolFromName(value.toStdString()); tool && *tool != MillingDrawingTool::freehand) {
        ed.setTool(*tool);
    } else if (value == QLatin1String("new_drawing")) {
        newDrawing();
    } else if (value == QLatin1String("open")) {
        openDrawingList();
    } else if (value == QLatin1String("save")) {
        saveDrawing(false);
    } else if (value == QLatin1String("save_as")) {
        saveDrawing(true);
    } else if (value == QLatin1String("generate")) {
        ed.rebuildCamLayers();
        if (millingCadCamHooks().openGeneration)
            millingCadCamHooks().openGeneration(*this);
    } else if (value == QLatin1String("print")) {
        printDrawing();
    } else if (value == QLatin1String("delete_selected")) {
        ed.deleteSelected();
    } else if (value == QLatin1String("delete")) {
        ed.deleteOrClear();
    } else if (value == QLatin1String("back")) {
        requestExit();
    } else if (value == QLatin1String("home")) {
        // Home leaves the editor too: the same question first.
        if (m_env.openHome)
            leaveThen(m_env.openHome);
    } else if (value == QLatin1String("tornio")) {
        if (m_env.openLathe)
            m_env.openLathe();
    } else if (value == QLatin1String("tutorial")) {
        if (m_env.openTutorial)
            m_env.openTutorial();
    } else if (value == QLatin1String("eraser_shape")) {
        ed.eraserRound = !ed.eraserRound;
    }
    refresh();
}

QMenu* MillingCadScreen::buildMenu()
{
    MillingCadEditor& ed = editor();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("millingCadMenu"));
    const qreal ratio = devicePixelRatioF();
    const bool big = std::min(window()->width(), window()->height()) >= 600;
    QFont f = menu->font();
    f.setPixelSize(big ? 17 : 13);
    menu->setFont(f);
    const QColor secondary = ui::isDarkView(this) ? QColor(0xB0, 0xBE, 0xC5) : QColor(0x54, 0x6E, 0x7A);
    const auto header = [&](const char* key) {
        QAction* a = menu->addAction(text(key));
        a->setEnabled(false);
        QFont hf = f;
        hf.setBold(true);
        hf.setPixelSize(std::max(10, f.pixelSize() - 4));
        a->setFont(hf);
        return a;
    };
    const auto entry
        = [&](const QString& value, const QString& label, std::optional<QColor> color = std::nullopt) {
              const bool enabled = commandEnabled(value);
              const bool active = toolName(ed.tool) == value.toStdString();
              QColor c = color.value_or(active ? QColor::fromRgba(highlight) : secondary);
              if (!enabled)
                  c.setAlphaF(0.3);
              QAction* a = menu->addAction(menuIcon(value, c, ratio), label);
              a->setData(value);
              a->setObjectName(QStringLiteral("menu_") + value);
              a->setEnabled(enabled);
              if (active) {
                  a->setCheckable(true);
                  a->setChecked(true);
                  QFont bf = f;
                  bf.setBold(true);
                  a->setFont(bf);
              }
              connect(a, &QAction::triggered, this, [this, value] { runCommand(value); });
              return a;
          };
    QAction* title = menu->addAction(QStringLiteral("▪ ") + text("fresa.cadcam_menuTitle"));
    title->setEnabled(false);
    QFont tf = f;
    tf.setBold(true);
    title->setFont(tf);
    menu->addSeparator();
    entry(QStringLiteral("home"), text("fresa.menu_backToHome"));
    entry(QStringLiteral("tornio"), text("fresa.menu_tornioAbl"));
    entry(QStringLiteral("back"), text("fresa.menu_fresatriceAbm"));
    QAction* here = menu->addAction(text("fresa.menu_cadCam"));
    here->setCheckable(true);
    here->setChecked(true);
    here->setEnabled(false);
    menu->addSeparator();
    header("fresa.cadcam_sectionVista");
    entry(QStringLiteral("select"), text("fresa.cadcam_toolSelect"));
    entry(QStringLiteral("marquee"), text("fresa.cadcam_toolMarquee"));
    entry(QStringLiteral("pan"), text("fresa.cadcam_toolPan"));
    menu->addSeparator();
    header("fresa.cadcam_sectionDisegno");
    for (const char* v : {"line", "arc", "circle", "rectangle", "slot", "dimension"})
        entry(QString::fromUtf8(v),
              text(("fresa.cadcam_tool" + std::string(1, char(std::toupper(v[0]))) + (v + 1)).c_str()));
    menu->addSeparator();
    header("fresa.cadcam_sectionModifica");
    // The eraser with its shape switch: the switch flips the shape and
    // leaves the tool as it is.
    {
        auto* row = new QWidget(menu);
        row->setObjectName(QStringLiteral("eraserEntry"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 2, 8, 2);
        const bool active = ed.tool == MillingDrawingTool::eraser;
        auto* choose = new QToolButton(row);
        choose->setObjectName(QStringLiteral("menu_eraser"));
        choose->setAutoRaise(true);
        choose->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        choose->setIcon(
            menuIcon(QStringLiteral("eraser"), active ? QColor::fromRgba(highlight) : secondary, ratio));
        choose->setText(text("fresa.cadcam_toolEraser") + (active ? QStringLiteral("  ✓") : QString()));
        choose->setFont(f);
        auto* shape = new QToolButton(row);
        shape->setObjectName(QStringLiteral("eraserShape"));
        shape->setAutoRaise(true);
        shape->setText(ed.eraserRound ? QStringLiteral("○") : QStringLiteral("▢"));
        shape->setStyleSheet(
            QStringLiteral("color: %1;").arg((active ? QColor::fromRgba(highlight) : secondary).name()));
        layout->addWidget(choose, 1);
        layout->addWidget(shape);
        auto* action = new QWidgetAction(menu);
        action->setDefaultWidget(row);
        menu->addAction(action);
        connect(choose, &QToolButton::clicked, menu, [this, menu] {
            menu->close();
            runCommand(QStringLiteral("eraser"));
        });
        connect(shape, &QToolButton::clicked, menu, [this, menu] {
            menu->close();
            runCommand(QStringLiteral("eraser_shape"));
        });
    }
    entry(QStringLiteral("scissors"), text("fresa.cadcam_toolScissors"));
    entry(QStringLiteral("snapPoint"), text("fresa.cadcam_toolSnapPoint"));
    menu->addSeparator();
    header("fresa.cadcam_sectionFile");
    entry(QStringLiteral("new_drawing"), text("fresa.cadcam_newDrawing"));
    entry(QStringLiteral("open"), text("fresa.cadcam_actionOpen"));
    entry(QStringLiteral("save"),
          text("fresa.cadcam_btnSave") + (ed.drawingId ? QString() : QStringLiteral("…")));
    entry(QStringLiteral("save_as"), text("fresa.cadcam_actionSaveAs"));
    entry(QStringLiteral("generate"), text("fresa.cadcam_actionGenerate"));
    entry(QStringLiteral("print"), text("fresa.cadcam_actionPrint"));
    menu->addSeparator();
    entry(QStringLiteral("tutorial"), text("fresa.dc_tutorialMenu"));
    menu->addSeparator();
    entry(QStringLiteral("delete_selected"), text("fresa.cadcam_actionDeleteSelected"),
          QColor::fromRgba(deleteRed));
    entry(QStringLiteral("delete"),
          text(ed.nothingSelected() ? "fresa.cadcam_actionClearAll" : "fresa.cadcam_actionDeleteSelection"),
          QColor::fromRgba(deleteRed));
    return menu;
}

void MillingCadScreen::openPreciseEntry()
{
    const auto [x, y] = editor().preciseEntryTexts();
    QPointer<MillingCadScreen> self(this);
    askPreciseEntry(this, m_services, qs(x), qs(y), [self](QString xs, QString ys) {
        if (!self)
            return;
        self->editor().applyPreciseEntry(xs.toStdString(), ys.toStdString());
        self->refresh();
    });
}

void MillingCadScreen::saveDrawing(bool asCopy)
{
    QPointer<MillingCadScreen> self(this);
    askSaveDrawing(this, m_services, qs(m_session->proposedName()), asCopy,
                   [self, asCopy](QString name, QString description) {
                       if (!self)
                           return;
                       QByteArray png;
                       QBuffer buffer(&png);
                       buffer.open(QIODevice::WriteOnly);
                       const bool encoded = self->renderCanvas(2.0).save(&buffer, "PNG");
                       const auto saved
                           = self->m_session->save(name.toStdString(), description.toStdString(), asCopy,
                                                   encoded ? std::optional<QByteArray>(png) : std::nullopt);
                       if (saved)
                           self->toast(self->text("fresa.cadcam_saved") + QStringLiteral(": ") + name, 4000);
                       else
                           self->toast(self->text("fresa.cadcam_saveFailed"), 4000);
                       self->refresh();
                   });
}

void MillingCadScreen::openDrawingList()
{
    QPointer<MillingCadScreen> self(this);
    showOpenSheet(this, m_services, m_session->exampleEntry(), m_session->savedDrawings(),
                  [self](MillingCadDrawing chosen) {
                      if (!self)
                          return;
                      const auto apply = [self, chosen] {
                          if (!self)
                              return;
                          self->m_session->open(chosen);
                          self->m_canvas->forceLayout();
                          self->refresh();
                      };
                      // Unsaved work is not replaced without asking.
                      if (self->m_session->hasUnsavedWork())
                          confirmReplaceDrawing(self, self->m_services, apply);
                      else
                          apply();
                  });
}

void MillingCadScreen::newDrawing()
{
    if (editor().elements.empty())
        return;
    QPointer<MillingCadScreen> self(this);
    confirmNewDrawing(this, m_services, [self] {
        if (!self)
            return;
        self->m_session->newDrawing();
        self->refresh();
    });
}

void MillingCadScreen::printDrawing()
{
    MillingPrintInput in;
    in.canvas = renderCanvas(2.0);
    in.titleBlock = editor().titleBlock;
    in.width = editor().stockWidth;
    in.height = editor().stockHeight;
    in.depth = editor().stockDepth;
    in.tr = editor().translator();
    const std::string title = editor().drawingName.value_or(editor().tr("fresa.cadcam_defaultDrawingTitle"));
    const QString fileName = qs(millingPdfFileName(title));
    if (m_env.sharePdf) {
        m_env.sharePdf(buildMillingDrawingPdf(in), fileName);
        return;
    }
    // The mill's print dialog: the page set up as the printout lays it out,
    // the file name as the job's; printing to a file is the dialog's own choice.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(fileName);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(12, 12, 12, 12), QPageLayout::Point));
    const bool go = m_env.askPrinter ? m_env.askPrinter(this, printer) : [&] {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(text("fresa.cadcam_actionPrint"));
        return dialog.exec() == QDialog::Accepted;
    }();
    if (go)
        printMillingDrawing(in, printer);
}

void MillingCadScreen::requestExit()
{
    leaveThen([this] { close(); });
}

void MillingCadScreen::leaveThen(std::function<void()> leave)
{
    if (!m_session->mustAskBeforeLeaving()) {
        m_session->leaveWithoutSaving();
        leave();
        return;
    }
    QPointer<MillingCadScreen> self(this);
    askUnsavedChanges(this, m_services, [self, leave](QString answer) {
        if (!self)
            return;
        if (answer == QLatin1String("save")) {
            self->saveDrawing(false);
        } else if (answer == QLatin1String("discard")) {
            self->m_session->leaveWithoutSaving();
            leave();
        }
    });
}

void MillingCadScreen::close()
{
    if (m_env.close)
        m_env.close();
    else
        hide();
}

void MillingCadScreen::offerRecovery()
{
    const auto age = m_session->recoveryOffer();
    if (!age)
        return;
    QPointer<MillingCadScreen> self(this);
    askRestore(this, m_services, drawingAgeLabel(*age, m_services), [self](bool restore) {
        if (!self)
            return;
        self->m_session->answerRecovery(restore ? MillingCadSession::RecoveryAnswer::restore
                                                : MillingCadSession::RecoveryAnswer::decline);
        self->m_canvas->forceLayout();
        self->refresh();
    });
}

MillingCadCamHooks& millingCadCamHooks()
{
    static MillingCadCamHooks hooks;
    return hooks;
}

QWidget* MillingCadScreen::layerPanel() const
{
    return m_layerPanel.widget && m_session->editor().layersPanelOpen ? m_layerPanel.widget : nullptr;
}

bool openMillingCadEditor(QWidget* from, const core::Services& services, double w, double h, double d)
{
    ui::Navigator* nav = ui::Navigator::rootOf(from);
    if (!nav)
        return false;
    MillingCadScreenEnv env;
    QPointer<ui::Navigator> guard(nav);
    auto* screen = new MillingCadScreen(services, w, h, d, {});
    QPointer<MillingCadScreen> page(screen);
    env.close = [guard, page] {
        if (guard && page && guard->topPage() == page)
            guard->pop();
    };
    env.openHome = [guard] {
        if (guard)
            guard->popToFirst();
    };
    env.openLathe = [guard] {
        if (guard && core::openLatheSimulatorHook())
            core::openLatheSimulatorHook()(guard);
    };
    // The mill's CAD/CAM videos, as a page over the editor; the drawing stays.
    env.openTutorial = [guard] {
        const ui::HeaderHooks& hooks = ui::headerHooks();
        if (!guard || !hooks.tutorialTopic)
            return;
        if (QWidget* videos
            = hooks.tutorialTopic(QStringLiteral("cadcam_fresa"), QStringLiteral("fresa.dc_tutorialTitle")))
            guard->push(videos, QStringLiteral("tutorial"));
    };
    screen->setEnvironment(std::move(env));
    auto* scope = new ui::PopScope(screen, false);
    scope->onPopInvoked = [page](bool popped) {
        if (!popped && page)
            page->requestExit();
    };
    nav->push(screen, QStringLiteral("milling_cad"));
    return true;
}

QString millingCadEntryLabel(const core::Services& services)
{
    return services.tr(QStringLiteral("fresa.cadcam_openEditor"));
}

}  // namespace dorvilex::milling_cad
