#include "app/lathe/screens/CamPostDialog.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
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

TEST_F(CamPostDialogFixture, AZeroOrNegativeCutIsRefusedWithTheFieldNamedAndTheDialogStays)
{
    // The keys as they stand, but the refusal names its field.
    services.services().translator = [](const QString& key, const core::TrArgs& args) {
        return core::fillPlaceholders(
            key == QLatin1String("lathe.cad_vPositive") ? QStringLiteral("{field} > 0") : key, args);
    };
    workspace::CamPostDialogInputs in = job(false);
    in.hasInternal = true;
    open(in);
    ASSERT_TRUE(dialog());
    auto* problem = dialog()->findChild<QLabel*>("camPostError");
    ASSERT_TRUE(problem);
    EXPECT_FALSE(problem->isVisible());
    field("passDepth")->setText("0");
    click("generate");
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(dialog());
    EXPECT_TRUE(problem->isVisible());
    EXPECT_EQ(problem->text(), "lathe.cad_passDepth > 0");
    field("passDepth")->setText("1.5");
    field("fBoreFinish")->setText("-0,08");
    click("generate");
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(problem->text(), "lathe.cad_fFinish > 0");
    field("fBoreFinish")->setText("0.08");
    click("generate");
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    EXPECT_DOUBLE_EQ(answers[0]->camOptions.depthOfCut, 1.5);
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
