// The drawing's generate form: what each field hands the generator, the
// sections that follow the channel, the bore and the switch, the depths,
// feeds and speeds it refuses, and the post's warnings on the sheet.
#include "app/lathe_cad/screens/LatheCadEditor.h"
#include "app/lathe_cad/screens/tests/EditorDialogs.h"

#include "app/ui/framework/Assets.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"

#include "app/core/i18n/LocalizationProvider.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace dorvilex::lathe_cad {
namespace {

// Takes the request and answers with a fixed program and warnings.
struct RecordingPort final : LatheCamPort {
    std::vector<LatheCamRequest> requests;
    std::vector<std::string> warnings;
    Outcome generate(const LatheCamRequest& request) override
    {
        requests.push_back(request);
        Outcome out;
        out.program = "%\nO0001\nM30\n%\n";
        out.warnings = warnings;
        return out;
    }
};

struct GenerateDialogTest : ::testing::Test {
    testing::TestServices services;
    std::shared_ptr<RecordingPort> port = std::make_shared<RecordingPort>();
    std::unique_ptr<LatheCadEditor> editor;

    void SetUp() override
    {
        ui::setAssetRoot(dorvilex::testing::sourceRoot() + "/assets");
        // The keys as they stand, but the refusal names its field.
        services.services().translator = [](const QString& key, const core::TrArgs& args) {
            QString text = key;
            if (key == QLatin1String("lathe.cad_vPositive"))
                text = QStringLiteral("{field} > 0");
            else if (key == QLatin1String("lathe.cad_arcAcrossAxis"))
                text = QStringLiteral("{name} crosses the axis");
            return core::fillPlaceholders(text, args);
        };
        LatheCadEditorArgs args;
        args.postProcessor = port;
        editor = std::make_unique<LatheCadEditor>(services, std::move(args));
        new ui::RootOverlay(editor.get(), services.clock);
        editor->resize(1280, 720);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        QApplication::processEvents();
        editor->runCommand("sample");
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
    }
    static QDialog* shown(const char* name) { return testing::shownDialog(name); }
    QDialog* open()
    {
        editor->runCommand("generate");
        QApplication::processEvents();
        return shown("generateDialog");
    }
    static QLineEdit* field(QDialog* d, const char* name)
    {
        return d->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    static void press(QDialog* d)
    {
        d->findChild<QPushButton*>(QStringLiteral("generate"))->click();
        QApplication::processEvents();
    }
};

TEST_F(GenerateDialogTest, TheFirstTextsAndCommasReachTheGenerator)
{
    QDialog* d = open();
    ASSERT_TRUE(d);
    // The sample's thread brings its tool and speed; no bore, no bore section.
    EXPECT_FALSE(field(d, "tDrill"));
    EXPECT_TRUE(field(d, "sThreading"));
    EXPECT_TRUE(field(d, "subPickupZ")->isHidden());
    field(d, "fRough")->setText("0,3");
    field(d, "sRough")->setText("2,5");  // no whole number: the default
    field(d, "tThreading")->setText("6");
    press(d);
    ASSERT_EQ(port->requests.size(), 1u);
    const LatheCamRequest& r = port->requests[0];
    EXPECT_EQ(r.programNumber, "0001");
    EXPECT_EQ(r.channel, 1);
    EXPECT_DOUBLE_EQ(r.passDepth, 2.0);
    EXPECT_DOUBLE_EQ(r.roughFeed, 0.3);
    EXPECT_DOUBLE_EQ(r.finishFeed, 0.10);
    EXPECT_DOUBLE_EQ(r.roughSpeed, 200);
    EXPECT_DOUBLE_EQ(r.finishSpeed, 250);
    EXPECT_EQ(r.roughTool, 1);
    EXPECT_EQ(r.finishTool, 2);
    EXPECT_EQ(r.threadingTool, 6);
    EXPECT_DOUBLE_EQ(r.threadingSpeed, 600);
    EXPECT_FALSE(r.internalTurning);
    EXPECT_TRUE(shown("programSheet"));
    EXPECT_FALSE(shown("programSheet")->findChild<QLabel*>(QStringLiteral("postWarnings")));
}

TEST_F(GenerateDialogTest, ADepthFeedOrSpeedOfZeroOrLessIsRefusedWithTheFieldNamed)
{
    editor->drawing().boreDiameter = 12.0;
    const struct {
        const char* name;
        const char* text;
        bool internal;
        const char* label;
    } cases[] = {
        {"passDepth", "0", false, "lathe.cad_passDepth"},
        {"passDepth", "-1,5", false, "lathe.cad_passDepth"},
        {"fRough", "0", false, "lathe.cad_fRough"},
        {"fFinish", "-0.1", false, "lathe.cad_fFinish"},
        {"sRough", "0", false, "lathe.cad_sRough"},
        {"sFinish", "-250", false, "lathe.cad_sFinish"},
        {"fDrill", "0", false, "lathe.cad_fDrill"},
        {"fBoring", "0.0", false, "lathe.cad_fBoring"},
        {"sBoring", "0", false, "lathe.cad_sBoring"},
        {"sThreading", "-600", false, "S (RPM, G97)"},
        {"internalPassDepth", "0", true, "lathe.cad_internalPassDepth"},
        {"fBoreRough", "-0.15", true, "lathe.cad_fRough"},
        {"sBoreFinish", "0", true, "lathe.cad_sFinish"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.text);
        QDialog* d = open();
        ASSERT_TRUE(d);
        if (c.internal)
            d->findChild<QCheckBox*>(QStringLiteral("internalSwitch"))->setChecked(true);
        ASSERT_TRUE(field(d, c.name));
        field(d, c.name)->setText(QString::fromLatin1(c.text));
        press(d);
        EXPECT_TRUE(d->isVisible());
        auto* problem = d->findChild<QLabel*>(QStringLiteral("generateError"));
        EXPECT_FALSE(problem->isHidden());
        EXPECT_EQ(problem->text(), QString::fromUtf8(c.label) + QStringLiteral(" > 0"));
        EXPECT_TRUE(port->requests.empty());
        d->reject();
        QApplication::processEvents();
    }
    // A refused internal field counts only while its section is on.
    QPointer<QDialog> d = open();
    ASSERT_TRUE(d);
    field(d, "sBoreFinish")->setText("0");
    press(d);
    EXPECT_TRUE(!d || !d->isVisible());
    ASSERT_EQ(port->requests.size(), 1u);
    EXPECT_FALSE(port->requests[0].internalTurning);
}

TEST_F(GenerateDialogTest, TheBoreSectionsFollowTheBoreAndTheSwitch)
{
    editor->drawing().boreDiameter = 12.0;
    QDialog* d = open();
    ASSERT_TRUE(d);
    auto* internal = d->findChild<QCheckBox*>(QStringLiteral("internalSwitch"));
    ASSERT_TRUE(internal);
    EXPECT_FALSE(field(d, "tDrill")->isHidden());
    EXPECT_TRUE(field(d, "tBoreRough")->isHidden());
    internal->setChecked(true);
    EXPECT_FALSE(field(d, "tBoreRough")->isHidden());
    EXPECT_FALSE(field(d, "internalPassDepth")->isHidden());
    d->findChild<QRadioButton*>()->parentWidget()->findChildren<QRadioButton*>().last()->setChecked(true);
    EXPECT_FALSE(field(d, "subPickupZ")->isHidden());  // the second channel's pickup
    field(d, "tDrill")->setText("14");
    field(d, "fBoring")->setText("0,12");
    field(d, "sBoring")->setText("180");
    field(d, "tBoreFinish")->setText("9");
    field(d, "internalPassDepth")->setText("0.75");
    press(d);
    ASSERT_EQ(port->requests.size(), 1u);
    const LatheCamRequest& r = port->requests[0];
    EXPECT_EQ(r.channel, 2);
    EXPECT_EQ(r.drillTool, 14);
    EXPECT_DOUBLE_EQ(r.boringFeed, 0.12);
    EXPECT_DOUBLE_EQ(r.boringSpeed, 180);
    EXPECT_TRUE(r.internalTurning);
    EXPECT_EQ(r.boreFinishTool, 9);
    EXPECT_DOUBLE_EQ(r.internalPassDepth, 0.75);
}

TEST_F(GenerateDialogTest, ThePostsWarningsStandOnTheProgramSheet)
{
    port->warnings = {"thread 1/2-12 UNC: the standard's pitch is used, not the one given"};
    QDialog* d = open();
    ASSERT_TRUE(d);
    press(d);
    QDialog* sheet = shown("programSheet");
    ASSERT_TRUE(sheet);
    auto* note = sheet->findChild<QLabel*>(QStringLiteral("postWarnings"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->text().contains(
        QStringLiteral("• thread 1/2-12 UNC: the standard's pitch is used, not the one given")));
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("⚠ lathe.cad_postWarnings")));
}

// An arc through the spindle axis cannot be turned: generating is refused
// with the arc named, instead of a profile with a gap where it stood.
TEST_F(GenerateDialogTest, AnArcAcrossTheAxisIsNamedAndNothingIsGenerated)
{
    LatheDrawing& d = editor->drawing();
    // A half circle from Ø10 to Ø−10 about the axis point at Z70, past the
    // sample's end.
    CadElement arc;
    arc.type = ElementType::arc;
    arc.mc = {{0, 70}, {10, 70}, {-10, 70}};
    arc.arcClockwise = true;
    arc.arcRadius = 5;
    d.reproject(arc);
    d.addElement(arc);
    d.profile.layers.back().name = "Sfera";
    EXPECT_FALSE(open());
    EXPECT_TRUE(port->requests.empty());
    auto* notice = ui::TopToastEntry::current();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->message(), QStringLiteral("Sfera crosses the axis"));

    // Taken away, the sample generates again.
    d.elements.pop_back();
    d.rebuildLayers();
    QDialog* form = open();
    ASSERT_TRUE(form);
    press(form);
    EXPECT_EQ(port->requests.size(), 1u);
}

}  // namespace
}  // namespace dorvilex::lathe_cad
