#pragma once

#include "app/core/base/ChangeNotifier.h"
#include "app/ui/theme/AppPalette.h"

#include <QString>

#include <optional>

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::ui {

enum class ThemeMode { system, light, dark };

// "system", "light", "dark".
QString themeModeName(ThemeMode mode);
// "none", "forge", "coolant", "blueprint".
QString desktopColorThemeName(DesktopColorTheme theme);
// Exact, case-sensitive names; anything else is none ("Forge" included).
DesktopColorTheme desktopColorThemeFromName(const QString& name);

// The theme choice of the user: mode, whether it follows the system, and the
// desktop colour theme, kept in the preferences "follow_system_theme",
// "app_theme_mode" and "desktop_color_theme". A root provider.
class ThemeProvider : public core::ChangeNotifier {
public:
    // Starts dark without a colour theme; load() reads the stored choice.
    explicit ThemeProvider(core::PreferencesStore& store);

    ThemeMode themeMode() const { return m_mode; }
    bool followSystem() const { return m_followSystem; }
    DesktopColorTheme desktopColorTheme() const { return m_desktopTheme; }

    void load();
    // Same mode: nothing. Otherwise stores "app_theme_mode" and then
    // "follow_system_theme", and notifies.
    void setThemeMode(ThemeMode mode);
    void setDesktopColorTheme(DesktopColorTheme theme);
    // light gives dark; dark and system give light.
    void toggleLightDark();

    // Whether the views run dark; `systemDark` is the platform's scheme,
    // used while the mode follows the system.
    bool isDark(bool systemDark) const;

private:
    core::PreferencesStore& store() const { return m_store; }

    core::PreferencesStore& m_store;
    ThemeMode m_mode = ThemeMode::dark;
    bool m_followSystem = false;
    DesktopColorTheme m_desktopTheme = DesktopColorTheme::none;
};

}  // namespace dorvilex::ui
