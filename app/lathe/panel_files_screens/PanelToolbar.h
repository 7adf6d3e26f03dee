#pragma once

#include "app/core/base/UiOnly.h"

#include <QWidget>

#include <array>
#include <functional>

#include "app/shell/theme/AppPalette.h"

class QPushButton;

namespace dorvilex::lathe::panel {

// The panel's row of seven keys: save, import, export, CNC keyboard, 3D
// view, program view (lit while the panel shows it) and zero return. The
// keys are always enabled, of equal width, 3 px apart; each plays the click
// sound before its action.
class PanelToolbar : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> save;
        std::function<void()> importMenu;
        std::function<void()> exportDialog;
        std::function<void()> openKeyboard;
        std::function<void()> show3d;
        std::function<void()> toggleProgramView;
        std::function<void()> zeroReturn;
        std::function<void()> clickSound;
    };
    enum Key { save, import, export_, keyboard, view3d, viewProg, zeroRet };

    PanelToolbar(const shell::AppPalette& palette, Actions actions, QWidget* parent = nullptr);

    void setProgramView(bool on);
    bool programView() const { return m_programView; }
    QPushButton* key(Key k) const { return m_keys[static_cast<std::size_t>(k)]; }
    void retranslate();

private:
    void restyle();

    shell::AppPalette m_palette;
    Actions m_actions;
    std::array<QPushButton*, 7> m_keys{};
    bool m_programView = false;
};

}  // namespace dorvilex::lathe::panel
