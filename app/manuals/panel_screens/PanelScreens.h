#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"

#include <QPointer>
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

// A web view of one loopback page, zoomed by a script inside the page.
class PanelManualPage : public QWidget {
    Q_OBJECT
public:
    PanelManualPage(const PanelScreenContext& context, QString content, double initialZoom,
                    double minimumZoom, QWidget* parent = nullptr);
    double zoom() const { return m_zoom; }
    void zoomBy(double step);
    void resetZoom();
    // The page's place, and its web view when it is drawn in this process.
    viewer::RestartablePage* page() const { return m_view; }
    QWebEngineView* view() const;

signals:
    void zoomChanged();

private:
    void applyZoom();
    PanelScreenContext m_context;
    double m_zoom;
    double m_initial;
    double m_minimum;
    viewer::RestartablePage* m_view = nullptr;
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
