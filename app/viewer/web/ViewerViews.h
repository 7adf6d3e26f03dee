#pragma once

#include "app/core/base/UiOnly.h"

#include "app/viewer/lifecycle/ShowcaseViewer.h"
#include "app/viewer/lifecycle/WorkViewer.h"
#include "app/viewer/web/ViewerWebView.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QStackedLayout;
class QVariantAnimation;

namespace dorvilex::viewer {

// What a viewer view shows, first matching case: the dead text (with a retry
// where the family has one), a notice in place of the page, a dark box while
// the server starts, or the web view under its loading cover.
struct ViewerViewState {
    std::optional<QString> deadMessage;
    bool deadRetry = false;
    bool runtimeMissing = false;
    bool runtimeTooOld = false;
    bool creationFailed = false;
    std::optional<QString> pageUrl;
    bool retrying = false;
    bool pageReady = false;
    QString webViewKey;
};

// The frame both view kinds share: it rebuilds from the state and keeps one
// web view per key.
class ViewerFrame : public QWidget {
    Q_OBJECT
public:
    explicit ViewerFrame(bool compact, QWidget* parent = nullptr);
    ~ViewerFrame() override;

    // The in-process web view, when the page is drawn here (null when the host draws it).
    ViewerWebView* webView() const { return qobject_cast<ViewerWebView*>(m_pageWidget.data()); }
    // The page's view, in this process or in the host.
    ViewerPageView* pageView() const { return m_pageWidget ? m_pageView : nullptr; }
    QWidget* cover() const { return m_cover; }

protected:
    void apply(const ViewerViewState& state);
    virtual ViewerPageView* createWebView(const ViewerViewState& state) = 0;
    // The web view is about to go (a dead text, a notice or a retry took its
    // place): the viewer must stop using its controller now.
    virtual void webViewGone(PageController* controller) = 0;
    virtual void onDeadRetry() {}
    virtual void onCreationRetry() {}
    void dropWebView();
    void resizeEvent(QResizeEvent* e) override;

private:
    bool m_compact;
    QStackedLayout* m_stack;
    QWidget* m_dark;
    QWidget* m_dead;
    QLabel* m_deadText;
    QPushButton* m_deadButton;
    QWidget* m_notice;
    QLabel* m_noticeText;
    QPushButton* m_noticeButton;
    QWidget* m_page;
    QPointer<QWidget> m_pageWidget;
    ViewerPageView* m_pageView = nullptr;
    QWidget* m_cover;
    QVariantAnimation* m_fade;
    bool m_coverShown = true;
};

// A work screen's 3D view: owns its viewer state.
class WorkViewerView : public ViewerFrame {
    Q_OBJECT
public:
    WorkViewerView(const WorkViewerProfile& profile, ViewerContext& context, WorkViewerHost host = {},
                   QWidget* parent = nullptr);
    ~WorkViewerView() override;
    WorkViewer& viewer() { return *m_viewer; }

protected:
    ViewerPageView* createWebView(const ViewerViewState& state) override;
    void webViewGone(PageController* controller) override { m_viewer->onWebViewGone(controller); }
    void onDeadRetry() override { m_viewer->retryAfterError(); }
    void onCreationRetry() override { m_viewer->retryWebViewCreation(); }

private:
    void refresh();
    std::unique_ptr<WorkViewer> m_viewer;
};

// A work screen's host for its viewer: the page is in front while `screen` is
// shown, and a rebuild repaints it; once `screen` is gone, neither does anything.
WorkViewerHost screenViewerHost(QWidget* screen);

// A home card's 3D view.
class ShowcaseViewerView : public ViewerFrame {
    Q_OBJECT
public:
    ShowcaseViewerView(const MachineViewer& machine, ViewerContext& context, ShowcaseViewerHandle& handle,
                       bool paused, QWidget* parent = nullptr);
    ~ShowcaseViewerView() override;
    ShowcaseViewer& viewer() { return *m_viewer; }
    void setPaused(bool paused) { m_viewer->setPaused(paused); }

protected:
    ViewerPageView* createWebView(const ViewerViewState& state) override;
    void webViewGone(PageController* controller) override { m_viewer->onWebViewGone(controller); }
    void onCreationRetry() override { m_viewer->retryWebViewCreation(); }

private:
    void refresh();
    std::unique_ptr<ShowcaseViewer> m_viewer;
};

}  // namespace dorvilex::viewer
