#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/tests/ThemeLooks.h"

#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::ui::testing;

// A dialog opened over a view is a window of its own: it takes the view's
// theme and direction, is modal to its window only and goes when closed.
TEST(ThemedDialog, TakesTheParentsThemeAndDirectionAndGoesWhenClosed)
{
    QTemporaryDir dir;
    core::PreferencesStore store{dir.filePath("prefs.json"), core::defaultScheduler()};
    for (const ThemeLook& look : {kDarkLook, kLightLook}) {
        for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
            SCOPED_TRACE(std::string(look.name) + (direction == Qt::RightToLeft ? " rtl" : " ltr"));
            ThemeHost theme(store, look.mode);
            QWidget window;
            auto* root = new QWidget(&window);
            root->setLayoutDirection(direction);
            theme.attach(root);
            window.resize(400, 300);
            window.show();
            QPointer<QDialog> d
                = ui::newThemedDialog(root, QStringLiteral("Raw stock"), QStringLiteral("rawStock"));
            EXPECT_EQ(d->parentWidget(), root);
            EXPECT_EQ(d->objectName(), QStringLiteral("rawStock"));
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Raw stock"));
            EXPECT_EQ(d->windowModality(), Qt::WindowModal);
            EXPECT_EQ(d->layoutDirection(), direction);
            d->resize(320, 120);
            d->show();
            const QImage ground = rendered(d);
            EXPECT_LE(colorDistance(ground.pixelColor(160, 60), look.page), 6)
                << ground.pixelColor(160, 60).name().toStdString();
            d->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(d.isNull()) << "a closed dialog is deleted";
        }
    }

    // With no view under it, it takes no theme.
    QDialog* bare = ui::newThemedDialog(nullptr, QStringLiteral("t"), QStringLiteral("bare"));
    EXPECT_TRUE(bare->styleSheet().isEmpty());
    EXPECT_TRUE(bare->testAttribute(Qt::WA_DeleteOnClose));
    delete bare;
}
