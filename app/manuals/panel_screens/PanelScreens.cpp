#include "app/manuals/panel_screens/PanelScreens.h"

#include "app/core/base/Log.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/manuals/manual_screens/ManualWidgets.h"
#include "app/manuals/panel/PanelZoom.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/RuntimeNotices.h"
#include "app/viewer/server/PanelServers.h"
#include "app/viewer/web/HostedWebView.h"
#include "app/viewer/web/RestartablePage.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <vector>

namespace dorvilex::manuals {

namespace {

// A page of one loopback server only: any other navigation is refused. Drawn
// by the viewer host where it can be, so a fault of the graphics driver ends
// the host and the page's place offers a retry.
// `loaded` runs when a load ends, whether it succeeded or not; `gone` when
// the process drawing the page ends.
viewer::RestartablePage* loopbackView(const QString& content, const QColor& ground,
                                      std::function<void()> loaded, QWidget* parent,
                                      std::function<void()> gone = {})
{
    const QUrl url = content.startsWith(QLatin1String("http")) ? QUrl(content) : QUrl();
    return new viewer::RestartablePage(
        [content, ground, url, loaded, gone] {
            viewer::WebViewOptions options;
            options.key = QStringLiteral("panel");
            if (url.isValid())
                options.url = content;
            else
                options.html = content;
            options.background = ground;
            options.outOfProcess = true;
            viewer::WebViewEvents events;
            events.loadFinished = loaded;
            if (gone)
                events.renderProcessGone = [gone](bool) { gone(); };
            events.loadError = [loaded](const QString&, bool mainFrame, const QString&, const QString&) {
                if (mainFrame && loaded)
                    loaded();
            };
            events.navigationRequest = [url](const QString& target, bool, bool) {
                const QUrl to(target);
                if (to.scheme() == QLatin1String("about") || to.scheme() == QLatin1String("data"))
                    return true;
                return url.isValid() && to.scheme() == url.scheme() && to.host() == url.host()
                       && to.port() == url.port();
            };
            return std::pair{options, events};
        },
        parent);
}

void run(viewer::RestartablePage* page, const QString& script)
{
    if (viewer::PageController* c = page ? page->controller() : nullptr)
        c->evaluate(script, [](viewer::ScriptValue) {});
}

// The view's own ground until the manual paints, so nothing flashes white.
QColor manualGround(bool dark) { return dark ? QColor(0x0D, 0x15, 0x20) : QColor(0xF8, 0xFA, 0xFC); }

QColor barColour(bool dark) { return dark ? QColor(0x10, 0x1A, 0x33) : QColor(0xF2, 0xF4, 0xF7); }

QToolButton* iconButton(const QString& icon, const QColor& colour, int size, const QString& tip)
{
    auto* b = new QToolButton;
    b->setAutoRaise(true);
    b->setIcon(manualIconPixmap(icon, colour, size));
    b->setIconSize(QSize(size, size));
    b->setMinimumWidth(28);
    b->setToolTip(tip);
    b->setStyleSheet(QStringLiteral("QToolButton { padding: 0; border: none; background: transparent; }"));
    return b;
}

// The pages are built before they sit in a window that gives them a theme:
// the bar, its buttons and the divider between the panes take their colours
// once shown, and again when the theme changes.
class PanelTitleBar : public QWidget {
public:
    explicit PanelTitleBar(const QString& title)
    {
        setObjectName(QStringLiteral("panelTitleBar"));
        setAttribute(Qt::WA_StyledBackground);
        setFixedHeight(48);
        m_actions = new QHBoxLayout(this);
        m_actions->setContentsMargins(16, 0, 0, 0);
        m_title = plainLabel(title, 16, 600, {}, false);
        m_actions->addWidget(m_title, 1);
        apply(ui::isDarkView(this));
    }
    QHBoxLayout* actions() const { return m_actions; }
    QToolButton* addIcon(const QString& icon, int size, const QString& tip)
    {
        auto* b = iconButton(icon, titleColour(m_dark), size, tip);
        m_icons.push_back({b, icon, size});
        m_actions->addWidget(b);
        return b;
    }
    void addText(QPushButton* button)
    {
        m_texts.push_back(button);
        m_actions->addWidget(button);
        apply(m_dark);
    }
    void addDivider(QWidget* divider)
    {
        m_dividers.push_back(divider);
        apply(m_dark);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        if (ui::isDarkView(this) != m_dark)
            apply(!m_dark);
    }
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::PaletteChange && ui::isDarkView(this) != m_dark)
            apply(!m_dark);
    }

private:
    struct Icon {
        QToolButton* button;
        QString name;
        int size;
    };
    void apply(bool dark)
    {
        m_dark = dark;
        setStyleSheet(QStringLiteral("#panelTitleBar { background: %1; }").arg(barColour(dark).name()));
        const QColor ink = titleColour(dark);
        m_title->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(ink.name(QColor::HexArgb)));
        for (const Icon& i : m_icons)
            i.button->setIcon(manualIconPixmap(i.name, ink, i.size));
        for (QPushButton* b : m_texts)
            b->setStyleSheet(
                QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }")
                    .arg((dark ? QColor(255, 255, 255, 179) : QColor(0, 0, 0, 222)).name(QColor::HexArgb)));
        for (QWidget* d : m_dividers)
            d->setStyleSheet(QStringLiteral("background: %1;")
                                 .arg(dark ? QStringLiteral("#1E3A5C") : QStringLiteral("#CFD8DC")));
    }

    QHBoxLayout* m_actions = nullptr;
    QLabel* m_title = nullptr;
    std::vector<Icon> m_icons;
    std::vector<QPushButton*> m_texts;
    std::vector<QWidget*> m_dividers;
    bool m_dark = false;
};

QWidget* centred(QWidget* w)
{
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->addStretch(1);
    col->addWidget(w, 0, Qt::AlignCenter);
    col->addStretch(1);
    return box;
}

}  // namespace

namespace {

// True once the page has drawn two frames since its first call: the style set
// before that call is then in a drawn picture.
const QString kDrawnProbe = QStringLiteral(
    "(function(){if(window.__zoomDrawn===undefined){window.__zoomDrawn=false;"
    "requestAnimationFrame(function(){requestAnimationFrame(function(){window.__zoomDrawn=true;});});}"
    "return window.__zoomDrawn;})()");
constexpr int kProbeMs = 16;
// Never covered for good: a page that draws no frames (out of sight) shows after a second.
constexpr int kProbeTries = 60;
// A page of the host reaches this process as pictures: the next one, or after this many waits.
constexpr int kHostPictureTries = 10;

}  // namespace

PanelManualPage::PanelManualPage(const PanelScreenContext& context, QString content, double initialZoom,
                                 double minimumZoom, bool fitsView, QWidget* parent)
    : QWidget(parent),
      m_context(context),
      m_zoom(initialZoom),
      m_initial(initialZoom),
      m_minimum(minimumZoom),
      m_fitsView(fitsView),
      m_fitting(fitsView)
{
    setObjectName(QStringLiteral("panelManualPage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    if (m_context.webViewsDisabled) {
        col->addWidget(new ui::WebviewNotice(m_context.prefs, ui::WebviewCartelloMotivo::runtimeMancante));
        return;
    }
    const QColor ground = Qt::white;
    QPointer<PanelManualPage> self(this);
    m_view = loopbackView(
        content, ground,
        [self] {
            if (self)
                self->pageLoaded();
        },
        this,
        [self] {
            // The page's place shows its retry: nothing over it.
            if (self)
                self->m_cover->hide();
        });
    m_view->recreated = [self](viewer::ViewerPageView*) {
        if (self)
            self->pageMade();
    };
    col->addWidget(m_view);
    // Outside the layout, over the page, painted as the view's own ground.
    m_cover = new QWidget(this);
    m_cover->setObjectName(QStringLiteral("panelPageCover"));
    m_cover->setAttribute(Qt::WA_StyledBackground);
    m_cover->setStyleSheet(QStringLiteral("#panelPageCover { background: %1; }").arg(ground.name()));
    pageMade();
}

namespace {
QWebEngineView* inProcessView(viewer::RestartablePage* page)
{
    return page && page->page() ? qobject_cast<QWebEngineView*>(page->page()->widget()) : nullptr;
}
}  // namespace

QWebEngineView* PanelManualPage::view() const { return inProcessView(m_view); }

void PanelManualPage::pageMade()
{
    // A new document, drawn at its own size until it has its zoom.
    ++m_made;
    m_waitingForSize = false;
    m_cover->setGeometry(rect());
    m_cover->show();
    m_cover->raise();
}

void PanelManualPage::pageLoaded()
{
    viewer::PageController* c = m_view->controller();
    if (!c)
        return;
    m_waitingForSize = m_fitsView && !m_cover->isHidden();
    // Again for a document that loaded once more; the same style either way.
    applyZoom();
    if (!m_waitingForSize) {
        revealWhenDrawn(m_made, 0);
        return;
    }
    QPointer<PanelManualPage> self(this);
    const int made = m_made;
    c->evaluate(contentSizeScript(), [self, made](viewer::ScriptValue size) {
        // No answer: the page went, and its place says so.
        if (self && made == self->m_made && size)
            self->measured(*size);
    });
}

void PanelManualPage::measured(const QVariant& size)
{
    const QVariantList wh = size.toList();
    if (wh.size() == 2)
        m_content = QSizeF(wh[0].toDouble(), wh[1].toDouble());
    // Shown now, measured or not, at the fit or at the zoom the user picked meanwhile.
    m_waitingForSize = false;
    if (m_fitting && !m_content.isEmpty())
        fit();
    else
        applyZoom();
    revealWhenDrawn(m_made, 0);
}

void PanelManualPage::revealWhenDrawn(int made, int tries)
{
    viewer::PageController* c = m_view->controller();
    if (made != m_made || !c || m_cover->isHidden())
        return;
    QPointer<PanelManualPage> self(this);
    c->evaluate(kDrawnProbe, [self, made, tries](viewer::ScriptValue drawn) {
        if (!self || made != self->m_made || !drawn)
            return;
        if (!drawn->toBool() && tries < kProbeTries) {
            QTimer::singleShot(kProbeMs, self,
                               [self, made, tries] { self->revealWhenDrawn(made, tries + 1); });
            return;
        }
        const auto* hosted = dynamic_cast<const viewer::HostedWebView*>(self->m_view->page());
        self->revealWithPicture(made, hosted ? hosted->frames() : -1, 0);
    });
}

void PanelManualPage::revealWithPicture(int made, int picturesBefore, int tries)
{
    if (made != m_made || m_cover->isHidden())
        return;
    const auto* hosted = dynamic_cast<const viewer::HostedWebView*>(m_view->page());
    if (!hosted || hosted->frames() > picturesBefore || tries >= kHostPictureTries) {
        m_cover->hide();
        return;
    }
    QPointer<PanelManualPage> self(this);
    QTimer::singleShot(kProbeMs, this, [self, made, picturesBefore, tries] {
        if (self)
            self->revealWithPicture(made, picturesBefore, tries + 1);
    });
}

void PanelManualPage::zoomBy(double step)
{
    m_fitting = false;
    m_zoom = zoomedBy(m_zoom, step, {m_initial, m_minimum, kPanelZoom.maximum});
    applyZoom();
    emit zoomChanged();
}

void PanelManualPage::resetZoom()
{
    m_fitting = m_fitsView;
    if (m_fitting && !m_content.isEmpty()) {
        fit();
        return;
    }
    m_zoom = m_initial;
    applyZoom();
    emit zoomChanged();
}

void PanelManualPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_cover)
        m_cover->setGeometry(rect());
    if (m_fitting && !m_content.isEmpty())
        fit();
}

void PanelManualPage::fit()
{
    m_zoom = fittingZoom(QSizeF(size()), m_content, {m_initial, m_minimum, kPanelZoom.maximum});
    applyZoom();
    emit zoomChanged();
}

void PanelManualPage::applyZoom()
{
    // Hidden inside the page too while it waits to be measured.
    if (m_view)
        run(m_view, pageZoomScript(m_zoom, m_waitingForSize));
}

PanelZoomControl::PanelZoomControl(std::function<void()> minus, std::function<void()> plus,
                                   std::function<void()> reset, QWidget* parent)
    : QWidget(parent), m_reset(std::move(reset))
{
    setObjectName(QStringLiteral("panelZoomControl"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#panelZoomControl { background: rgba(0,0,0,140); border-radius: 16px; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    const QColor soft(255, 255, 255, 179);
    auto* down = iconButton(QStringLiteral("minus"), soft, 16, QStringLiteral("Zoom -"));
    auto* up = iconButton(QStringLiteral("plus"), soft, 16, QStringLiteral("Zoom +"));
    auto* percent = m_button = new QPushButton;
    percent->setObjectName(QStringLiteral("panelZoomPercent"));
    percent->setFlat(true);
    percent->setStyleSheet(
        QStringLiteral("QPushButton { color: rgba(255,255,255,179); font-size: 11px; border: none; "
                       "background: transparent; padding: 0 4px; }"));
    row->addWidget(down);
    row->addWidget(percent);
    row->addWidget(up);
    connect(down, &QToolButton::clicked, this, [minus = std::move(minus)] { minus(); });
    connect(up, &QToolButton::clicked, this, [plus = std::move(plus)] { plus(); });
    connect(percent, &QPushButton::clicked, this, [this] { m_reset(); });
}

void PanelZoomControl::setZoom(double zoom) { m_button->setText(zoomPercent(zoom)); }

QString PanelZoomControl::percentText() const { return m_button->text(); }

OperatorPanelPage::OperatorPanelPage(const PanelScreenContext& context, QString title, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("operatorPanelPage"));
    QVBoxLayout* col = bareColumn(this);
    auto* bar = new PanelTitleBar(title);
    col->addWidget(bar);
    auto* minus = bar->addIcon(QStringLiteral("minus"), 20, QStringLiteral("Zoom -"));
    auto* reset = new QPushButton;
    reset->setObjectName(QStringLiteral("panelPagePercent"));
    reset->setFlat(true);
    bar->addText(reset);
    auto* plus = bar->addIcon(QStringLiteral("plus"), 20, QStringLiteral("Zoom +"));
    m_percent = reset;
    bar->actions()->addSpacing(8);
    auto refresh
        = [this, reset] { reset->setText(zoomPercent(m_page ? m_page->zoom() : kPanelZoom.initial)); };
    refresh();

    QString error;
    m_server = viewer::PanelServer::start(viewer::PanelServer::Kind::operatorPanel, context.assets,
                                          context.clock, &error);
    if (!m_server) {
        m_loadError = true;
        core::debugLog((QStringLiteral("Pannello operatore: ") + error).toStdString());
        auto* message = plainLabel(core::tr(QStringLiteral("ui.pp_loadErrorPanel")), 14, 400);
        message->setObjectName(QStringLiteral("panelLoadError"));
        message->setAlignment(Qt::AlignCenter);
        col->addWidget(centred(message), 1);
        return;
    }
    m_url = m_server->panelUrl();
    m_page = new PanelManualPage(context, m_url, kPanelZoom.initial, kPanelZoom.minimum);
    col->addWidget(m_page, 1);
    connect(minus, &QToolButton::clicked, m_page, [this] { m_page->zoomBy(-kZoomStep); });
    connect(plus, &QToolButton::clicked, m_page, [this] { m_page->zoomBy(kZoomStep); });
    connect(reset, &QPushButton::clicked, m_page, [this] { m_page->resetZoom(); });
    connect(m_page, &PanelManualPage::zoomChanged, this, refresh);
}

OperatorPanelPage::~OperatorPanelPage()
{
    if (m_server)
        m_server->close();
}

QString OperatorPanelPage::percentText() const { return m_percent->text(); }

PanelManualViewer::PanelManualViewer(const PanelScreenContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("panelManualViewer"));
    QVBoxLayout* col = bareColumn(this);
    auto* bar = new PanelTitleBar(core::tr(QStringLiteral("ui.pp_panelManualTitle")));
    col->addWidget(bar);

    QString error;
    m_server = viewer::PanelServer::start(viewer::PanelServer::Kind::manual, context.assets, context.clock,
                                          &error);
    if (!m_server) {
        m_loadError = true;
        core::debugLog((QStringLiteral("Manuale pannello: ") + error).toStdString());
        auto* message = plainLabel(core::tr(QStringLiteral("ui.pp_loadError")), 14, 400);
        message->setObjectName(QStringLiteral("panelLoadError"));
        message->setAlignment(Qt::AlignCenter);
        col->addWidget(centred(message), 1);
        return;
    }
    m_manualUrl = m_server->manualUrl();
    m_panelUrl = m_server->panelUrl();
    if (context.webViewsDisabled) {
        col->addWidget(new ui::WebviewNotice(context.prefs, ui::WebviewCartelloMotivo::runtimeMancante), 1);
        return;
    }
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_manualPane = new QWidget;
    auto* manualGrid = new QGridLayout(m_manualPane);
    manualGrid->setContentsMargins(0, 0, 0, 0);
    QPointer<PanelManualViewer> self(this);
    m_manualView = loopbackView(
        m_manualUrl, manualGround(ui::isDarkView(this)),
        [self] {
            if (!self)
                return;
            self->m_manualLoaded = true;
            self->applyManualLook();
            QTimer::singleShot(400, self, [self] {
                run(self->m_manualView, hidePanelColumnScript());
                self->applyManualZoom();
            });
        },
        m_manualPane);
    // A page made again loads afresh.
    m_manualView->recreated = [self](viewer::ViewerPageView*) {
        if (self) {
            self->m_manualLoaded = false;
            self->applyManualLook();
        }
    };
    manualGrid->addWidget(m_manualView, 0, 0);
    m_manualControl
        = new PanelZoomControl([this] { zoomManualBy(-kZoomStep); }, [this] { zoomManualBy(kZoomStep); },
                               [this] { resetManualZoom(); });
    auto* manualCorner = new QWidget;
    auto* mc = new QHBoxLayout(manualCorner);
    mc->setContentsMargins(12, 12, 12, 12);
    mc->addWidget(m_manualControl);
    manualGrid->addWidget(manualCorner, 0, 0, Qt::AlignLeft | Qt::AlignBottom);
    new ui::ThemeFollower(this, [this] { applyManualLook(); });
    // Another language builds the manual's columns afresh: its own panel
    // column is hidden again.
    if (auto* l10n = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*l10n, [this] {
            applyManualLook();
            if (m_manualLoaded)
                run(m_manualView, hidePanelColumnScript());
        });
    applyManualLook();

    auto* divider = new QWidget;
    divider->setFixedWidth(2);
    divider->setAttribute(Qt::WA_StyledBackground);
    bar->addDivider(divider);

    m_panelPane = new QWidget;
    auto* panelGrid = new QGridLayout(m_panelPane);
    panelGrid->setContentsMargins(0, 0, 0, 0);
    // Beside the manual the pane is narrower than the panel at its usual zoom: it fits the pane, whole.
    m_panel = new PanelManualPage(context, m_panelUrl, kPanelZoom.initial, kPanelZoom.minimum, true);
    panelGrid->addWidget(m_panel, 0, 0);
    m_panelControl
        = new PanelZoomControl([this] { m_panel->zoomBy(-kZoomStep); },
                               [this] { m_panel->zoomBy(kZoomStep); }, [this] { m_panel->resetZoom(); });
    auto* panelCorner = new QWidget;
    auto* pc = new QHBoxLayout(panelCorner);
    pc->setContentsMargins(12, 12, 12, 12);
    pc->addWidget(m_panelControl);
    panelGrid->addWidget(panelCorner, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    connect(m_panel, &PanelManualPage::zoomChanged, this,
            [this] { m_panelControl->setZoom(m_panel->zoom()); });

    row->addWidget(m_manualPane);
    row->addWidget(divider);
    row->addWidget(m_panelPane);
    col->addWidget(body, 1);
    m_manualControl->setZoom(m_manualZoom);
    m_panelControl->setZoom(m_panel->zoom());
    relayoutPanes();
}

PanelManualViewer::~PanelManualViewer()
{
    if (m_server)
        m_server->close();
}

QWebEngineView* PanelManualViewer::manualView() const { return inProcessView(m_manualView); }

int PanelManualViewer::manualShare() const { return manualPaneShare(m_manualZoom); }

void PanelManualViewer::zoomManualBy(double step)
{
    m_manualZoom = zoomedBy(m_manualZoom, step, kManualZoom);
    applyManualZoom();
    relayoutPanes();
}

void PanelManualViewer::resetManualZoom()
{
    m_manualZoom = kManualZoom.initial;
    applyManualZoom();
    relayoutPanes();
}

void PanelManualViewer::applyManualLook()
{
    if (!m_manualView)
        return;
    const bool dark = ui::isDarkView(this);
    // The view's own ground until the page paints, so nothing flashes white.
    if (viewer::ViewerPageView* page = m_manualView->page())
        page->setPageBackground(manualGround(dark));
    if (!m_manualLoaded)
        return;
    const core::LocalizationProvider* l10n = core::LocalizationProvider::instance();
    const QString language = l10n ? l10n->locale().language : QString();
    run(m_manualView, manualLookScript(language, dark));
}

void PanelManualViewer::applyManualZoom()
{
    if (m_manualView)
        run(m_manualView, manualZoomScript(m_manualZoom));
}

void PanelManualViewer::relayoutPanes()
{
    if (!m_manualPane)
        return;
    auto* row = static_cast<QHBoxLayout*>(m_manualPane->parentWidget()->layout());
    const int d = manualShare();
    row->setStretch(0, d);
    row->setStretch(2, 100 - d);
    if (m_manualControl)
        m_manualControl->setZoom(m_manualZoom);
}

}  // namespace dorvilex::manuals
