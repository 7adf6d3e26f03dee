#include "app/milling_cam/flow_screens/CamGenerateDialog.h"

#include "tests/support/TestServices.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace dorvilex::milling_cam::screens {
namespace {

struct CamGenerateDialogFixture : ::testing::Test {
    dorvilex::testing::TestServices services;
    QWidget host;
    std::vector<std::optional<CamGenerateResult>> answers;

    static CamDialogRequest request(double height, double cut)
    {
        CamModelInputs in;
        in.millToolName = "T1";
        in.documentName = "Pezzo-0042";
        in.tools = {{"Fresa D10", 10, 1, CamToolKind::endMill}, {"Maschio M6", 6, 2, CamToolKind::tap}};
        in.millDiameter = 10;
        in.stock = {100, 60, height, 10};
        in.cutDepth = cut;
        in.plate = PlateExtents{10, 90, 0, 50};
        CamDialogRequest r;
        r.model = buildCamGenerateModel(in);
        r.target = camPostTargetFor("FANUC", "0i-MF", cnc::EngineDialect::fanuc);
        r.operationCount = 2;
        r.tools = in.tools;
        return r;
    }
    void open(const CamDialogRequest& r)
    {
        host.resize(900, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        showCamGenerateDialog(&host, services, r, [this](std::optional<CamGenerateResult> a) {
            answers.push_back(std::move(a));
        });
        QApplication::processEvents();
    }
    QDialog* dialog() const { return host.findChild<QDialog*>("camGenerateDialog"); }
    QLineEdit* field(const char* id) const { return dialog()->findChild<QLineEdit*>(id); }
    bool shown(const char* name) const
    {
        QWidget* w = dialog()->findChild<QWidget*>(name);
        return w && w->isVisible();
    }
    void click(const char* name)
    {
        dialog()->findChild<QPushButton*>(name)->click();
        QApplication::processEvents();
    }
};

TEST_F(CamGenerateDialogFixture, TheProposalFillsTheFieldsAndItsWarningsShow)
{
    // A 20 mm cut in a 20 mm plate: raised out of the jaws.
    open(request(20, 20));
    ASSERT_TRUE(dialog());
    EXPECT_EQ(field("programNumber")->text(), "0042");
    EXPECT_EQ(field("width")->text(), "80");
    EXPECT_EQ(field("depth")->text(), "50");
    EXPECT_EQ(field("height")->text(), "23");
    EXPECT_EQ(field("grip")->text(), "2");
    EXPECT_EQ(field("millTool")->text(), "T1");
    EXPECT_TRUE(shown("camWarnOffOrigin"));
    EXPECT_TRUE(shown("camWarnRaised"));
    EXPECT_FALSE(shown("camWarnGripLowered"));
    EXPECT_FALSE(shown("camMazakNote"));
    EXPECT_FALSE(field("tapTool")->isVisible()) << "the toolpath does not tap";
    click("cancel");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);
}

TEST_F(CamGenerateDialogFixture, ATypedNumberHeldByATapIsAskedAboutBeforeTheAnswer)
{
    open(request(20, 5));
    field("millTool")->setText("t2");
    field("width")->setText("12,5");
    click("generate");
    EXPECT_TRUE(answers.empty()) << "asked first";
    ASSERT_TRUE(shown("camToolConflict"));
    EXPECT_FALSE(dialog()->findChild<QPushButton*>("generate")->isEnabled());
    click("camConflictUseFree");
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->millTool, "T3");
    EXPECT_FALSE(answers[0]->replaceHeldTool);
    EXPECT_DOUBLE_EQ(answers[0]->stockSizeX, 12.5);
    EXPECT_EQ(answers[0]->programNumber, "0042");
}

TEST_F(CamGenerateDialogFixture, ReplacingTheHeldToolIsTheUsersChoice)
{
    open(request(20, 5));
    field("millTool")->setText("T2");
    click("generate");
    click("camConflictReplace");
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->millTool, "T2");
    EXPECT_TRUE(answers[0]->replaceHeldTool);
}

TEST_F(CamGenerateDialogFixture, AFoundCutterAnswersAtOnce)
{
    open(request(20, 5));
    field("programNumber")->setText("7");
    click("generate");
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->programNumber, "0007");
    EXPECT_EQ(answers[0]->millTool, "T1");
}

}  // namespace
}  // namespace dorvilex::milling_cam::screens
