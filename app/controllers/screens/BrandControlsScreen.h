#pragma once

#include "app/core/base/UiOnly.h"

#include "app/codes/database/Records.h"
#include "app/controllers/catalogue/BrandControlsModel.h"
#include "app/core/base/ChangeNotifier.h"

#include <QFrame>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;
class QScrollArea;

namespace dorvilex::core {
class PreferencesStore;
class Scheduler;
}  // namespace dorvilex::core
namespace dorvilex::controllers {
class CNCProviderV2;
}

namespace dorvilex::controllers {

class BrandControlsScreen;

// One control of the list: machine strip, drag handle, logo, badge, title,
// brand, based-on line, enter-with button, star, menu of a custom control.
class ControlCard : public QFrame {
    Q_OBJECT
public:
    ControlCard(BrandControlsScreen* screen, codes::Control control, bool favorite, bool selected);
    const codes::Control& control() const { return m_control; }
    bool favorite() const { return m_favorite; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setHovered(bool on);

    BrandControlsScreen* m_screen;
    codes::Control m_control;
    bool m_favorite;
    bool m_selected;
    QPoint m_pressPos;
    qint64 m_pressTime = 0;
    bool m_pressed = false;
};

// The controls of one brand: favourites and the others, in the order the user
// set by dragging, both kept per brand. A card opens its control; the "enter
// with" button starts the simulator launch of the control codes screen.
class BrandControlsScreen : public QWidget {
    Q_OBJECT
public:
    // The route the control codes screen is opened under (the control is the
    // provider's selected one).
    static constexpr const char* kControlCodesRoute = "/control-codes";
    static constexpr const char* kControlCodesLaunchRoute = "/control-codes/launch";

    BrandControlsScreen(controllers::CNCProviderV2& provider, codes::Brand brand, bool fromHome,
                        std::optional<cnc::MachineKind> machineTypeFilter,
                        core::PreferencesStore& preferences, core::Scheduler& clock,
                        QWidget* parent = nullptr);
    ~BrandControlsScreen() override;

    const BrandControlsModel& model() const { return m_model; }
    controllers::CNCProviderV2& provider() const { return m_provider; }
    const codes::Brand& brand() const { return m_model.brand(); }
    bool isLoading() const { return m_loading; }

    // The screen's actions, as its buttons and cards run them.
    void toggleFavorite(const codes::Control& control);
    void dropOn(std::int64_t draggedId, bool draggedFavorite, const codes::Control& target,
                bool targetFavorite);
    void openControl(const codes::Control& control, bool autoLaunch);
    void openAddControl();
    void openRestoreOrder();
    void restoreOrder();
    bool canEnterSimulator(const codes::Control& control) const;

private:
    void start();
    void rebuild();
    void scheduleOrdering();

    controllers::CNCProviderV2& m_provider;
    core::PreferencesStore& m_preferences;
    BrandControlsModel m_model;
    bool m_fromHome;
    bool m_loading = true;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_content = nullptr;
    core::Subscription m_providerSub;
    core::Subscription m_languageSub;
    bool m_orderingScheduled = false;
};

// The logo of a brand in a square box: asset, user file or the fallback icon.
QWidget* brandLogoBox(const codes::Brand& brand, int size, QWidget* parent);

}  // namespace dorvilex::controllers
