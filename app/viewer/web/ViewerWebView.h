#pragma once

#include "app/core/base/UiOnly.h"

#include "app/viewer/lifecycle/ViewerContext.h"

#include <QColor>
#include <QPointer>
#include <QVariantList>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <map>

class QWebChannel;

namespace dorvilex::viewer {

// The events of one web view, as the viewer states take them.
struct WebViewEvents {
    std::function<void(PageController*)> created;
    std::function<void()> loadFinished;
    std::function<void(int)> loadProgress;
    std::function<void(const QString& url, bool mainFrame, const QString& description, const QString& type)>
        loadError;
    std::function<void(const QString&)> consoleMessage;
    std::function<void(bool crashed)> renderProcessGone;
    std::function<void()> contentProcessTerminated;
    // `linkClicked`: the navigation is a followed link, as opposed to one the page's
    // scripts, forms, redirects or reloads started.
    std::function<bool(const QString& url, bool mainFrame, bool linkClicked)> navigationRequest;
    // The user released a mouse button (or a touch) inside the page.
    std::function<void()> userClick;
    std::function<void(const QString& name, const QVariantList& args, const QString& pageUrl)> handlerCall;
    // An action URL fetched by the page (not a navigation), with the origin of the page that asked.
    std::function<void(const QString& url, const QString& initiatorOrigin)> schemeRequest;
};

// The viewers' dark background, under the page and in place of it. The page
// is painted on it rather than on a transparent background: Qt WebEngine
// composites a translucent page above every other widget of its window, so
// the sign-in page, dialogs, toasts and the showcase's own card would lie
// under the 3D view.
inline constexpr QColor kViewerBackground{13, 21, 32};

struct WebViewOptions {
    QString key;
    QString url;
    bool mediaWithoutGesture = false;
    // The named handlers the page may call through window.dorvilexHandlers.
    QStringList handlers;
    // The origin whose fetched action URLs go to the events' schemeRequest (none: not routed).
    QString schemeOrigin;
    // Drawn by the viewer host when it is usable (see createViewerPage).
    bool outOfProcess = false;
    // A page given as its text, at about:blank, in place of the url.
    QString html;
    // The view's ground until the page paints its own.
    QColor background = kViewerBackground;
    // The page may ask for the whole screen (a video's own button).
    bool fullScreenSupport = false;
};

// A viewer's page as the frame holds it, whichever process draws it.
class ViewerPageView {
public:
    virtual ~ViewerPageView() = default;
    virtual QWidget* widget() = 0;
    virtual const QString& key() const = 0;
    virtual PageController* controller() const = 0;
    // The view's ground until the page paints (a theme changed before it loaded).
    virtual void setPageBackground(const QColor& colour) = 0;
};

// The pictures a second a page draws at most, from DORVILEX_FRAME_RATE (1 …
// 60), read once; 0 when it is not set, as for every user: then each
// animation frame is drawn. A test setting, as DORVILEX_CLOCK_RATE is: the
// end-to-end walks set it because drawing in software is most of what they
// cost; the pages still move their state on every animation frame.
int pageFrameRate();

// A Qt WebEngine view set up as every viewer needs it: the shared profile,
// file-URL access off, the page on the viewers' dark background, navigation
// filtered through the viewer, the action schemes routed by origin, and the
// named handlers over a web channel.
class ViewerWebView : public QWebEngineView, public ViewerPageView {
    Q_OBJECT
public:
    ViewerWebView(const WebViewOptions& options, WebViewEvents events, QWidget* parent = nullptr);
    ~ViewerWebView() override;

    QWidget* widget() override { return this; }
    const QString& key() const override { return m_key; }
    PageController* controller() const override { return m_controller.get(); }
    void setPageBackground(const QColor& colour) override { page()->setBackgroundColor(colour); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_key;
    WebViewEvents m_events;
    std::unique_ptr<PageController> m_controller;
    QWebChannel* m_channel = nullptr;
};

// The page that asks the viewer before every navigation.
class ViewerPage : public QWebEnginePage {
    Q_OBJECT
public:
    ViewerPage(QWebEngineProfile* profile, WebViewEvents* events, QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;

private:
    WebViewEvents* m_events;
};

// The object the pages' named handlers reach over the web channel.
class HandlerBridge : public QObject {
    Q_OBJECT
public:
    HandlerBridge(QWebEnginePage* page, QStringList handlers, WebViewEvents* events, QObject* parent);
    Q_INVOKABLE void call(const QString& name, const QVariantList& args);

private:
    QPointer<QWebEnginePage> m_page;
    QStringList m_handlers;
    WebViewEvents* m_events;
};

// Routes fetched action URLs to the viewer whose page origin made the request.
void registerSchemeRoute(const QString& origin, QObject* owner,
                         std::function<void(const QString& url, const QString& origin)> route);

}  // namespace dorvilex::viewer
