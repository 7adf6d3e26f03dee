#pragma once

#include "app/core/base/UiOnly.h"

#include "app/viewer/web/ViewerWebView.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace dorvilex::viewer {

// A page of a screen (not a 3D viewer) drawn by the viewer host where it can
// be: when the process drawing it ends, the page's place says so with a retry,
// which makes the page again. The screen keeps its own events; the frame adds
// only what it needs to see the page go.
class RestartablePage : public QWidget {
    Q_OBJECT
public:
    // `make` gives the page's options and events, each time one is made.
    using Maker = std::function<std::pair<WebViewOptions, WebViewEvents>()>;
    explicit RestartablePage(Maker maker, QWidget* parent = nullptr);
    ~RestartablePage() override;

    // The page now, or null while its dead text shows.
    ViewerPageView* page() const { return m_widget ? m_page : nullptr; }
    PageController* controller() const { return page() ? page()->controller() : nullptr; }
    bool dead() const { return !m_widget; }
    QWidget* deadText() const;
    QPushButton* retryButton() const { return m_retry; }
    // A page made again after a retry, for the screen to set up as the first.
    std::function<void(ViewerPageView*)> recreated;

    void retry();

private:
    void make();
    void pageGone();

    Maker m_make;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_dead = nullptr;
    QLabel* m_deadText = nullptr;
    QPushButton* m_retry = nullptr;
    ViewerPageView* m_page = nullptr;
    QPointer<QWidget> m_widget;
    QString m_objectName;
};

}  // namespace dorvilex::viewer
