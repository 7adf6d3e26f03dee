#pragma once

#include "app/core/base/UiOnly.h"

#include "app/viewer/lifecycle/ShowcaseCarousel.h"
#include "app/viewer/lifecycle/ViewerContext.h"
#include "app/viewer/server/MachineViewers.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace dorvilex::core {
class LanguageTexts;
}

namespace dorvilex::ui {
class Navigator;
}

namespace dorvilex::viewer {

class ShowcaseViewerView;

struct ShowcaseEntry {
    const MachineViewer* machine;
    QString title;
    QString subtitle;
    QString modelLabel;
    std::vector<std::pair<QString, QString>> facts;
};

// One entry per registered machine, in their order, in the current language.
std::vector<ShowcaseEntry> showcaseEntries(const MachineViewers& machines = MachineViewers::instance());

// The middle of the home screen: one machine at a time in its live 3D view,
// its technical-data panel, its title, the dots, the arrows and the start button.
class HomeShowcase : public QWidget {
    Q_OBJECT
public:
    using StartMachine = std::function<void(const MachineViewer&)>;

    // The machines registered with `machines` (the process's registry unless
    // given), one card each.
    HomeShowcase(ViewerContext& context, StartMachine start, QWidget* parent = nullptr);
    HomeShowcase(ViewerContext& context, const MachineViewers& machines, StartMachine start,
                 QWidget* parent = nullptr);
    ~HomeShowcase() override;

    ShowcaseCarousel& carousel() { return m_carousel; }
    ShowcaseViewerView* viewer(int i) const { return m_viewers[static_cast<std::size_t>(i)]; }
    int entryCount() const { return static_cast<int>(m_machines.size()); }
    void startShowcaseMachine();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void sync();
    void rebuildCaptions();
    void placeLayers();
    void followRoutes();
    void updateCovered();
    void layoutCaptions(bool animate);
    QWidget* makeFactsPanel(int entry);
    QWidget* makeTitle(int entry);

    ViewerContext& m_ctx;
    StartMachine m_start;
    std::vector<const MachineViewer*> m_machines;
    ShowcaseCarousel m_carousel;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_viewerLayer = nullptr;
    std::vector<QWidget*> m_slots;
    std::vector<ShowcaseViewerView*> m_viewers;
    QWidget* m_fadeLeft = nullptr;
    QWidget* m_fadeRight = nullptr;
    QWidget* m_factsLayer = nullptr;
    QWidget* m_titleLayer = nullptr;
    std::vector<QWidget*> m_factPanels;
    std::vector<QWidget*> m_titles;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    QWidget* m_bottom = nullptr;
    std::vector<QWidget*> m_dots;
    QPushButton* m_startButton = nullptr;
    QPointer<ui::Navigator> m_navigator;
    int m_lastPhase = 0;
    bool m_rightToLeft = false;
    bool m_builtRightToLeft = false;
    std::vector<ShowcaseEntry> m_entries;
    std::unique_ptr<core::LanguageTexts> m_languageSub;
    QPoint m_factsBase{20, 20};
    QPoint m_titleBase{60, 0};
};

}  // namespace dorvilex::viewer
