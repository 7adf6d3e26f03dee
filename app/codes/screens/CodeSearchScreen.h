#pragma once

#include "app/core/base/UiOnly.h"

#include "app/codes/reference/CodeSearch.h"
#include "app/codes/screens/CodeListModel.h"
#include "app/codes/screens/ControlCodesScreen.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLineEdit;
class QListView;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace dorvilex::core {
class PreferencesStore;
class Scheduler;
}  // namespace dorvilex::core
namespace dorvilex::controllers {
class CNCProviderV2;
}

namespace dorvilex::ui {
class Navigator;
}  // namespace dorvilex::ui

namespace dorvilex::codes::screens {

// The global search over brands, catalogue controls and the codes of every
// built-in brand, as a translucent page over whatever is showing. Each
// keystroke searches at once; a result overtaken by a later search is dropped.
class CodeSearchScreen : public QWidget {
    Q_OBJECT
public:
    // `clock` drives the brand screens a hit opens.
    CodeSearchScreen(controllers::CNCProviderV2& provider, reference::GlobalCodeSearch& search,
                     core::PreferencesStore& preferences, core::Scheduler& clock, QWidget* parent = nullptr,
                     CodeScreenEnv env = {});

    QLineEdit* field() const { return m_field; }
    const reference::CodeSearchState& state() const { return m_state; }
    const CodeListModel& model() const { return *m_model; }
    // A tap on the hit of a row.
    void openHit(int hit);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showState();
    void applyPanelTheme(bool dark);
    void close();

    controllers::CNCProviderV2& m_provider;
    reference::GlobalCodeSearch& m_search;
    core::PreferencesStore& m_preferences;
    core::Scheduler& m_clock;
    CodeScreenEnv m_env;
    reference::CodeSearchState m_state;
    QWidget* m_panel = nullptr;
    QLineEdit* m_field = nullptr;
    QToolButton* m_clear = nullptr;
    QStackedWidget* m_area = nullptr;
    QListView* m_list = nullptr;
    CodeListModel* m_model = nullptr;
    QToolButton* m_closeButton = nullptr;
};

// Opens the codes of the provider's selected control (the search and the brand
// controls screen select it first).
void pushControlCodes(ui::Navigator* navigator, controllers::CNCProviderV2& provider,
                      core::PreferencesStore& preferences, std::int64_t controlId,
                      const std::string& controlName, std::optional<Code> initialCode, bool autoLaunch,
                      CodeScreenEnv env = {});

}  // namespace dorvilex::codes::screens
