// The tool editor's and the touch-off panel's pictures as a user reaches
// them: the lathe's page from its simulator route, the side menu's tools
// entry, an empty station, every holder page and every tool of each holder.
// A page without its picture, or with the "no photo" tile, fails.

#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/screens/tests/LatheRouteFixture.h"
#include "app/lathe/tooling_screens/LatheToolEditor.h"
#include "app/lathe/tooling_screens/PageCarousel.h"
#include "app/lathe/tooling_screens/ToolTableScreen.h"
#include "app/lathe/tooling_screens/ToolingPictures.h"
#include "app/lathe/tooling_screens/tests/ToolingSteps.h"
#include "app/lathe/view_sync/HolderCatalog.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

using namespace dorvilex;
using namespace dorvilex::lathe::tooling_screens;

namespace {

// The share of a picture's pixels that something was drawn on.
double drawnShare(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull() || argb.width() == 0 || argb.height() == 0)
        return 0;
    qint64 drawn = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            drawn += qAlpha(argb.pixel(x, y)) > 0 ? 1 : 0;
    return double(drawn) / (double(argb.width()) * argb.height());
}

double drawnShare(const QLabel* label) { return drawnShare(label->pixmap().toImage()); }

using test_support::press;
using test_support::settle;

struct LatheToolPicturesReachFixture : lathe::screens::test_support::LatheRouteFixture {

    void slide(QAbstractButton* arrow) { test_support::slide(clock, arrow); }
    // No label of the widget reads the "no photo" text.
    void expectNoPlaceholder(QWidget* in, const std::string& where)
    {
        const QString noPhoto = core::tr(QStringLiteral("lathe.ts_noPhoto"));
        for (QLabel* l : in->findChildren<QLabel*>())
            EXPECT_FALSE(l->text().contains(noPhoto)) << where;
    }
};

TEST_F(LatheToolPicturesReachFixture, EveryHolderToolAndTouchOffStepShowsItsDrawnPicture)
{
    openLathe(QSize(1280, 900));
    settle();
    press(screen->findChild<QPushButton*>(QStringLiteral("menu_tools")));
    clock.advance(std::chrono::milliseconds(100));
    settle();
    auto* table = screen->findChild<ToolTableScreen*>();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isVisible());
    QWidget* row = table->findChild<QWidget*>(QStringLiteral("toolRow1"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    settle();
    LatheToolEditor* editor = table->editor();
    ASSERT_NE(editor, nullptr);

    std::set<std::string> toolsSeen;
    const int holders = 5;
    for (int holderPage = 0; holderPage < holders; ++holderPage) {
        const std::string where = "holder page " + std::to_string(holderPage);
        const auto tiles = editor->findChildren<QLabel*>(QStringLiteral("holderPicture"));
        ASSERT_EQ(tiles.size(), holders) << where;
        for (QLabel* tile : tiles)
            EXPECT_GT(drawnShare(tile), 0.15) << where;
        expectNoPlaceholder(editor, where);
        auto* mount = editor->findChild<QPushButton*>(QStringLiteral("mountHolder"));
        if (mount->isEnabled())
            press(mount);
        editor = table->editor();
        // Every tool of the mounted holder, each by its own drawing.
        const auto count = editor->model().catalogue().size();
        ASSERT_GT(count, 0u) << where;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string id = editor->model().shownEntry()->id;
            EXPECT_FALSE(toolingPictureSize(toolPictureName(id)).isEmpty()) << id;
            const auto pictures = editor->findChildren<QLabel*>(QStringLiteral("toolPicture"));
            ASSERT_EQ(pictures.size(), static_cast<qsizetype>(count)) << where;
            EXPECT_GT(drawnShare(pictures[static_cast<qsizetype>(i)]), 0.05) << id;
            toolsSeen.insert(id);
            if (i + 1 < count)
                slide(editor->findChild<QPushButton*>(QStringLiteral("toolNext")));
        }
        // The stick-out picture: drawn, and the tool slides out as the slider moves.
        auto* stickOut = editor->findChild<QWidget*>(QStringLiteral("stickOutPicture"));
        ASSERT_NE(stickOut, nullptr) << where;
        ASSERT_TRUE(stickOut->isVisible()) << where;
        ASSERT_GT(stickOut->height(), 40) << where;
        // The whole composition shows: a box 0.5625 of the width, 560 high for 1240 wide.
        EXPECT_NEAR(stickOut->height(), stickOut->width() * 0.5625 * 560.0 / 1240.0, 1.0) << where;
        auto* slider = editor->findChild<QSlider*>(QStringLiteral("stickOutSlider"));
        slider->setValue(0);
        const QImage in = stickOut->grab().toImage();
        slider->setValue(200);
        settle();
        const QImage out = stickOut->grab().toImage();
        EXPECT_NE(in, out) << where;
        if (holderPage + 1 < holders)
            slide(editor->findChild<QPushButton*>(QStringLiteral("holderNext")));
        editor = table->editor();
    }
    // Every row the editor offers was walked through.
    std::set<std::string> offered;
    for (const lathe::HolderCatalogEntry& entry : lathe::builtInHolderCatalog())
        if (!entry.hiddenFromEditor)
            offered.insert(entry.id);
    EXPECT_EQ(toolsSeen, offered);

    // The touch-off panel of a tool: its three steps with their pictures.
    press(editor->findChild<QPushButton*>(QStringLiteral("chooseTool")));
    press(table->editor()->findChild<QPushButton*>(QStringLiteral("editorApply")));
    ASSERT_EQ(table->editor(), nullptr);
    row = table->findChild<QWidget*>(QStringLiteral("toolRow1"));
    press(row->findChild<QToolButton*>(QStringLiteral("touchOff")));
    const auto steps = table->findChildren<QLabel*>(QStringLiteral("touchOffPicture"));
    ASSERT_EQ(steps.size(), 3);
    for (QLabel* step : steps)
        EXPECT_GT(drawnShare(step), 0.15);
}

// The names the pages ask for are all drawn in both themes, each in colours of its own theme.
TEST(ToolingPictureNames, EveryNameIsDrawnInBothThemesAndTheThemesDiffer)
{
    const QStringList& names = toolingPictureNames();
    // Five holders, three stick-out layers, three touch-off steps, one per catalogue row.
    EXPECT_EQ(names.size(), 11 + static_cast<qsizetype>(lathe::builtInHolderCatalog().size()));
    for (const QString& name : names) {
        const QImage light = toolingPicture(name, QSize(200, 130), false).toImage();
        const QImage dark = toolingPicture(name, QSize(200, 130), true).toImage();
        EXPECT_GT(drawnShare(light), 0.03) << name.toStdString();
        EXPECT_NE(light, dark) << name.toStdString();
    }
    EXPECT_TRUE(toolingPicture(QStringLiteral("utensile_NOPE_N.png"), QSize(50, 50), false).isNull());
    EXPECT_TRUE(holderPictureName(lathe::HolderType::vuoto).isEmpty());
}

}  // namespace
