#pragma once

// Test helpers for views that must read in the application's two themes: a
// host that carries the theme as the application's root does, and checks on
// rendered pixels (a ground, the ink of a text) and on buttons' sizes.

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/PreferencesStore.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace dorvilex::ui::testing {

// The theme's colours as the design gives them, written out here so that a
// check never reads them from the code it checks.
struct ThemeLook {
    const char* name;
    ThemeMode mode;
    QColor page;  // a window's ground
    QColor surface;  // a framed control's ground
    QColor ink;  // text on both
};
inline const ThemeLook kDarkLook{"dark", ThemeMode::dark, QColor(0x07, 0x15, 0x25), QColor(0x0D, 0x21, 0x37),
                                 QColor(0xF1, 0xF5, 0xF9)};
inline const ThemeLook kLightLook{"light", ThemeMode::light, QColor(0xEE, 0xF2, 0xF7),
                                  QColor(0xFF, 0xFF, 0xFF), QColor(0x0D, 0x21, 0x37)};

// Carries the theme on a host view as the application's root does: the
// provider, and the theme put again on every switch. Attached before the host
// is shown; it must outlive the host's views, which subscribe to it.
class ThemeHost {
public:
    ThemeHost(core::PreferencesStore& store, ThemeMode mode) : m_theme(store) { m_theme.setThemeMode(mode); }
    void attach(QWidget* host)
    {
        m_host = host;
        ProviderScope::provide(host, &m_theme);
        apply();
        m_sub = core::Subscription(m_theme, [this] { apply(); });
    }
    void switchTo(ThemeMode mode)
    {
        m_theme.setThemeMode(mode);
        QApplication::processEvents();
    }

private:
    void apply()
    {
        if (m_host)
            applyTheme(m_host, m_theme.isDark(false));
    }

    QPointer<QWidget> m_host;
    ThemeProvider m_theme;
    core::Subscription m_sub;
};

// A shown window as the application shows one: the window carries no theme,
// the root view inside it, of the window's size, carries the theme of `mode`.
struct ThemedWindow {
    ThemedWindow(core::PreferencesStore& store, ThemeMode mode, QSize size) : theme(store, mode)
    {
        theme.attach(root);
        window.resize(size);
        root->resize(size);
        window.show();
    }

    ThemeHost theme;
    QWidget window;
    QWidget* root = new QWidget(&window);
};

inline int colorDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// `what` as it is drawn now, inside the window that shows it.
inline QImage rendered(QWidget* what)
{
    QApplication::processEvents();
    QWidget* window = what->window();
    return window->grab(QRect(what->mapTo(window, QPoint(0, 0)), what->size())).toImage();
}

// The pixel of `image` farthest from `ground`: a text's full ink.
inline QColor farthestFrom(const QImage& image, const QColor& ground)
{
    QColor best = ground;
    int distance = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); colorDistance(c, ground) > distance) {
                distance = colorDistance(c, ground);
                best = c;
            }
    return best;
}

// A text widget drawn on `ground` with `ink`: the ground at its edge, the ink
// in its strokes (antialiasing leaves a little room).
inline void expectReads(QWidget* text, const QColor& ground, const QColor& ink,
                        const QPoint& groundAt = {2, 2})
{
    ASSERT_NE(text, nullptr);
    const QImage image = rendered(text);
    EXPECT_LE(colorDistance(image.pixelColor(groundAt), ground), 6)
        << text->objectName().toStdString() << " ground " << image.pixelColor(groundAt).name().toStdString()
        << " wanted " << ground.name().toStdString();
    const QColor found = farthestFrom(image, ground);
    EXPECT_LE(colorDistance(found, ink), 60)
        << text->objectName().toStdString() << " ink " << found.name().toStdString() << " wanted "
        << ink.name().toStdString();
}

// A button's text is never cut: its size hint leaves room around the text,
// and the layout gives it at least that.
inline void expectTextFits(QAbstractButton* button, int extra = 0)
{
    ASSERT_NE(button, nullptr);
    const int text = button->fontMetrics().horizontalAdvance(button->text());
    const std::string name = button->objectName().toStdString();
    EXPECT_GE(button->sizeHint().width(), text + 16 + extra) << name;
    EXPECT_GE(button->width(), button->sizeHint().width()) << name;
}

}  // namespace dorvilex::ui::testing
