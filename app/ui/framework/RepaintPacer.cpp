#include "app/ui/framework/RepaintPacer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <unordered_map>

namespace dorvilex::ui {

namespace {

// Widgets ask their window to paint by posting it an UpdateRequest; the window
// then paints every dirty widget and composes itself. A request that comes
// too soon is held back and posted again when the window's interval is over;
// the widgets stay marked dirty meanwhile, so that one paint covers them all.
class RepaintPacer final : public QObject {
public:
    explicit RepaintPacer(QObject* parent) : QObject(parent) {}

    void setInterval(int ms) { m_intervalMs = ms; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest || m_intervalMs <= 0 || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        // A widget that paints on screen takes its own requests, outside its window's paint.
        if (!window->isWindow())
            return false;
        Paced& paced = pacedOf(window);
        const qint64 since = paced.lastPaint.isValid() ? paced.lastPaint.elapsed() : m_intervalMs;
        if (since >= m_intervalMs) {
            paced.lastPaint.start();
            return false;
        }
        if (!paced.held) {
            paced.held = true;
            QPointer<RepaintPacer> self(this);
            QTimer::singleShot(static_cast<int>(m_intervalMs - since), Qt::PreciseTimer, window,
                               [self, window] {
                                   if (self)
                                       self->pacedOf(window).held = false;
                                   QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest),
                                                               Qt::LowEventPriority);
                               });
        }
        return true;
    }

private:
    struct Paced {
        QElapsedTimer lastPaint;
        bool held = false;
    };

    Paced& pacedOf(QWidget* window)
    {
        auto [it, added] = m_windows.try_emplace(window);
        if (added)
            connect(window, &QObject::destroyed, this, [this, window] { m_windows.erase(window); });
        return it->second;
    }

    int m_intervalMs = 0;
    std::unordered_map<const QObject*, Paced> m_windows;
};

}  // namespace

void paceWindowRepaints(int framesPerSecond)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    static QPointer<RepaintPacer> pacer;
    if (!pacer) {
        pacer = new RepaintPacer(app);
        app->installEventFilter(pacer);
    }
    pacer->setInterval(framesPerSecond >= 1 && framesPerSecond <= 60 ? 1000 / framesPerSecond : 0);
}

}  // namespace dorvilex::ui
