#pragma once

#include "app/core/base/UiOnly.h"

#include "app/ui/framework/SimulatorRoute.h"

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace dorvilex::ui {
class Navigator;
}  // namespace dorvilex::ui

namespace dorvilex::shell {

// One floating tool window: created at its first use and kept, so it reopens
// where the user left it.
struct ToolWindow {
    ui::ToolWindowKind kind;
    QString titleKey;  // translated when shown
    QSize designSize;
    double scale = 1.0;
    bool fixedAspect = false;
    QPoint position;
    QSize size;  // of the content area
    bool minimised = false;
    QPointer<QWidget> entry;  // the frame while the window is open

    bool isOpen() const { return !entry.isNull(); }
    // The first size: designSize × scale.
    static ToolWindow defaults(ui::ToolWindowKind kind);
};

// Where a frame of `frameSize` is drawn for a wanted top-left corner inside a
// host of `hostSize`: x within 0 .. width − 120, y within 0 .. height − 60.
QPoint clampToolWindowPosition(QPoint wanted, QSize hostSize);
// The content size after the resize handle was dragged to `wanted`: at least
// 260 × 180, at most the room to the right edge minus 8 and to the bottom
// minus 44; with fixedAspect the proportions of designSize stay, led by the
// axis that moved more from the window's size.
QSize clampToolWindowSize(const ToolWindow& window, QSize wanted, QPoint position, QSize hostSize);

// The seven tool windows of the desktop menu bar and the simulators they read.
// One instance lives with the root view and is handed to the menu bar.
class ToolWindows {
public:
    // Builds the content of a window no simulator offers.
    using ContentBuilder = std::function<QWidget*()>;
    // Runs `action` once the user is signed in.
    using LoginGate = std::function<void(QWidget* context, std::function<void()> action)>;

    ToolWindows() = default;
    ToolWindows(const ToolWindows&) = delete;
    ToolWindows& operator=(const ToolWindows&) = delete;
    ~ToolWindows();

    // The machines' simulators, first the one whose offer wins when several
    // are open; each tells the windows itself when its screen opens and goes.
    // The first one with an information window gives that window its texts.
    void addSimulator(ui::SimulatorRoute& route, std::optional<ui::MachineInfoWindow> info = std::nullopt);
    // The information window's texts; none until a machine brings one.
    const std::optional<ui::MachineInfoWindow>& machineInfo() const { return m_info; }
    // A simulator's screen has its models ready / has gone: the G/M code list
    // closes, and the windows it filled stay open with nothing in them.
    void simulatorOpened(ui::SimulatorRoute& route);
    void simulatorClosed(ui::SimulatorRoute& route);
    // The open simulators, in the order they were added.
    const std::vector<ui::SimulatorRoute*>& openSimulators() const { return m_open; }

    // Until a section sets its content the window names the tool.
    void setContent(ui::ToolWindowKind kind, ContentBuilder builder);
    void setLoginGate(LoginGate gate) { m_gate = std::move(gate); }

    // The model, created at its first use.
    ToolWindow& window(ui::ToolWindowKind kind);
    bool isOpen(ui::ToolWindowKind kind) const;

    // Open when closed, closed when open; the frame goes on the window of `context`.
    void openToolWindow(ui::ToolWindowKind kind, QWidget* context);
    void closeToolWindow(ui::ToolWindowKind kind);
    // A new content for a window, as an opening builds it.
    QWidget* freshContent(ui::ToolWindowKind kind);

    // The menu bar's items: the notices and the sign-in come first where the
    // window needs them.
    void menuAction(ui::ToolWindowKind kind, QWidget* context);
    void openMeasure(QWidget* context);

private:
    QWidget* buildContent(ui::ToolWindowKind kind);
    // The first open simulator that offers the window, if any.
    ui::SimulatorRoute* offerOf(ui::ToolWindowKind kind) const;

    std::vector<ui::SimulatorRoute*> m_routes;
    std::vector<ui::SimulatorRoute*> m_open;
    // The simulator whose content each window shows.
    std::array<ui::SimulatorRoute*, ui::kToolWindowKinds> m_contentSource{};
    std::array<std::optional<ToolWindow>, ui::kToolWindowKinds> m_windows;
    std::array<ContentBuilder, ui::kToolWindowKinds> m_contents;
    // Closed frames waiting for their deferred delete: they still point at
    // their model, so they go with it if the event loop has not run since.
    std::vector<QPointer<QWidget>> m_closing;
    LoginGate m_gate;
    std::optional<ui::MachineInfoWindow> m_info;
};

// The frame of a tool window: a title bar that moves it, a minimise toggle
// and a close button, the content in a page stack of its own, and a resize
// handle at the lower right.
class FloatingToolWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleHeight = 36;
    static constexpr int kMinimisedWidth = 240;

    FloatingToolWindow(ToolWindows& owner, ToolWindow& model, QWidget* content, QWidget* host);
    ~FloatingToolWindow() override;

    ToolWindow& model() const { return m_model; }
    void toggleMinimised();
    // Puts the frame where the model says, clamped to the host.
    void place();
    void moveBy(QPoint delta);
    void resizeTo(QSize wanted);
    // The content's size on a host of `hostSize`: the model's, smaller where
    // the room below and beside the corner is short.
    QSize shownContentSize(QSize hostSize) const;
    // The content shown now (the first page of the window's own stack).
    QWidget* content() const;
    void replaceContent(QWidget* content);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ToolWindows& m_owner;
    ToolWindow& m_model;
    QWidget* m_title = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_grip = nullptr;
    ui::Navigator* m_stack = nullptr;
    QPoint m_dragFrom;
    QSize m_resizeFrom;
    bool m_dragging = false;
    bool m_resizing = false;
};

// The navigator that pages opened from `view` go on: the one `view` stands
// in, else the window's root navigator (the menu bar sits beside it, not in it).
ui::Navigator* pageNavigatorFor(QWidget* view);

// A modal information dialog: an orange info mark, the title, the message
// and one "codes.hoCapito" button.
void showNoticeDialog(QWidget* context, const QString& message, const QString& title);

}  // namespace dorvilex::shell
