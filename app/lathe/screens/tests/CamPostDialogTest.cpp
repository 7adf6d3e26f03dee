#include "app/lathe/screens/CamPostDialog.h"

#include "tests/support/TestServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace dorvilex::lathe::screens {
namespace {

struct CamPostDialogFixture : ::testing::Test {
    testing::TestServices services;
    QWidget host;
    std::vector<std::optional<workspace::CamPostSettings>> answers;

    void open(workspace::CamPostDialogInputs in)
    {
        host.resize(900, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        showCamPostDialog(&host, services, in, [this](std::optional<workspace::CamPostSettings> s) {
            answers.push_back(std::move(s));
        });
        QApplication::processEvents();
    }
    QDialog* dialog() const { return host.findChild<QDialog*>("camPostDialog"); }
    QLineEdit* field(const char* id) const { return dialog()->findChild<QLineEdit*>(id); }
    void click(const char* name)
    {
        dialog()->findChild<QPushButton*>(name)->click();
        QApplication::processEvents();
    }
};

workspace::CamPostDialogInputs job(bool channel2)
{
    workspace::CamPostDialogInputs in;
    in.maxDiameter = 40.5;
    in.rawLength = 80;
    in.hasChannel2 = channel2;
    in.bore2 = 10;
    return in;
}

TEST_F(CamPostDialogFixture, WithoutASecondChannelItsChoiceIsOffAndHidden)
{
    open(job(false));
    ASSERT_TRUE(dialog());
    auto* ch2 = dialog()->findChild<QCheckBox*>("channel2");
    EXPECT_FALSE(ch2->isEnabled());
    EXPECT_FALSE(ch2->isChecked());
    EXPECT_FALSE(field("bore2")->isVisible());
    EXPECT_FALSE(field("subPickupZ")->isVisible());
    EXPECT_FALSE(field("tBoreRough")->isVisible());  // no inner profile in the job
    EXPECT_EQ(field("rawD")->text(), "40.50");
    field("programNumber")->setText("12");
    field("fRough")->setText("0,3");
    field("tRough")->setText("1.0");
    click("generate");
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->programName, "O0012");
    EXPECT_DOUBLE_EQ(answers[0]->camOptions.roughFeed, 0.3);
    EXPECT_EQ(answers[0]->camOptions.roughTool, 1);
    EXPECT_FALSE(answers[0]->channel2Enabled);
    EXPECT_EQ(answers[0]->bore2, 0.0);
    // Hidden sections are read all the same.
    EXPECT_EQ(answers[0]->internal.roughTool, 11);
    EXPECT_FALSE(dialog());
}

TEST_F(CamPostDialogFixture, UntickingTheSecondChannelHidesItsFields)
{
    open(job(true));
    auto* ch2 = dialog()->findChild<QCheckBox*>("channel2");
    EXPECT_TRUE(ch2->isChecked());
    EXPECT_TRUE(field("bore2")->isVisible());
    EXPECT_TRUE(field("subPickupZ")->isVisible());
    ch2->click();
    EXPECT_FALSE(field("bore2")->isVisible());
    click("generate");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]->channel2Enabled);
    EXPECT_EQ(answers[0]->bore2, 0.0);
}

TEST_F(CamPostDialogFixture, CancelAnswersNothingOnce)
{
    open(job(true));
    click("cancel");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);
}

}  // namespace
}  // namespace dorvilex::lathe::screens
