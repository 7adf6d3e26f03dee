// The workholding panel's diagram tab and options pictures through the real
// panel on the real machine model.

#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/setup_screens/WorkholdingSetupPanel.h"
#include "app/ui/framework/Assets.h"
#include "tests/support/SourcePaths.h"

#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace dorvilex::lathe::setup_screens {
namespace {

// The asset root is shared by the whole process. It is remembered while the fixture is built,
// before SetUp() changes it, and put back in TearDown(), so a test may point it elsewhere without
// affecting later ones.
struct PanelTabs : ::testing::Test {
    core::ScopedLogSink quiet{[](std::string_view) {}};
    core::ManualScheduler clock;
    LatheState state{clock};
    QString previousRoot = ui::assetRoot();

    void SetUp() override { ui::setAssetRoot(dorvilex::testing::sourceAssets()); }
    void TearDown() override { ui::setAssetRoot(previousRoot); }

    std::unique_ptr<WorkholdingSetupPanel> open()
    {
        auto p = std::make_unique<WorkholdingSetupPanel>(state, WorkholdingSetupPanel::Hooks{});
        p->resize(420, 900);
        p->show();
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(p.get()));
        return p;
    }

    static QPushButton* button(QWidget& w, const char* name)
    {
        auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }

    // How many pixels of the widget differ from its top-left corner.
    static int drawnPixels(QWidget* w)
    {
        const QImage image = w->grab().toImage();
        const QColor ground = image.pixelColor(0, 0);
        int n = 0;
        // Looks at every second pixel in both directions, about a quarter of them, so a count of
        // 500 stands for some 2000 pixels of the picture.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                n += image.pixelColor(x, y) != ground;
        return n;
    }
};

TEST_F(PanelTabs, TheDiagramTabMarksAChannelOnlyWhileASubSpindleIsChosen)
{
    auto p = open();
    auto* top = p->findChild<QTabWidget*>(QStringLiteral("setupTopCard"));
    ASSERT_TRUE(top);
    // QTabWidget hides the pages that are not in front, so the diagram page has to be current
    // before isVisibleTo() can tell whether the toggle itself is hidden.
    top->setCurrentIndex(1);
    QWidget* toggle = p->findChild<QWidget*>(QStringLiteral("graphicChannel"));
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->isVisibleTo(p.get())) << "no sub-spindle, no channel to choose";

    p->showTab(WorkholdingSetupPanel::optionsTab);
    button(*p, "tailstockChoice2")->click();
    EXPECT_TRUE(toggle->isVisibleTo(p.get()));
    // These pointers are used again after the tailstock has changed twice, so the test relies on
    // the channel buttons being kept and only hidden.
    QPushButton* ch1 = button(*p, "graphicChannel0");
    QPushButton* ch2 = button(*p, "graphicChannel1");
    EXPECT_TRUE(ch1->isChecked());
    EXPECT_FALSE(ch2->isChecked());
    const QString legend = p->legend();

    QTest::mouseClick(ch2, Qt::LeftButton);
    EXPECT_TRUE(p->draft().graphicTabChannel2);
    EXPECT_TRUE(ch2->isChecked());
    EXPECT_FALSE(ch1->isChecked());
    QTest::mouseClick(ch2, Qt::LeftButton);
    EXPECT_TRUE(ch2->isChecked()) << "a second tap keeps the channel";
    EXPECT_EQ(p->legend(), legend) << "the legend stays the main spindle's";

    // Another tailstock choice takes every tab back to channel 1.
    button(*p, "tailstockChoice1")->click();
    EXPECT_FALSE(p->draft().graphicTabChannel2);
    EXPECT_FALSE(toggle->isVisibleTo(p.get()));
    // Coming back to the sub-spindle must not bring back the channel 2 chosen earlier.
    button(*p, "tailstockChoice2")->click();
    EXPECT_TRUE(ch1->isChecked());
    EXPECT_FALSE(ch2->isChecked());
}

TEST_F(PanelTabs, EachOptionShowsItsOwnPictureAndAMissingOneLeavesTheSpaceEmpty)
{
    auto p = open();
    p->showTab(WorkholdingSetupPanel::optionsTab);
    std::vector<QImage> shown;
    for (const char* choice : {"tailstockChoice0", "tailstockChoice1", "tailstockChoice2"}) {
        button(*p, choice)->click();
        // Looked up again after each click, so the test does not depend on the picture widget
        // outliving a change of option.
        QWidget* picture = p->findChild<QWidget*>(QStringLiteral("optionPicture"));
        ASSERT_TRUE(picture) << choice;
        EXPECT_EQ(picture->height(), 200);
        EXPECT_GT(drawnPixels(picture), 500) << choice;
        shown.push_back(picture->grab().toImage());
    }
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);

    QTemporaryDir empty;
    // An empty directory as asset root makes the next picture impossible to find.
    ui::setAssetRoot(empty.path());
    button(*p, "tailstockChoice1")->click();
    QWidget* picture = p->findChild<QWidget*>(QStringLiteral("optionPicture"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->height(), 200) << "the place stays";
    // Every sampled pixel equals the corner, so neither a placeholder nor the previous picture is
    // left behind.
    EXPECT_EQ(drawnPixels(picture), 0);
    EXPECT_NE(p->findChild<QWidget*>(QStringLiteral("tailstockStroke")), nullptr) << "the panel goes on";
}

}  // namespace
}  // namespace dorvilex::lathe::setup_screens
