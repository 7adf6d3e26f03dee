#include "app/viewer/web/ViewerViews.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/webview/WebViewEnvironmentService.h"
#include "app/viewer/bridge/PageActions.h"
#include "app/viewer/bridge/PageScripts.h"
#include "app/viewer/web/HostedWebView.h"
#include "app/viewer/web/ViewerWebView.h"

#include <QDesktopServices>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace dorvilex::viewer {

namespace {
QString darkStyle() { return QStringLiteral("background-color: %1;").arg(kViewerBackground.name()); }

QWidget* centredColumn(QWidget* parent, QLabel*& text, QPushButton*& button, const char* colour)
{
    auto* w = new QWidget(parent);
    w->setStyleSheet(darkStyle());
    auto* column = new QVBoxLayout(w);
    column->addStretch(1);
    text = new QLabel(w);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setContentsMargins(24, 0, 24, 0);
    text->setStyleSheet(QStringLiteral("color: %1; font-size: 12pt; background: transparent;").arg(colour));
    column->addWidget(text);
    column->addSpacing(12);
    button = new QPushButton(w);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return w;
}

bool runtimeTooOld()
{
    const auto version = core::WebViewEnvironmentService::runtimeVersion();
    return version && isWebViewRuntimeUnusable(*version);
}

}  // namespace

ViewerFrame::ViewerFrame(bool compact, QWidget* parent) : QWidget(parent), m_compact(compact)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(darkStyle());
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_dark = new QWidget(this);
    m_dark->setObjectName(QStringLiteral("viewerDarkBox"));
    m_dead = centredColumn(this, m_deadText, m_deadButton, compact ? "#ef4444" : "#f87171");
    m_deadText->setObjectName(QStringLiteral("viewerDeadText"));
    m_deadButton->setObjectName(QStringLiteral("viewerRetry"));
    connect(m_deadButton, &QPushButton::clicked, this, [this] { onDeadRetry(); });
    m_notice = centredColumn(this, m_noticeText, m_noticeButton, "#cbd5e1");
    m_noticeText->setObjectName(QStringLiteral("viewerNotice"));
    connect(m_noticeButton, &QPushButton::clicked, this, [this] { onCreationRetry(); });
    m_page = new QWidget(this);
    m_page->setObjectName(QStringLiteral("viewerPage"));
    m_cover = new QWidget(m_page);
    m_cover->setObjectName(QStringLiteral("viewerCover"));
    m_cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_cover->setAttribute(Qt::WA_StyledBackground);
    m_cover->setStyleSheet(darkStyle());
    auto* effect = new QGraphicsOpacityEffect(m_cover);
    effect->setOpacity(1.0);
    m_cover->setGraphicsEffect(effect);
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(250);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [effect, this](const QVariant& v) {
        effect->setOpacity(v.toDouble());
        m_cover->setVisible(v.toDouble() > 0.0);
    });
    for (QWidget* w : {m_dark, m_dead, m_notice, m_page})
        m_stack->addWidget(w);
}

ViewerFrame::~ViewerFrame() = default;

void ViewerFrame::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_pageWidget)
        m_pageWidget->setGeometry(m_page->rect());
    m_cover->setGeometry(m_page->rect());
}

void ViewerFrame::dropWebView()
{
    if (m_pageWidget) {
        webViewGone(m_pageView->controller());
        m_pageWidget->hide();
        m_pageWidget->deleteLater();
        m_pageWidget = nullptr;
        m_pageView = nullptr;
    }
}

void ViewerFrame::apply(const ViewerViewState& s)
{
    if (s.deadMessage) {
        dropWebView();
        m_deadText->setText(*s.deadMessage);
        m_deadButton->setText(core::tr(QStringLiteral("ui.viewer3d_retry")));
        m_deadButton->setVisible(s.deadRetry);
        m_stack->setCurrentWidget(m_dead);
        return;
    }
    const bool notCreated = s.creationFailed && !s.pageReady;
    if (s.runtimeTooOld || s.runtimeMissing || notCreated) {
        dropWebView();
        m_noticeText->setText(core::tr(s.runtimeTooOld    ? QStringLiteral("ui.viewer3d_oldRuntime")
                                       : s.runtimeMissing ? QStringLiteral("ui.viewer3d_noRuntime")
                                                          : QStringLiteral("ui.viewer3d_notCreated")));
        m_noticeText->setStyleSheet(
            QStringLiteral("color: #cbd5e1; background: transparent; font-size: %1pt;")
                .arg(m_compact ? 9 : 12));
        m_noticeButton->setText(core::tr(QStringLiteral("ui.viewer3d_retry")));
        m_noticeButton->setVisible(notCreated);
        m_stack->setCurrentWidget(m_notice);
        return;
    }
    if (!s.pageUrl) {
        dropWebView();
        m_stack->setCurrentWidget(m_dark);
        return;
    }
    m_stack->setCurrentWidget(m_page);
    if (s.retrying) {
        dropWebView();
    } else if (!m_pageWidget || m_pageView->key() != s.webViewKey) {
        dropWebView();
        m_pageView = createWebView(s);
        m_pageWidget = m_pageView->widget();
        m_pageWidget->setParent(m_page);
        m_pageWidget->setGeometry(m_page->rect());
        m_pageWidget->show();
        m_cover->raise();
    }
    const bool showCover = !s.pageReady;
    if (showCover != m_coverShown) {
        m_coverShown = showCover;
        m_fade->stop();
        auto* effect = static_cast<QGraphicsOpacityEffect*>(m_cover->graphicsEffect());
        m_fade->setStartValue(effect->opacity());
        m_fade->setEndValue(showCover ? 1.0 : 0.0);
        m_cover->setVisible(true);
        m_fade->start();
    }
}

WorkViewerView::WorkViewerView(const WorkViewerProfile& profile, ViewerContext& context, WorkViewerHost host,
                               QWidget* parent)
    : ViewerFrame(false, parent)
{
    auto outer = host.rebuild;
    host.rebuild = [this, outer] {
        refresh();
        if (outer)
            outer();
    };
    if (!host.openExternally)
        host.openExternally = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    m_viewer = std::make_unique<WorkViewer>(profile, context, std::move(host));
    refresh();
    if (!core::WebViewEnvironmentService::disabled())
        m_viewer->start();
}

WorkViewerHost screenViewerHost(QWidget* screen)
{
    QPointer<QWidget> self = screen;
    WorkViewerHost host;
    host.inFront = [self] { return self && self->isVisible(); };
    host.rebuild = [self] {
        if (self)
            self->update();
    };
    return host;
}

WorkViewerView::~WorkViewerView()
{
    m_viewer->dispose();
    dropWebView();
}

namespace {

// What a frame shows of either viewer's lifecycle.
template <class Viewer>
ViewerViewState viewStateOf(const Viewer& viewer, bool runtimeTooOld)
{
    ViewerViewState s;
    s.deadMessage = viewer.deadMessage();
    s.runtimeMissing = core::WebViewEnvironmentService::disabled();
    s.runtimeTooOld = runtimeTooOld;
    s.creationFailed = viewer.recovery().creationFailed;
    s.pageUrl = viewer.pageUrl();
    s.retrying = viewer.recovery().retrying;
    s.pageReady = viewer.pageReady();
    s.webViewKey = viewer.webViewKey();
    return s;
}

// The web view's events both viewers follow in the same way.
template <class Viewer>
WebViewEvents lifecycleEvents(Viewer* v)
{
    WebViewEvents e;
    e.created = [v](PageController* c) { v->onWebViewCreated(c); };
    e.loadFinished = [v] { v->onLoadFinished(); };
    e.loadProgress = [v](int p) { v->onLoadProgress(p); };
    e.loadError
        = [v](const QString& u, bool m, const QString& d, const QString& t) { v->onLoadError(u, m, d, t); };
    e.renderProcessGone = [v](bool c) { v->onRenderProcessGone(c); };
    e.contentProcessTerminated = [v] { v->onContentProcessTerminated(); };
    return e;
}

}  // namespace

void WorkViewerView::refresh()
{
    ViewerViewState s = viewStateOf(*m_viewer, runtimeTooOld());
    s.deadRetry = m_viewer->profile().retryWhenDead;
    apply(s);
}

ViewerPageView* WorkViewerView::createWebView(const ViewerViewState& state)
{
    WorkViewer* v = m_viewer.get();
    WebViewEvents e = lifecycleEvents(v);
    e.consoleMessage = [v](const QString& m) { v->onConsoleMessage(m); };
    e.navigationRequest
        = [v](const QString& u, bool m, bool link) { return v->onNavigationRequest(u, m, link); };
    e.userClick = [v] { v->onUserClick(); };
    e.handlerCall
        = [v](const QString& n, const QVariantList& a, const QString& p) { v->onHandlerCall(n, a, p); };
    e.schemeRequest = [v](const QString& url, const QString& origin) { v->onSchemeRequest(url, origin); };
    const WorkViewerProfile& profile = v->profile();
    WebViewOptions o;
    o.key = state.webViewKey;
    o.url = *state.pageUrl;
    o.mediaWithoutGesture = profile.mediaWithoutGesture;
    o.handlers = {profile.actionHandler};
    o.schemeOrigin = v->ownOrigin();
    o.outOfProcess = workPagesHosted();
    // The web view's events may arrive while it is being built.
    return createViewerPage(o, std::move(e));
}

ShowcaseViewerView::ShowcaseViewerView(const MachineViewer& machine, ViewerContext& context,
                                       ShowcaseViewerHandle& handle, bool paused, QWidget* parent)
    : ViewerFrame(true, parent)
{
    m_viewer = std::make_unique<ShowcaseViewer>(machine, context, handle, paused,
                                                ShowcaseViewerHost{[this] { refresh(); }});
    refresh();
    if (!core::WebViewEnvironmentService::disabled())
        m_viewer->start();
}

ShowcaseViewerView::~ShowcaseViewerView()
{
    m_viewer->dispose();
    dropWebView();
}

void ShowcaseViewerView::refresh() { apply(viewStateOf(*m_viewer, runtimeTooOld())); }

ViewerPageView* ShowcaseViewerView::createWebView(const ViewerViewState& state)
{
    ShowcaseViewer* v = m_viewer.get();
    WebViewEvents e = lifecycleEvents(v);
    // Not an action filter: only the card's own page may load in it.
    e.navigationRequest = [v](const QString& u, bool, bool) { return v->onNavigationRequest(u); };
    WebViewOptions o;
    o.key = state.webViewKey;
    o.url = *state.pageUrl;
    o.outOfProcess = true;
    return createViewerPage(o, std::move(e));
}

}  // namespace dorvilex::viewer
