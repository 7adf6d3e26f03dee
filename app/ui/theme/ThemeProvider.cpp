/*
 * Keeps the theme choice in memory, mirrors it to the preferences and tells listeners about
 * changes. load() turns the stored names into enum values, and the setters turn them back through
 * the same name tables. Preference errors are logged and not passed on, so the choice in memory is
 * what the views follow.
 */
#include "app/ui/theme/ThemeProvider.h"

#include "app/core/base/EnumTable.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"

#include <exception>

namespace dorvilex::ui {

namespace {

constexpr core::EnumName<ThemeMode> kThemeModeNames[]
    = {{ThemeMode::system, "system"}, {ThemeMode::light, "light"}, {ThemeMode::dark, "dark"}};
// Stops the build when the table and the enum no longer share one order; a new mode needs its row
// at the matching place.
static_assert(core::rowsInEnumOrder(kThemeModeNames, &core::EnumName<ThemeMode>::value));

constexpr core::EnumName<DesktopColorTheme> kDesktopThemeNames[]
    = {{DesktopColorTheme::none, "none"},
       {DesktopColorTheme::forge, "forge"},
       {DesktopColorTheme::coolant, "coolant"},
       {DesktopColorTheme::blueprint, "blueprint"}};
static_assert(core::rowsInEnumOrder(kDesktopThemeNames, &core::EnumName<DesktopColorTheme>::value));

}  // namespace

QString themeModeName(ThemeMode mode)
{
    return QString::fromLatin1(core::nameIn(kThemeModeNames, mode, ThemeMode::dark));
}

QString desktopColorThemeName(DesktopColorTheme theme)
{
    return QString::fromLatin1(core::nameIn(kDesktopThemeNames, theme, DesktopColorTheme::none));
}

DesktopColorTheme desktopColorThemeFromName(const QString& name)
{
    return core::valueNamed(kDesktopThemeNames, name).value_or(DesktopColorTheme::none);
}

// Keeps a reference only, so the store must outlive the provider.
ThemeProvider::ThemeProvider(core::PreferencesStore& store) : m_store(store) {}

// Reads everything into locals before touching a member. An exception while reading therefore
// leaves the previous choice whole and notifies nobody.
void ThemeProvider::load()
{
    try {
        auto& prefs = store();
        ThemeMode mode = ThemeMode::dark;
        // The follow flag outranks the stored mode: with it set, "app_theme_mode" is not even
        // read.
        if (prefs.getBool(QStringLiteral("follow_system_theme")).value_or(false)) {
            mode = ThemeMode::system;
        } else {
            const QString stored
                = prefs.getString(QStringLiteral("app_theme_mode")).value_or(QStringLiteral("dark"));
            // An absent value has already become "dark", while any unknown text, such as "Dark",
            // ends as system.
            mode = stored == QLatin1String("light")  ? ThemeMode::light
                   : stored == QLatin1String("dark") ? ThemeMode::dark
                                                     : ThemeMode::system;
        }
        const DesktopColorTheme theme = desktopColorThemeFromName(
            prefs.getString(QStringLiteral("desktop_color_theme")).value_or(QStringLiteral("none")));
        m_mode = mode;
        // Derived from the mode, not from the stored flag, so a stored "system" also counts as
        // following.
        m_followSystem = mode == ThemeMode::system;
        m_desktopTheme = theme;
        notifyListeners();
    } catch (const std::exception& e) {
        core::debugLog(std::string("Errore caricamento tema: ") + e.what());
    }
}

void ThemeProvider::setThemeMode(ThemeMode mode)
{
    if (mode == m_mode)
        return;
    // Changed before saving, so the new mode holds for this run even when the store throws.
    m_mode = mode;
    m_followSystem = mode == ThemeMode::system;
    try {
        store().setString(QStringLiteral("app_theme_mode"), themeModeName(mode));
        store().setBool(QStringLiteral("follow_system_theme"), m_followSystem);
    } catch (const std::exception& e) {
        core::debugLog(std::string("Errore salvataggio tema: ") + e.what());
    }
    // Outside the try block: listeners hear of the change even after a failed save.
    notifyListeners();
}

void ThemeProvider::setDesktopColorTheme(DesktopColorTheme theme)
{
    // An unchanged theme is neither stored nor announced.
    if (theme == m_desktopTheme)
        return;
    m_desktopTheme = theme;
    try {
        store().setString(QStringLiteral("desktop_color_theme"), desktopColorThemeName(theme));
    } catch (const std::exception& e) {
        core::debugLog(std::string("Errore salvataggio tema desktop: ") + e.what());
    }
    notifyListeners();
}

void ThemeProvider::toggleLightDark()
{
    // Going through setThemeMode also ends following the system, and stores and announces the
    // result.
    setThemeMode(m_mode == ThemeMode::light ? ThemeMode::dark : ThemeMode::light);
}

bool ThemeProvider::isDark(bool systemDark) const
{
    switch (m_mode) {
    case ThemeMode::light:
        return false;
    case ThemeMode::dark:
        return true;
    case ThemeMode::system:
        break;
    }
    return systemDark;
}

}  // namespace dorvilex::ui
