#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cad/sketcher_view/CadCamFiles.h"
#include "app/cad/sketcher_view/SketchPageServer.h"
#include "app/core/base/MessageKind.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/viewer/bridge/JsBatchQueue.h"
#include "app/viewer/web/RestartablePage.h"
#include "app/viewer/web/ViewerWebView.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QResizeEvent;
class QStackedLayout;

namespace dorvilex::core {
class Jobs;
}

namespace dorvilex::ui {
class JobProgressBar;
}

namespace dorvilex::cad {

class CadCamViewer;

// What the owner screen gives the view; each callback may be absent.
struct CadCamViewerOwner {
    std::function<void(const nlohmann::ordered_json& report)> onEntities;
    std::function<void()> onPrintPdf;
    std::function<void()> onGcode;
    std::function<void(CadCamViewer&)> onReady;
    std::function<std::optional<nlohmann::ordered_json>()> titleBlockProvider;
    std::function<void(const nlohmann::ordered_json& titleBlock)> onTitleBlock;
};

// The services around the view, handed down by whoever creates it (tests
// give their own dialogs and toasts).
struct CadCamServices {
    core::Scheduler& clock;
    viewer::AssetBundle assets;
    core::PreferencesStore& preferences;
    std::function<QString(const QString& key)> tr;
    std::function<void(const QString& action)> breadcrumb;
    // A top toast; `durationMs` 0 for the default length.
    std::function<void(const QString& text, core::MessageKind kind, int durationMs)> toast;
    // A file to open in `folder` (empty when the user gave none).
    std::function<QString(const QString& title, const QStringList& extensions, const QString& folder)>
        pickOpenFile;
    std::function<QString(const QString& title, const QStringList& extensions, const QString& name,
                          const QString& folder)>
        pickSaveFile;
    // The export chooser; none when the user dismissed it.
    std::function<std::optional<SaveFormat>(bool withPdf)> chooseFormat;
    std::function<std::optional<QString>()> drawingsFolder;
    // The 3D mouse's stream and settings; without them the view has no driver.
    core::SpaceMouseChannel* spaceMouse = nullptr;
    core::SpaceMouseSettings* spaceMouseSettings = nullptr;
};

// The CAD-CAM sketch page in a web view, served from its own loopback
// server: the page-load steps, the three named handlers, the scripts into
// the page (every argument JSON-encoded) and its documents.
class CadCamViewer : public QWidget {
    Q_OBJECT
public:
    CadCamViewer(CadCamServices services, CadCamViewerOwner owner, QWidget* parent = nullptr);
    ~CadCamViewer() override;

    // Evaluates one script in the page; `done` gets nothing without a page
    // or when the script fails.
    void runJs(const QString& script, std::function<void(viewer::ScriptValue)> done = {});
    // The same for callers that outlive the view: once it is gone, every
    // script's `done` gets nothing.
    viewer::ScriptSender scriptSender();
    // "window.F && window.F(ARGS)", each argument a JSON value.
    void callPage(const char* function, const nlohmann::ordered_json& args = nlohmann::ordered_json::array(),
                  std::function<void(viewer::ScriptValue)> done = {});
    // The palette's tool, through the same existence test and encoding.
    void setTool(const QString& key)
    {
        callPage("setTool", nlohmann::ordered_json::array({key.toStdString()}));
    }
    // Hands a document to the page; `done` gets whether the page took it.
    void importDocument(const nlohmann::ordered_json& document, const QString& name,
                        std::function<void(bool taken)> done = {});
    void setDocName(const QString& name);

    // The "CadCamFile" flows. A DXF file is read as a job, over the page's
    // foot with its progress and Cancel; one at a time.
    void openFile();
    // Reads a DXF file as that job; `read` gets its document (none when
    // refused), never after a Cancel. False when a read runs already.
    bool readDxf(const QString& path, std::function<void(std::optional<nlohmann::ordered_json>)> read);
    ui::JobProgressBar* importProgress() const { return m_importProgress; }
    void saveFile(const std::optional<QString>& text);
    void saveToPath(const QString& defaultName, const QStringList& extensions,
                    const QString& defaultExtension, const std::string& content);

    bool pageLoaded() const { return m_pageLoaded; }
    const std::optional<QString>& startError() const { return m_startError; }
    std::optional<QString> pageUrl() const;
    // The page's view (in the viewer host where it can be) and, when it is
    // drawn in this process, its web view.
    viewer::ViewerPageView* pageView() const { return m_page ? m_page->page() : nullptr; }
    viewer::ViewerWebView* webView() const;
    viewer::RestartablePage* page() const { return m_page; }
    void reload();

    // A named handler's call as the web channel delivers it, from `pageUrl`.
    void onHandler(const QString& name, const QVariantList& args, const QString& pageUrl);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onPageLoaded();
    void openDocument(std::optional<nlohmann::ordered_json> doc, const QString& path);
    void placeImportProgress();
    void sendSheetSettings();
    // The application's language and theme, so the page reads in its
    // direction and draws in its colours.
    void sendLanguage();
    void sendTheme();
    void paintCover();
    void storeSheetSettings(const QString& text);

    CadCamServices m_services;
    CadCamViewerOwner m_owner;
    std::unique_ptr<SketchPageServer> m_server;
    std::optional<QString> m_startError;
    bool m_pageLoaded = false;
    QStackedLayout* m_stack = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_cover = nullptr;
    QPointer<viewer::RestartablePage> m_page;
    std::unique_ptr<core::SpaceMouseController> m_spaceMouse;
    ui::JobProgressBar* m_importProgress = nullptr;
    std::optional<std::uint64_t> m_importJob;
    // Last: its destructor cancels the import and waits for its worker.
    std::unique_ptr<core::Jobs> m_jobs;
};

}  // namespace dorvilex::cad
