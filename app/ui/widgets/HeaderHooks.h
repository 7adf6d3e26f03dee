#pragma once

#include "app/core/base/UiOnly.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QWidget;

namespace dorvilex::ui {

// What the header reaches of sections that live elsewhere (simulators,
// calculators, manuals, support, code search, the developer page). The
// sections register themselves here when they exist; an entry whose hook is
// missing is shown and does nothing.
struct HeaderHooks {
    using PageBuilder = std::function<QWidget*()>;
    // Pages pushed by navigateFromHeader: "calculator", "converter", "metric", "user_manual",
    // "tutorial", "support", "premium" (the account).
    std::map<QString, PageBuilder> pages;
    PageBuilder searchPage;  // pushed with a fade by the search entry
    PageBuilder developerPage;  // pushed by the Debug entry when the page gave no handler
    // A machine's entry, which its registration adds: shown after the home
    // entry and on the home's tiles, opened with the view of the header.
    struct Simulator {
        QString id;
        QString labelKey;
        QString iconAsset;
        QString featureOpened;  // recorded when opened from the header; empty: nothing
        std::function<void(QWidget*)> open;
    };
    // In the order they were added; one entry per id.
    std::vector<Simulator> simulators;
    void addSimulator(Simulator simulator);
    const Simulator* simulator(const QString& id) const;
    // A simulator opened from a control's codes, with what it needs to know.
    struct ControlSimulator {
        QString simulator;  // the id of the machine's entry
        QString brandName;
        QString controlName;
        QString mode;  // "manuale" or "wizard"
        QString wizardConfig;  // the set-up wizard's answer as JSON text; empty for "manuale"
    };
    std::function<void(QWidget* view, ControlSimulator launch)> controlSimulator;
    // The lathe set-up wizard as a page over `view`, for a control and its
    // brand; `done` gets its configuration as JSON text, or nothing when it
    // was left unfinished. Until the wizard is installed no screen offers it.
    std::function<void(QWidget* view, const QString& controlName, const QString& brandName,
                       std::function<void(std::optional<QString> config)> done)>
        latheSetupWizard;
    // Open simulator pages; going home asks first while one is open.
    std::function<int()> openSimulatorCount;
    // The video tutorials of one category as a page, titled by a text key;
    // unset until the manuals are installed.
    std::function<QWidget*(const QString& category, const QString& titleKey)> tutorialTopic;
    // Asks whether to leave the simulator; pops to the first page when the user agrees.
    std::function<void(QWidget* view)> confirmLeaveToHome;
    // Analytics of a feature opened ("simulatoreTornio", "simulatoreStampante", "calcoloTolleranze").
    std::function<void(const QString& feature)> trackFeatureOpened;
    // Decorates the support entry's icon (the unread tickets); the support
    // section installs it, since the kit may not know its store.
    std::function<void(QWidget* icon, std::function<QRectF()> iconRect)> supportBadge;
    // Opens the backup dialog over `view` (the projects' backup screens install
    // it); until then the header shows no backup entry.
    std::function<void(QWidget* view)> backupDialog;
};

// The process-wide hooks.
HeaderHooks& headerHooks();

}  // namespace dorvilex::ui
