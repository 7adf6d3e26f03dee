#pragma once

#include "app/core/base/UiOnly.h"

#include "app/codes/database/Records.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/ui/widgets/SmallViews.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace dorvilex::core {
class LanguageTexts;
class PreferencesStore;
}  // namespace dorvilex::core

namespace dorvilex::controllers {
class CNCProviderV2;
}

namespace dorvilex::ui {
class CncAppBar;
class Navigator;
}  // namespace dorvilex::ui

namespace dorvilex::shell {

// The hub of the application: the brands of the code reference on the left,
// in a navigator of their own where a brand's controls open, and the machine
// showcase beside them.
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    using ShowcaseBuilder = std::function<QWidget*(ui::CncAppBar* bar)>;
    static constexpr int kHardwareNoticeMs = 4000;
    static constexpr int kUpdateCheckMs = 3000;
    // Below this width an open section takes the showcase's place.
    static constexpr int kShowcaseWithSectionMinWidth = 1200;

    // What the page reaches of other sections; each one is optional.
    struct Hooks {
        // The header sections shown inside the page ("calculator", "converter",
        // "metric", "support", "user_manual"); a missing one names itself.
        std::map<QString, std::function<QWidget*()>> sections;
        std::function<void()> checkForUpdate;  // the forced check, 3 s after the preferences were read
        std::function<void(QWidget* home)> hardwareNotice;  // 4 s after the page started, when on top
        std::function<QWidget*()> footer;  // the about footer
    };

    // Without a provider the root view's one is looked up once the page is shown;
    // `clock` drives the page and the brand screens opened in it; `preferences`
    // keep the page's own choices.
    HomeScreen(core::Scheduler& clock, core::PreferencesStore& preferences, ShowcaseBuilder showcase = {},
               controllers::CNCProviderV2* provider = nullptr, QWidget* parent = nullptr);
    ~HomeScreen() override;

    // Set once, right after the page was made.
    void setHooks(Hooks hooks);

    // The brand panel's width for the width W of the main row.
    static int brandPanelWidth(int width, bool sectionOpen);

    const std::vector<codes::Brand>& shownBrands() const { return m_shownBrands; }
    // shownBrands, or the provider's order while it is empty.
    std::vector<codes::Brand> brandsToShow() const;
    const std::set<std::int64_t>& favouriteBrandIds() const { return m_favourites; }
    cnc::MachineKind machineTypeFilter() const { return m_filter; }
    ui::Navigator* brandNavigator() const { return m_brandNav; }
    bool started() const { return m_provider != nullptr; }
    const std::optional<QString>& currentSection() const { return m_currentSection; }
    bool brandPageOpen() const;
    bool showcaseShown() const;
    QWidget* footer() const { return m_footer; }
    // The header's entries: "home" closes the embedded section, any other id opens it.
    void selectSection(const QString& id);
    void closeSection();

    // The panel's actions, as its buttons and cards run them.
    void openBrand(const codes::Brand& brand);
    void toggleFavoriteBrand(std::int64_t brandId);
    void setMachineTypeFilter(cnc::MachineKind type);
    void confirmResetBrandOrder();
    void resetBrandOrder();
    void openAddCompanyDialog();
    void openEditCompanyDialog(const codes::Brand& brand);
    void confirmDeleteBrand(const codes::Brand& brand);
    // The delete confirmation's action; a refusal leaves everything as it was
    // and answers the text the dialog shows.
    bool confirmDeleteCompany(const codes::Brand& brand, QString* error = nullptr);
    void applyBrandOrder();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void rebuild();
    void buildList(QVBoxLayout* list, int panelWidth);
    void afterCompaniesChanged();
    // The company dialog, adding (no brand) or editing, shown as `route`.
    void openCompanyDialog(const std::optional<codes::Brand>& brand, const QString& route);
    void relayout();
    void showSection();
    void maybeShowHardwareNotice();
    core::PreferencesStore& preferences() const;

    core::Scheduler& m_clock;
    ShowcaseBuilder m_showcaseBuilder;
    controllers::CNCProviderV2* m_provider = nullptr;
    core::PreferencesStore& m_preferences;
    std::set<std::int64_t> m_favourites;
    std::vector<codes::Brand> m_shownBrands;
    std::set<std::pair<bool, std::int64_t>> m_seenBrandIds;
    cnc::MachineKind m_filter = cnc::MachineKind::lathe;
    QWidget* m_main = nullptr;
    QHBoxLayout* m_row = nullptr;
    ui::Navigator* m_brandNav = nullptr;
    QWidget* m_listPage = nullptr;
    QWidget* m_listContent = nullptr;
    QWidget* m_showcase = nullptr;
    QWidget* m_placeholder = nullptr;
    core::Subscription m_providerSub;
    core::Subscription m_languageSub;
    bool m_orderScheduled = false;
    Hooks m_hooks;
    std::optional<QString> m_currentSection;
    ui::HomeSectionScope m_sectionScope;
    QWidget* m_sectionDivider = nullptr;
    QWidget* m_sectionHost = nullptr;
    QWidget* m_sectionPanel = nullptr;
    ui::Navigator* m_sectionNav = nullptr;
    QString m_sectionNavId;
    QWidget* m_footerSlot = nullptr;
    QWidget* m_footer = nullptr;
    ui::CncAppBar* m_bar = nullptr;
    // The bar's title follows a switch of language.
    std::unique_ptr<core::LanguageTexts> m_titleTexts;
    bool m_covered = false;
    bool m_escapeWatched = false;
    core::ScopedTimer m_noticeTimer;
    core::ScopedTimer m_updateTimer;
};

// One brand of the panel: logo, name, origin line, star and, for the user's
// companies, the edit and delete menu.
class BrandCard : public QFrame {
    Q_OBJECT
public:
    BrandCard(HomeScreen* home, codes::Brand brand, bool favourite, bool narrow, QWidget* parent = nullptr);
    const codes::Brand& brand() const { return m_brand; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    HomeScreen* m_home;
    codes::Brand m_brand;
};

}  // namespace dorvilex::shell
