#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"

#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QStackedLayout;
class QWebEngineView;

namespace dorvilex::core {
class PreferencesStore;
class Scheduler;
}  // namespace dorvilex::core
namespace dorvilex::viewer {
class AssetBundle;
class PanelServer;
class RestartablePage;
}  // namespace dorvilex::viewer

namespace dorvilex::manuals {

// What the panel screens need around them.
struct PanelScreenContext {
    const viewer::AssetBundle& assets;
    core::Scheduler& clock;
    const core::PreferencesStore& prefs;  // the runtime notice's links
    bool webViewsDisabled = false;
};

// A web view of one loopback page, zoomed by a script inside the page. No
// script reaches a document as it is created, so a cover of the view's ground
// lies over each page made until its first zoom is drawn: the page is never
// seen at another size first. With `fitsView`, the page starts (and resets
// to) the largest zoom up to the initial one at which it shows whole in the
// view, measured once it has loaded, and keeps fitting as the view is resized
// until the user picks a zoom.
class PanelManualPage : public QWidget {
    Q_OBJECT
public:
    PanelManualPage(const PanelScreenContext& context, QString content, double initialZoom,
                    double minimumZoom, bool fitsView = false, QWidget* parent = nullptr);
    double zoom() const { return m_zoom; }
    void zoomBy(double step);
    void resetZoom();
    // The page's place, and its web view when it is drawn in this process.
    viewer::RestartablePage* page() const { return m_view; }
    QWebEngineView* view() const;

    // Over the page while it waits for its first zoom.
    QWidget* cover() const { return m_cover; }

signals:
    void zoomChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void pageMade();
    void pageLoaded();
    void measured(const QVariant& size);
    void revealWhenDrawn(int made, int tries);
    void revealWithPicture(int made, int picturesBefore, int tries);
    void applyZoom();
    void fit();
    PanelScreenContext m_context;
    double m_zoom;
    double m_initial;
    double m_minimum;
    bool m_fitsView;
    bool m_fitting;  // the zoom follows the view's size
    bool m_waitingForSize = false;  // loaded, not measured yet
    QSizeF m_content;  // the page's size at zoom 1, once measured
    int m_made = 0;  // which page the answers belong to: a retry makes another
    viewer::RestartablePage* m_view = nullptr;
    QWidget* m_cover = nullptr;
};

// The pill over a pane: minus, the percentage (tap: reset), plus.
class PanelZoomControl : public QWidget {
    Q_OBJECT
public:
    PanelZoomControl(std::function<void()> minus, std::function<void()> plus, std::function<void()> reset,
                     QWidget* parent = nullptr);
    void setZoom(double zoom);
    QString percentText() const;

private:
    QPushButton* m_button = nullptr;
    std::function<void()> m_reset;
};

// The operator panel alone, with zoom actions in its title bar; it serves the
// panel from its own loopback server while it lives.
class OperatorPanelPage : public QWidget {
    Q_OBJECT
public:
    OperatorPanelPage(const PanelScreenContext& context, QString title, QWidget* parent = nullptr);
    ~OperatorPanelPage() override;
    bool loadError() const { return m_loadError; }
    QString pageUrl() const { return m_url; }
    PanelManualPage* page() const { return m_page; }
    QString percentText() const;

private:
    PanelScreenContext m_context;
    bool m_loadError = false;
    QString m_url;
    std::unique_ptr<viewer::PanelServer> m_server;
    PanelManualPage* m_page = nullptr;
    QPushButton* m_percent = nullptr;
};

// The panel manual on the left and the live operator panel on the right.
class PanelManualViewer : public QWidget {
    Q_OBJECT
public:
    explicit PanelManualViewer(const PanelScreenContext& context, QWidget* parent = nullptr);
    ~PanelManualViewer() override;
    bool loadError() const { return m_loadError; }
    QString manualUrl() const { return m_manualUrl; }
    QString panelUrl() const { return m_panelUrl; }
    double manualZoom() const { return m_manualZoom; }
    void zoomManualBy(double step);
    void resetManualZoom();
    int manualShare() const;
    PanelManualPage* panelPage() const { return m_panel; }
    viewer::RestartablePage* manualPage() const { return m_manualView; }
    QWebEngineView* manualView() const;
    PanelZoomControl* manualControl() const { return m_manualControl; }
    PanelZoomControl* panelControl() const { return m_panelControl; }

private:
    void applyManualZoom();
    void relayoutPanes();
    // The manual in the user's language and the theme of its window.
    void applyManualLook();
    PanelScreenContext m_context;
    bool m_loadError = false;
    QString m_manualUrl;
    QString m_panelUrl;
    std::unique_ptr<viewer::PanelServer> m_server;
    double m_manualZoom = 1.0;
    viewer::RestartablePage* m_manualView = nullptr;
    PanelManualPage* m_panel = nullptr;
    QWidget* m_manualPane = nullptr;
    QWidget* m_panelPane = nullptr;
    PanelZoomControl* m_manualControl = nullptr;
    PanelZoomControl* m_panelControl = nullptr;
    core::Subscription m_languageSub;
    bool m_manualLoaded = false;
};

}  // namespace dorvilex::manuals
