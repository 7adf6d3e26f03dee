#include "app/manuals/examples_screens/ExamplesGalleryDialog.h"

#include "app/core/base/Folders.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/viewer/server/AssetBundle.h"
#include "tests/support/SourcePaths.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace dorvilex::manuals {
namespace {

TEST(ExamplesGallery, ListsTheMachinesThreeFilesAndReturnsThePickedOne)
{
    ExamplesGalleryDialog dialog(ExampleMachine::mill);
    QStringList rows;
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->objectName().startsWith("example_"))
            rows << b->objectName();
    EXPECT_EQ(rows, (QStringList{"example_piastra_forata", "example_tasca_con_isola",
                                 "example_scalino_spianatura"}));
    EXPECT_TRUE(dialog.findChild<QPushButton*>("example_tasca_con_isola")->findChildren<QLabel*>().size()
                >= 3);
    dialog.findChild<QPushButton*>("example_tasca_con_isola")->click();
    ASSERT_TRUE(dialog.picked());
    EXPECT_STREQ(dialog.picked()->id, "tasca_con_isola");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    ExamplesGalleryDialog closed(ExampleMachine::printer);
    closed.findChild<QPushButton*>("examplesClose")->click();
    EXPECT_FALSE(closed.picked());
    EXPECT_EQ(closed.result(), QDialog::Rejected);
}

// The gallery is a window of its own: over a dark view its ground is dark
// too, under the light texts it draws, and light over a light one.
TEST(ExamplesGallery, ItsGroundFollowsTheThemeOfTheViewItOpensOver)
{
    QTemporaryDir dir;
    core::PreferencesStore prefs{dir.path() + "/p.json", core::defaultScheduler()};
    for (const bool dark : {true, false}) {
        ui::ThemeProvider theme{prefs};
        theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
        QWidget view;
        ui::ProviderScope::provide(&view, &theme);
        ExamplesGalleryDialog gallery(ExampleMachine::lathe, &view);
        gallery.resize(520, 520);
        const QImage shot = gallery.grab().toImage();
        const int ground = qGray(shot.pixel(4, shot.height() / 2));
        if (dark)
            EXPECT_LT(ground, 60);
        else
            EXPECT_GT(ground, 200);
    }
}

// The row picked in the modal gallery, as a user's click once it is up.
void clickWhenShown(const char* row)
{
    QTimer::singleShot(0, [row] {
        auto* gallery = qobject_cast<ExamplesGalleryDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(gallery, nullptr);
        gallery->findChild<QPushButton*>(QString::fromLatin1("example_") + row)->click();
    });
}

// The lathe's way: the picked STEP part lands in the Documents folder and that
// file goes to the lathe's STEP import, as if the user had chosen it; a copy the
// user edited stays theirs; a part that cannot be copied says so and imports nothing.
TEST(ExamplesGallery, TheLatheImportsThePickedPartFromItsCopy)
{
    QTemporaryDir home;
    core::ScopedFolders folders{core::Folders::under(home.path())};
    const viewer::AssetBundle assets{dorvilex::testing::sourceAssets(), QString()};
    QWidget host;
    QStringList imported;
    QStringList messages;
    const auto importStep = [&](const QString& path) { imported << path; };
    const auto notify = [&](const QString& m) { messages << m; };

    clickWhenShown("boccola_gole_seeger");
    openLatheExampleParts(&host, assets, importStep, notify);
    const QString copy = home.path() + "/Documents/Dorvilex/Esempi/Tornio/boccola_gole_seeger.step";
    EXPECT_EQ(imported, QStringList{copy});
    EXPECT_TRUE(messages.isEmpty());
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("ISO-10303-21"));
    file.close();

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("edited");
    file.close();
    clickWhenShown("boccola_gole_seeger");
    openLatheExampleParts(&host, assets, importStep, notify);
    EXPECT_EQ(imported, (QStringList{copy, copy}));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "edited");
    file.close();

    const viewer::AssetBundle none(home.path() + "/none", QString());
    clickWhenShown("albero_sede_cuscinetto");
    openLatheExampleParts(&host, none, importStep, notify);
    EXPECT_EQ(imported.size(), 2);
    EXPECT_EQ(messages, QStringList{"manual.examples_copyFailed"});

    QTimer::singleShot(0, [] {
        if (auto* gallery = qobject_cast<ExamplesGalleryDialog*>(QApplication::activeModalWidget()))
            gallery->findChild<QPushButton*>("examplesClose")->click();
    });
    openLatheExampleParts(&host, assets, importStep, notify);
    EXPECT_EQ(imported.size(), 2);
    EXPECT_EQ(messages.size(), 1);
}

}  // namespace
}  // namespace dorvilex::manuals
