#pragma once

#include "app/core/base/UiOnly.h"

#include "app/codes/database/Records.h"
#include "app/codes/screens/CodeListModel.h"
#include "app/controllers/catalogue/ControlSupport.h"
#include "app/core/base/ChangeNotifier.h"

#include <QWidget>

#include <nlohmann/json.hpp>

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>

class QTabBar;
class QStackedWidget;
class QListView;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QSequentialAnimationGroup;
class QGraphicsDropShadowEffect;

namespace dorvilex::core {
class PreferencesStore;
}
namespace dorvilex::controllers {
class CNCProviderV2;
}

namespace dorvilex::codes::screens {

class LaunchTab;
class UpcomingDialectSheet;
class CustomCodeEditor;

// What the screen needs of the application beyond the provider and the
// preferences; each part may be missing (tests, tools).
struct CodeScreenEnv {
    // The remote feature flags: a change re-evaluates what the control may launch.
    core::ChangeNotifier* features = nullptr;
    // The page footer of full pages.
    std::function<QWidget*(QWidget* parent)> footer;
    // Analytics actions (the launch tap, the upcoming-dialect sheet).
    std::function<void(const nlohmann::ordered_json& properties)> track;
    // Puts the user on the waiting list of a dialect; `done` runs once, true when
    // accepted (waitlistJoiner).
    std::function<void(QWidget* sheet, const std::string& controlName, std::function<void(bool)> done)>
        joinWaitlist;
};

// The codes of the control the provider has selected, in three tabs (G, M and
// the auxiliary T, S, F, H), and the way from the reference into a simulator.
// It reads the provider's lists on every rebuild and never selects a control.
class ControlCodesScreen : public QWidget {
    Q_OBJECT
public:
    struct Params {
        std::int64_t controlId = 0;
        std::string controlName;
        std::optional<Code> initialCode;
        std::optional<std::string> brandLogo;
        bool fromHome = false;
        bool autoLaunch = false;
    };

    ControlCodesScreen(controllers::CNCProviderV2& provider, core::PreferencesStore& preferences,
                       Params params, QWidget* parent = nullptr, CodeScreenEnv env = {});
    ~ControlCodesScreen() override;

    const Params& params() const { return m_params; }
    controllers::CNCProviderV2& provider() const { return m_provider; }
    int currentTab() const;
    void setCurrentTab(int tab);
    const CodeListModel& tabModel(int tab) const { return *m_models[static_cast<std::size_t>(tab)]; }
    QListView* tabView(int tab) const { return m_views[static_cast<std::size_t>(tab)]; }

    std::string currentBrandName() const;
    bool isMillingControl() const;
    controllers::ControlSupportInfo supportInfo() const;
    bool canLaunch() const { return supportInfo().support != controllers::ControlSupport::referenceOnly; }
    // The lathe set-up wizard: only for a lathe control that the lathe simulator runs.
    bool offersLatheWizard() const;

    // The actions of the cards and the banner.
    void openCodeDetail(const Code& code);
    void confirmDeleteCode(const Code& code);
    void runDelete(const Code& code);
    void startLaunchFlow();
    void launchManual();
    // The lathe set-up wizard, then the lathe with its configuration ("wizard");
    // nothing when the wizard is left unfinished or the screen has gone.
    void launchWizard();
    // The banner's tap: the analytics action, then the launch flow.
    void tapEnterWith();
    // The floating tab's tap: expand it, launch, or show the coming dialect.
    void tapLaunchTab();
    LaunchTab* launchTab() const { return m_launchTab; }
    QPushButton* addButton() const { return m_add; }
    double pulse() const { return m_pulse; }
    bool infoPopupShowing() const { return m_infoPopupShowing; }
    void showInfoPopupIfNeeded();
    void reloadScreenData();
    void showUpcomingDialectSheet();
    // Runs `open` now when no dialog is over the screen, else once the ones
    // up have closed: the screen shows one dialog at a time.
    void openWhenClear(std::function<void()> open);
    // A new code (none given) takes the type of the tab in view.
    CustomCodeEditor* openCustomCodeEditor(const std::optional<Code>& code = std::nullopt);

    // Built once and shared by the screens that open this one.
    static constexpr const char* kRoute = "/control-codes";
    static constexpr const char* kLaunchRoute = "/control-codes/launch";

    Q_INVOKABLE void placeFloating();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void setPulse(double t);
    void fillTab(int tab);
    void showCardMenu(const Code& code, const QPoint& globalPos);
    void showHowToProceed();
    void runNextWhenClear();
    void setBackText();
    void launchSimulator(const QString& mode, const QString& wizardConfig);
    CodeListModel::Row cardRow(const Code& code, bool compact, bool highlight) const;

    controllers::CNCProviderV2& m_provider;
    core::PreferencesStore& m_preferences;
    Params m_params;
    core::Subscription m_providerSub;
    core::Subscription m_languageSub;
    core::Subscription m_featuresSub;
    CodeScreenEnv m_env;
    QWidget* m_header = nullptr;
    QPushButton* m_back = nullptr;
    LaunchTab* m_launchTab = nullptr;
    QPushButton* m_add = nullptr;
    QSequentialAnimationGroup* m_pulseLoop = nullptr;
    QGraphicsDropShadowEffect* m_glow = nullptr;
    double m_pulse = 0.6;
    bool m_infoPopupShowing = false;
    QLabel* m_title = nullptr;
    QLabel* m_strip = nullptr;
    QWidget* m_machineKind = nullptr;
    QLabel* m_kindIcon = nullptr;
    QLabel* m_kindText = nullptr;
    QLabel* m_kindName = nullptr;
    QPushButton* m_banner = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    std::array<CodeListModel*, 3> m_models{};
    std::array<QListView*, 3> m_views{};
    std::array<QWidget*, 3> m_empty{};
    std::array<QWidget*, 3> m_pages{};
    bool m_initialCodeOpened = false;
    std::deque<std::function<void()>> m_waitingDialogs;
    QMetaObject::Connection m_routesWatch;
};

}  // namespace dorvilex::codes::screens
