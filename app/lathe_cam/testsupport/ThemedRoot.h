#pragma once

// A generator's screen inside a root that provides the theme, light at
// first, as the application's window does; the lightness of its ground.

#include "app/core/base/Scheduler.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "tests/support/TempPreferences.h"

#include <QApplication>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

namespace dorvilex::lathe_cam::test_support {

struct ThemedRoot {
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    ui::ThemeProvider theme{prefs.store()};
    QWidget root;

    // `screen` shown in the root, 900 × 600.
    explicit ThemedRoot(QWidget* screen)
    {
        theme.setThemeMode(ui::ThemeMode::light);
        ui::ProviderScope::provide(&root, &theme);
        auto* layout = new QVBoxLayout(&root);
        layout->addWidget(screen);
        root.resize(900, 600);
        root.show();
    }

    void switchTo(ui::ThemeMode mode)
    {
        theme.setThemeMode(mode);
        QApplication::processEvents();
    }

    // A point of the widget's ground below its last field.
    static int groundLightness(QWidget* widget)
    {
        const QImage image = widget->grab().toImage();
        return image.pixelColor(image.width() / 4, image.height() - 20).lightness();
    }
};

}  // namespace dorvilex::lathe_cam::test_support
