#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;

namespace dorvilex::ui {
class FlashLabel;
}
class QToolButton;
class QVBoxLayout;

namespace dorvilex::milling {

class MeasureToolState;

// The measuring toolbar over the mill's 3D view: the caliper, a chip per
// mode, the mode and the count, undo, clear, front view, the list toggle and
// close; while its list is open, the page's measures with a copy and, for a
// measure with an id, a remove button. It keeps only whether the list is
// open and reads everything else from the state; it is hidden while
// measuring is off. While it exists the M key toggles measuring.
class MillingMeasurePanel : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(std::optional<std::string> mode)> setMode;
        std::function<void()> undo, clear, frontView;
        std::function<void(int id)> remove;
        // A translation without placeholders.
        std::function<QString(const QString& key)> translate;
    };

    MillingMeasurePanel(MeasureToolState& state, Actions actions, core::Scheduler& clock,
                        QWidget* parent = nullptr);
    ~MillingMeasurePanel() override;

    void rebuild();
    bool listOpen() const { return m_listOpen; }
    void toggleList();
    // "distance" when off, else off.
    void toggleMeasuring();
    // The clipboard gets `text`; a note says so for 2 s.
    void copyText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString tr(const QString& key) const;
    QToolButton* iconButton(const char* icon, const QString& tip, QWidget* parent, QColor colour = Qt::white);
    void fitContent();

    MeasureToolState& m_state;
    Actions m_actions;
    core::Scheduler& m_clock;
    core::Subscription m_sub;
    core::Subscription m_languageSub;
    bool m_listOpen = false;
    QWidget* m_bar = nullptr;
    QWidget* m_list = nullptr;
    ui::FlashLabel* m_copied = nullptr;
};

}  // namespace dorvilex::milling
