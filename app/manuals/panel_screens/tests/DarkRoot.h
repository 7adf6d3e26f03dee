#pragma once

// A window's root in the dark theme, as the application's window provides
// it, with a column for the page under test.
#include "app/core/base/PreferencesStore.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"

#include <QVBoxLayout>
#include <QWidget>

namespace dorvilex::manuals {

struct DarkRoot {
    ui::ThemeProvider theme;
    QWidget root;
    QVBoxLayout* column;

    explicit DarkRoot(core::PreferencesStore& prefs) : theme(prefs)
    {
        theme.setThemeMode(ui::ThemeMode::dark);
        ui::ProviderScope::provide(&root, &theme);
        column = new QVBoxLayout(&root);
    }
};

}  // namespace dorvilex::manuals
