#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QMenu;

namespace dorvilex::ui {
class ThemeProvider;
}  // namespace dorvilex::ui

namespace dorvilex::shell {

class ToolWindows;

// What the bar asks of the window it sits in. The default acts on the
// top-level widget of the bar; tests put their own in place.
class WindowControls {
public:
    virtual ~WindowControls() = default;
    virtual bool isMaximised() const = 0;
    virtual void maximise() = 0;
    virtual void unmaximise() = 0;
    virtual void minimise() = 0;
    virtual void close() = 0;
    // Moves the window with the pointer while the button is held.
    virtual void startDrag() = 0;

    // The controls of the window `view` is in.
    static std::unique_ptr<WindowControls> of(QWidget* view);
};

// One entry of a menu: a label, a shortcut label (text only, no shortcut is
// registered) and an action; a divider has neither. An item whose feature is
// not there yet is shown disabled, with `pendingTip` saying what it will do.
struct DesktopMenuItem {
    QString label;
    QString shortcut;
    std::function<void()> action;
    bool divider = false;
    QString pendingTip{};
};

struct DesktopMenu {
    QString objectName;
    QString title;
    std::vector<DesktopMenuItem> items;
};

// The name the manual is saved under: ".pdf" is appended unless the chosen
// path already ends with it (in lower case).
QString panelManualTarget(const QString& chosen);

// The window's own title bar: the product mark, the menus, an area that moves
// the window (a double click maximises or restores it) and the window buttons.
class DesktopMenuBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 32;

    struct Options {
        ToolWindows* tools = nullptr;  // not owned
        ui::ThemeProvider* theme = nullptr;  // the root's when null
        // Whether the signed-in user has the school customer profile (the Tools menu).
        std::function<bool()> isSchool;
        // The save-file dialog: the chosen path, empty when cancelled.
        std::function<QString(QWidget* parent, const QString& title, const QString& suggested)> saveFile;
        std::unique_ptr<WindowControls> window;  // the bar's own window when null
        // The menus are built again when one of these notifies (language, signed-in user).
        std::vector<core::ChangeNotifier*> watch;
        // A menu of a section installed elsewhere (the manuals), built with the
        // others; its actions open their pages over `bar`. None adds nothing.
        std::function<std::optional<DesktopMenu>(QWidget* bar)> extraMenu;
    };

    explicit DesktopMenuBar(Options options, QWidget* parent = nullptr);
    ~DesktopMenuBar() override;

    bool isMaximisedShown() const { return m_maximised; }
    // The menus as the bar shows them now (the Tools menu only for schools).
    const std::vector<DesktopMenu>& menus() const { return m_menus; }
    QMenu* openMenu() const { return m_open; }

    void refreshMaximised();
    void toggleMaximise();
    void savePanelManualPdf();
    // Rebuilds the menus (language, sign-in).
    void rebuild();
    // Opens the menu of that index under its button, or closes it when open.
    // Until the disclaimer and the privacy notice are accepted no menu opens.
    void toggleMenu(int index);
    bool menusAllowed() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void applyMenusAllowed();
    WindowControls& controls();

    Options m_options;
    std::vector<DesktopMenu> m_menus;
    QWidget* m_menuRow = nullptr;
    std::vector<QAbstractButton*> m_menuButtons;
    QAbstractButton* m_maximiseButton = nullptr;
    QMenu* m_open = nullptr;
    int m_openIndex = -1;
    bool m_maximised = true;
    bool m_framed = false;
    bool m_pressed = false;
    QPoint m_pressAt;
    std::vector<core::Subscription> m_subs;
    core::Subscription m_consentSub;
    bool m_consentWatched = false;
};

// The frameless main window keeps its resize borders: a press within a few
// pixels of an edge of a window that is not maximised starts a system resize.
void installWindowEdgeResize(QWidget* window);

}  // namespace dorvilex::shell
