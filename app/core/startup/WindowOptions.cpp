#include "app/core/startup/WindowOptions.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace dorvilex::core {
namespace {

class RootViewWatcher : public QObject {
public:
    RootViewWatcher(QWidget* root, std::function<void()> onFirstInsert)
        : QObject(root), m_root(root), m_onFirstInsert(std::move(onFirstInsert))
    {
        root->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_root)
            return false;
        if (event->type() == QEvent::Show && !m_inserted && m_root->isVisible()) {
            m_inserted = true;
            applyWindowOptions(m_root->window());
            if (m_onFirstInsert)
                m_onFirstInsert();
        } else if (event->type() == QEvent::Paint && m_inserted && !m_firstFrame) {
            m_firstFrame = true;
            // After the frame being painted now has reached the screen.
            QPointer<QWidget> root = m_root;
            QTimer::singleShot(0, this, [root] {
                if (root)
                    runFirstFrameActions(root->window());
            });
        }
        return false;
    }

private:
    QWidget* m_root;
    std::function<void()> m_onFirstInsert;
    bool m_inserted = false;
    bool m_firstFrame = false;
};

}  // namespace

void applyWindowOptions(QWidget* window)
{
    if (!window)
        return;
    Qt::WindowStates state = window->windowState();
    if (state & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized))
        window->setWindowState(state & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
    // Qt sizes are logical pixels already; the device-pixel ratio is applied by Qt.
    window->setMinimumSize(window->minimumSize().expandedTo(kMinimumWindowSize));
    window->setWindowTitle(QString::fromLatin1(kWindowTitle));
}

void runFirstFrameActions(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    // Keyboard focus for the window, without taking it from a view inside that has it.
    if (!window->focusWidget())
        window->setFocus(Qt::ActiveWindowFocusReason);
}

void watchRootView(QWidget* root, std::function<void()> onFirstInsert)
{
    if (root)
        new RootViewWatcher(root, std::move(onFirstInsert));
}

}  // namespace dorvilex::core
