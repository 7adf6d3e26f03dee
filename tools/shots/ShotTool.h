#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Folders.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/services/Services.h"
#include "app/shell/desktop/DesktopMenuBar.h"
#include "app/ui/theme/ThemeProvider.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class QFrame;

// What every screenshot and walkthrough tool sets up before its first picture.
namespace dorvilex::ui {
class Navigator;
}

namespace dorvilex::tools {

// The source tree's assets and three.js, which the tools read in place.
QString sourceAssets();
QString threeRoot();

// Before the QApplication of a tool that shows web views: the action schemes
// must exist before the application object, and the engine's switches too.
void prepareWebViews();

// The words a tool is called with: <out-dir> <lang> <light|dark> [more...].
struct ShotArgs {
    QString out;
    QString lang;
    // "light" or "dark"; empty for a tool that takes none.
    QString theme;
    // The words after the theme.
    QStringList more;

    bool dark() const { return theme == QLatin1String("dark"); }
    // The window size given as the first two further words, else `fallback`.
    QSize size(QSize fallback) const;
    // A further word as a whole number, else `fallback`.
    int number(qsizetype index, int fallback) const;
    // Where the pictures go and how their names start: "<out>/<lead><lang>_<theme>_"
    // with `separator` for "_".
    QString prefix(QChar separator = QLatin1Char('_'), const QString& lead = {}) const;
    // How the pictures' names end: "<lang>_<theme>".
    QString suffix() const { return lang + QLatin1Char('_') + theme; }
};

// The words, with the output folder made; none when fewer than `words` are
// given (out, lang and theme: 3).
std::optional<ShotArgs> readShotArgs(int argc, char** argv, int words = 3);

struct ShotAppOptions {
    // The tool shows web views: their switches are set before the application.
    bool webViews = false;
    // As for readShotArgs.
    int words = 3;
};

// The application object every tool's main starts with, and the words read
// after Qt took its own out of the command line; a tool given too few ends
// here with 2.
class ShotApp : public QApplication {
public:
    ShotApp(int& argc, char** argv, ShotAppOptions options = {});

    const ShotArgs args;
};

struct ShotHomeOptions {
    // The language and theme stored as the user's choice before the texts
    // load, as after a first start on which the user picked them.
    bool storeChoices = false;
    // Debug lines dropped, for the tools whose screens log on every change.
    bool quietLog = false;
    // The preferences' clock; the application's when none.
    core::Scheduler* scheduler = nullptr;
    // The application laid out in the language's direction once the texts
    // load, for the tools whose screens stand without the application's root
    // (which would do it).
    bool applyDirection = false;
};

// A home of the tool's own in a temporary folder: every standard folder
// under it, fresh preferences in place of the application's, the assets read
// from the source tree and the texts of the tool's language loaded.
class ShotHome {
public:
    explicit ShotHome(const ShotArgs& args, ShotHomeOptions options = {});

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // Where the application keeps the codes database.
    QString databasePath() const;
    const core::Folders& folders() const { return m_folders; }
    core::PreferencesStore& prefs() { return *m_prefs; }
    core::LocalizationProvider& l10n() { return *m_l10n; }

private:
    QTemporaryDir m_dir;
    core::Folders m_folders;
    core::ScopedFolders m_folderScope;
    // Made in this order in the constructor's body; the texts read the
    // preferences in place when they start.
    std::optional<core::ScopedLogSink> m_quiet;
    std::optional<core::PreferencesStore> m_prefs;
    std::optional<core::ScopedPreferences> m_prefsScope;
    std::optional<core::LocalizationProvider> m_l10n;
};

// What a screen is built on in a tool: the texts of the home's language, the
// clock, the home's folders (or another home's, for a second run of the
// tool) and preferences, and a crash reporter that sends nothing.
class ShotServices {
public:
    explicit ShotServices(ShotHome& home, core::Scheduler& clock = core::defaultScheduler());
    ShotServices(ShotHome& home, const core::Folders& folders,
                 core::Scheduler& clock = core::defaultScheduler());

    const core::Services& services() const { return m_services; }
    core::Scheduler& clock() const { return m_services.scheduler; }

private:
    // Declared first: the services hold it.
    core::CrashReporting m_reporter;
    core::Services m_services;
};

// `widget` dressed as the application's root: `theme` provided to the screens
// in it and applied, and the language's direction.
void dressAsRoot(QWidget& widget, ui::ThemeProvider& theme, bool dark, Qt::LayoutDirection direction);

// A window dressed as the application's root: the theme provided and
// applied, the layout direction of the language, one column without margins.
class ShotWindow {
public:
    ShotWindow(core::PreferencesStore& prefs, bool dark, Qt::LayoutDirection direction);
    // On a tool's home: its preferences and its language's direction.
    ShotWindow(ShotHome& home, bool dark);

    QWidget& widget() { return m_root; }
    QVBoxLayout& column() { return *m_column; }
    ui::ThemeProvider& theme() { return m_theme; }
    // A navigator filling the column, and the overlay its dialogs open in.
    ui::Navigator& addNavigator(const QString& name, core::Scheduler& scheduler);

private:
    // Declared first: the screens in the window look it up while they go.
    ui::ThemeProvider m_theme;
    QWidget m_root;
    QVBoxLayout* m_column;
};

// A window of `size` for a page or two at a time, shown, on a theme that the
// tool's windows share: dressed as the root, with one column (with the
// style's margins when `margins`, else none).
struct ShotSheet {
    ShotSheet(ui::ThemeProvider& theme, bool dark, Qt::LayoutDirection direction, QSize size,
              bool margins = false);
    // After `settleMs` of the event loop, the window as `file`.
    void shot(const QString& file, int settleMs = 300);

    QWidget window;
    QVBoxLayout* column;
};

// A root as the application's for the screens that sign in and ask for
// support: the theme the preferences choose and the texts provided to its
// screens, the root navigator filling it and the overlay its dialogs and
// toasts open in.
class ShotRoot {
public:
    ShotRoot(core::PreferencesStore& prefs, core::LocalizationProvider& l10n, bool dark);

    QWidget& widget() { return m_root; }
    ui::Navigator& nav() const { return *m_nav; }

private:
    // Declared first: the screens in the window look it up while they go.
    ui::ThemeProvider m_theme;
    QWidget m_root;
    ui::Navigator* m_nav;
};

// A tool's whole start for one screen: its home, the services on it (over
// `folders` when given, another home's) and the window of `size` with the
// overlay its dialogs open in, not yet shown.
class ShotStage {
public:
    ShotStage(const ShotArgs& args, QSize size, const std::optional<core::Folders>& folders = std::nullopt);

    ShotHome& home() { return m_home; }
    const core::Services& services() const { return m_services.services(); }
    core::Scheduler& clock() const { return m_services.clock(); }
    ShotWindow& window() { return m_window; }

private:
    ShotHome m_home;
    ShotServices m_services;
    ShotWindow m_window;
};

// The text of `key` in `l10n`'s language with `args` filled in: the
// machines ask for their texts in plain strings.
std::string machineText(core::LocalizationProvider& l10n, std::string_view key,
                        const std::map<std::string, std::string>& args);

// Runs the event loop, deferred deletes included, until `done` holds; false
// when `ms` passed first.
bool waitFor(const std::function<bool()>& done, int ms = 60000);
// Runs the event loop for `ms`, for what animates or lays out late.
void settle(int ms = 400);

// Pictures of one window, named "<prefix><name>.png", each taken after
// `settleMs` of the event loop (or the milliseconds given with it).
class Shooter {
public:
    Shooter(QWidget& window, QString prefix, int settleMs = 300)
        : m_window(window), m_prefix(std::move(prefix)), m_settleMs(settleMs)
    {
    }
    void operator()(const QString& name, std::optional<int> settleMs = std::nullopt) const;

private:
    QWidget& m_window;
    const QString m_prefix;
    const int m_settleMs;
};

// A stand-in for a machine's page, for the pictures of its panel's dialogs:
// a window themed as the application's root with the navigator they open in
// (and, when asked, the overlay of the toasts), the 3D area's ground on its
// first route and a framed panel on the right.
class PanelStandIn {
public:
    struct Look {
        QColor ground;
        QColor panel;
        QColor border;
        int panelWidth = 460;
    };
    PanelStandIn(bool dark, const Look& look, bool toasts);

    QWidget& root() { return m_root; }
    ui::Navigator* nav() const { return m_nav; }
    QWidget* page() const { return m_page; }
    QFrame* panel() const { return m_panel; }
    QVBoxLayout* column() const { return m_column; }

private:
    QWidget m_root;
    ui::Navigator* m_nav;
    QWidget* m_page;
    QFrame* m_panel;
    QVBoxLayout* m_column;
};

// The shown button of that object name in any top-level window, or null.
QAbstractButton* visibleButton(const char* name);
// The shown dialog window of that object name, or null.
QDialog* visibleDialog(const char* name);
// Where a widget drawn over a window's picture stands.
struct Over {
    // Dimmed as a modal dialog leaves it.
    bool dim = true;
    // Its top-left corner; in the middle when none.
    std::optional<QPoint> at = std::nullopt;
    // In the middle across, on the bottom edge (a sheet rising from it).
    bool bottom = false;
};
// `window` dimmed as a modal dialog leaves it, with `dialog` drawn over its
// middle: a window-modal dialog is a window of its own, outside grab().
QImage withDialogOver(QWidget& window, QWidget& dialog, Over where = {});
// Writes `image` as `file`; says so on stderr when it cannot.
bool savePicture(const QImage& image, const QString& file);
// After `settleMs` of the event loop, the window as `file`, with `over` (a
// dialog, a menu) drawn on it as `where` says.
bool shoot(QWidget& window, const QString& file, QWidget* over = nullptr, Over where = {},
           int settleMs = 300);
// After `settleMs`, the window with the shown dialog of that object name over
// it as `file`, then the dialog dismissed; says so when there is none.
bool shootDialog(QWidget& window, const QString& file, const char* name, int settleMs = 300);
// Clicks the button of that object name below `page`; says so on stderr when
// there is none.
void clickButton(QWidget& page, const char* name);
// Types into the field of that object name below `page` as a user would (the
// edit signal included); says so on stderr when there is none.
void typeInto(QWidget& page, const char* name, const QString& text);

// A window the desktop menu bar sees maximised, that never moves or closes:
// the pictures keep their size.
struct StillWindow final : shell::WindowControls {
    bool isMaximised() const override { return true; }
    void maximise() override {}
    void unmaximise() override {}
    void minimise() override {}
    void close() override {}
    void startDrag() override {}
};

}  // namespace dorvilex::tools
