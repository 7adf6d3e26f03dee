/*
 * Checks the examples tab against example files, written into a temporary assets folder or taken
 * from the sources. A test puts its files in place, opens the tab on a navigator, then reads the
 * cards' labels and emits clicked() on their buttons. Loads end up in a list on the fixture,
 * copies on the application's clipboard.
 */
#include "app/projects/cloud_screens/ExamplesTab.h"

#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/theme/ThemeProvider.h"
#include "tests/support/InkContrast.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace dorvilex;
using namespace dorvilex::projects;

namespace {

class ExamplesTabTest : public ::testing::Test {
protected:
    ExamplesTabTest()
    {
        nav.resize(600, 700);
        nav.push(new QWidget, QStringLiteral("home"));
        overlay = new ui::RootOverlay(&nav, core::defaultScheduler());
        nav.show();
    }
    // The path is relative to the assets folder, and missing folders are made on the way. The file
    // is closed when f goes out of scope, so the bytes are on disk before a tab is opened.
    void put(const QString& relative, const QByteArray& bytes)
    {
        const QDir root(assets.path());
        root.mkpath(QFileInfo(root.filePath(relative)).path());
        QFile f(root.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Files have to be put in place before this call: the tests read programs() right after it,
    // without waiting.
    ExamplesTab* open(const QString& kind, cnc::EngineDialect dialect, const QString& root)
    {
        auto* tab = new ExamplesTab(kind, dialect, root, [this](const QString& text, const QString& path) {
            loads.push_back({text, path});
        });
        nav.push(tab, QStringLiteral("examples"));
        return tab;
    }

    QTemporaryDir assets;
    // Before the navigator: the views it holds follow the theme until they go.
    dorvilex::testing::TestServices ts;
    // Takes its preferences from ts, so it has to be declared after it.
    ui::ThemeProvider theme{ts.services().preferences};
    ui::Navigator nav{QStringLiteral("test")};
    ui::RootOverlay* overlay = nullptr;
    std::vector<std::pair<QString, QString>> loads;
};

TEST_F(ExamplesTabTest, CardsPreviewCopyAndLoadTheirProgram)
{
    put(QStringLiteral("gcode_examples/mill_fanuc/a_face.nc"),
        "O2001 (FACE)\nG54\nG0 X0\nG1 Z-1\nX50\nY50\nM30\n");
    put(QStringLiteral("gcode_examples/mill_fanuc/b_short.nc"), "O2002\n(Short)\nG0 X0\nM30\n");
    put(QStringLiteral("gcode_examples/mill_fanuc/c_empty.nc"), "");
    auto* tab = open(QStringLiteral("milling"), cnc::EngineDialect::fanuc, assets.path());
    ASSERT_EQ(tab->programs().size(), 3u);

    const QList<QLabel*> previews = tab->findChildren<QLabel*>(QStringLiteral("examplePreview"));
    ASSERT_EQ(previews.size(), 3);
    // Seven lines are cut to five and the dots; the four-line program below is shown whole,
    // without its last line break.
    EXPECT_EQ(previews[0]->text(), QStringLiteral("O2001 (FACE)\nG54\nG0 X0\nG1 Z-1\nX50\n..."));
    EXPECT_EQ(previews[1]->text(), QStringLiteral("O2002\n(Short)\nG0 X0\nM30"));
    // One description for three cards: (FACE) stands on the number's line and joins the title,
    // (Short) has a line of its own, and the empty file has no header.
    EXPECT_EQ(tab->findChildren<QLabel*>(QStringLiteral("exampleDescription")).size(), 1);

    EXPECT_TRUE(tab->loadButton(0)->isEnabled());
    EXPECT_FALSE(tab->loadButton(2)->isEnabled());
    emit tab->loadButton(1)->clicked();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].first, QStringLiteral("O2002\n(Short)\nG0 X0\nM30\n"));
    // The path is the asset key with its assets/ prefix, not the place in the temporary folder.
    EXPECT_EQ(loads[0].second, QStringLiteral("assets/gcode_examples/mill_fanuc/b_short.nc"));

    emit tab->copyButton(0)->clicked();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("O2001 (FACE)\nG54\nG0 X0\nG1 Z-1\nX50\nY50\nM30\n"));
    auto* toast = ui::TopToastEntry::current();
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->message().contains(QStringLiteral("examples_copied")));
}

// As the application turns for Arabic: the load button keeps its icon and
// label together in its middle, not the label at the far edge.
TEST_F(ExamplesTabTest, RightToLeftTheLoadButtonKeepsItsLabelInTheMiddle)
{
    ui::setAssetRoot(dorvilex::testing::sourceAssets());
    // Styled as in the application, under the theme.
    ui::ProviderScope::provide(&nav, &theme);
    put(QStringLiteral("gcode_examples/mill_fanuc/a_face.nc"), "O2001 (FACE)\nG54\nG0 X0\nM30\n");
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        // Set before the tab is made, so the whole tab is laid out in this direction.
        QApplication::setLayoutDirection(direction);
        auto* tab = open(QStringLiteral("milling"), cnc::EngineDialect::fanuc, assets.path());
        ASSERT_TRUE(dorvilex::testing::waitUntil([tab] { return tab->isVisible(); }));
        QApplication::processEvents();
        const QImage image = tab->loadButton(0)->grab().toImage();
        const auto [left, right] = dorvilex::testing::buttonInkColumns(image);
        ASSERT_LT(left, right) << direction;
        // Compares the blank columns on both sides of the ink. In an image 200 wide, ink from 60
        // to 137 leaves 60 and 62, a difference of 2; a label pushed out to 190 would leave 60 and
        // 9, a difference of 51.
        EXPECT_LE(std::abs(left - (image.width() - 1 - right)), 12)
            << direction << ": ink from " << left << " to " << right << " of " << image.width();
        nav.pop();
    }
    // The direction belongs to the whole application and would carry over into later tests.
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(ExamplesTabTest, NoExamplesOfTheDialectShowsTheEmptyText)
{
    put(QStringLiteral("gcode_examples/mill_fanuc/a.nc"), "O1\n");
    // The one file lies in the Fanuc folder, which the PAL dialect does not search.
    auto* tab = open(QStringLiteral("milling"), cnc::EngineDialect::pal, assets.path());
    EXPECT_TRUE(tab->programs().empty());
    EXPECT_TRUE(tab->findChild<QLabel*>(QStringLiteral("examplesNone")));
    EXPECT_FALSE(tab->loadButton(0));
}

TEST_F(ExamplesTabTest, TheShippedLatheExamplesAllLoad)
{
    auto* tab = open(QStringLiteral("lathe"), cnc::EngineDialect::fanuc, dorvilex::testing::sourceAssets());
    ASSERT_GE(tab->programs().size(), 10u);
    // A button is disabled for a program without text, so this finds a shipped example that is
    // empty or cannot be read.
    for (int i = 0; i < int(tab->programs().size()); ++i)
        EXPECT_TRUE(tab->loadButton(i)->isEnabled())
            << tab->programs()[std::size_t(i)].assetPath.toStdString();
}

}  // namespace
