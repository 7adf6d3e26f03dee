#pragma once

#include "app/core/base/UiOnly.h"

#include "app/viewer/web/HostProtocol.h"
#include "app/viewer/web/SharedFrames.h"
#include "app/viewer/web/ViewerWebView.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QProcess;

namespace dorvilex::viewer {

// Whether the viewer host can take pages: a program of ours beside the
// executable, on X11. A fault of the graphics driver under a page it draws
// ends the host, not the application, and the viewer recreates its page. DORVILEX_VIEWER_IN_PROCESS=1 keeps
// them in this process (as does a missing or failing host, with a log line); DORVILEX_VIEWER_HOST names
// another host program.
bool viewerPagesHosted();
QString viewerHostProgram();

// Whether the work screens' pages go to the host too: they do, their pictures
// coming through shared memory as fast as the page draws them. DORVILEX_VIEWER_IN_PROCESS=1
// keeps them here with every other page; DORVILEX_VIEWER_WORK_PAGES_HOSTED=0 keeps only them.
bool workPagesHosted();

// A viewer's page: in the host when `options.outOfProcess` asks for it and the
// host is usable, else in this process.
ViewerPageView* createViewerPage(const WebViewOptions& options, WebViewEvents events);

class HostedWebView;

// The one host process of this run and its socket. It starts with the first
// hosted page and again after it ended; every page it showed is then dead.
class ViewerHostLink : public QObject {
    Q_OBJECT
public:
    static ViewerHostLink& instance();
    ~ViewerHostLink() override;

    int attach(HostedWebView* view);
    void detach(int view);
    void send(const host::Message& message);
    // The host's process id while it runs, else 0.
    qint64 hostPid() const;
    // Whether a host failed to start in this run (the pages then stay in process).
    static bool unusable();

private:
    ViewerHostLink();
    void start();
    void onConnection();
    void onReadable();
    void dispatch(const host::Message& message);
    void lost(const QString& why, bool crashed);

    QProcess* m_process = nullptr;
    QLocalServer* m_server = nullptr;
    QLocalSocket* m_socket = nullptr;
    host::Reader m_reader;
    QByteArray m_token;
    bool m_greeted = false;
    std::vector<QByteArray> m_waiting;
    std::map<int, QPointer<HostedWebView>> m_views;
    int m_nextView = 0;
};

// Stands where a ViewerWebView would: the page lives in the host, which sends
// pictures of it that this widget paints, and takes the user's mouse and keys
// from here. Being a plain widget, whatever the window lays over the view
// (captions, arrows, pages, toasts) stays over it. The viewer reaches the page
// through the same controller and events. Keys the page does not take come
// back and go on from here, so the window's shortcuts and handlers keep working.
class HostedWebView : public QWidget, public ViewerPageView {
    Q_OBJECT
public:
    HostedWebView(const WebViewOptions& options, WebViewEvents events, QWidget* parent = nullptr);
    ~HostedWebView() override;

    QWidget* widget() override { return this; }
    const QString& key() const override { return m_key; }
    PageController* controller() const override { return m_controller.get(); }
    void setPageBackground(const QColor& colour) override;
    int viewId() const { return m_view; }
    // How many pictures of the page arrived (of them through shared memory), and the last one.
    int frames() const { return m_frames; }
    int sharedFrames() const { return m_sharedFrames; }
    // Which shared memory the pictures are in now: a new one each time the view outgrows the last.
    int sharedGeneration() const { return m_generation; }
    const QImage& frame() const { return m_frame; }

    void receive(const host::Message& message);
    // The host ended: this page is dead.
    void hostLost(bool crashed);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void forwardKey(QKeyEvent* event);
    void forwardMouse(QMouseEvent* event);
    // Shared memory with room for a picture of the view's size, made anew when it outgrows it.
    void ensureSharedFrames();
    void receiveFrame(const QVariantMap& fields);
    void sendShown(QVariantMap fields);
    static void releaseSlot(void* info);

    QString m_key;
    WebViewEvents m_events;
    QColor m_background;
    int m_view = 0;
    std::unique_ptr<PageController> m_controller;
    QImage m_frame;
    int m_frames = 0;
    int m_sharedFrames = 0;
    std::shared_ptr<host::SharedFrames> m_shared;
    int m_generation = 0;
    bool m_gone = false;
    bool m_keyFromHost = false;
};

}  // namespace dorvilex::viewer
