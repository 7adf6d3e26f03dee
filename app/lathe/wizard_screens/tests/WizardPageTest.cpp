// The wizard's frame and its dialogs as a user meets them.

#include "app/core/crash/CrashReporting.h"
#include "app/lathe/wizard_screens/SetupWizardPage.h"
#include "app/lathe/wizard_screens/tests/WizardSteps.h"
#include "app/lathe_cad/screens/LatheCadCanvasWidget.h"
#include "app/projects/library/ProjectManager.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "tests/support/FileBytes.h"
#include "tests/support/InkContrast.h"
#include "tests/support/NavigatorHost.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

using namespace dorvilex;
using namespace dorvilex::lathe_wizard;

namespace {

struct WizardPage : ::testing::Test, test_support::WizardSteps {
    WizardPage() : WizardSteps(clock) {}

    dorvilex::testing::TempHome home;
    core::ManualScheduler clock;
    core::PreferencesStore store{home.root() + QStringLiteral("/prefs.json"), clock};
    core::CrashReporting reporter{clock};
    core::Services services = withTexts(dorvilex::testing::servicesOver(clock, store, reporter));
    // Before the navigator: a wizard still open when it goes answers nothing into it.
    std::vector<std::optional<QString>> answers;
    ui::Navigator nav{QStringLiteral("root")};
    SetupWizardPage* wizard = nullptr;

    static core::Services withTexts(core::Services s)
    {
        s.translator = [](const QString& key, const core::TrArgs& args) {
            const std::map<QString, QString> texts = {
                {QStringLiteral("lathe.wizard_stepProgress"), QStringLiteral("Step {current} of {total}")},
                {QStringLiteral("lathe.wizard_valueDialogRange"), QStringLiteral("{min}-{max} {unit}")},
                {QStringLiteral("lathe.wizard_profileElementsExtracted"), QStringLiteral("{count} elements")},
                {QStringLiteral("lathe.wizard_machineInfoTradizionale"),
                 QStringLiteral("تُثبَّت القطعة في فكوك الظرف؛ ونقطة Z0 على وجه القطعة.")},
            };
            const auto it = texts.find(key);
            return core::fillPlaceholders(it == texts.end() ? key : it->second, args);
        };
        return s;
    }

    void SetUp() override
    {
        new ui::RootOverlay(&nav, clock);
        auto* codes = new QWidget;
        nav.push(codes, QStringLiteral("/control-codes"));
        nav.resize(900, 1000);
        nav.show();
        openSetupWizard(codes, services, QStringLiteral("0i-TF"), QStringLiteral("FANUC"),
                        [this](std::optional<QString> c) { answers.push_back(std::move(c)); });
        pump();
        wizard = dynamic_cast<SetupWizardPage*>(nav.findChild<QWidget*>(QStringLiteral("setupWizard")));
        ASSERT_TRUE(wizard);
    }

    QDialog* dialog(const char* name) { return find<QDialog>(wizard, name); }
    static QString toast() { return dorvilex::testing::shownToast(); }
    // The dialog of that name that a click on `button` opens.
    QDialog* opens(const char* button, const char* name)
    {
        click(wizard, button);
        return dialog(name);
    }
    // `text` typed into the value dialog, then its confirm button.
    void enterValue(QDialog* d, const QString& text)
    {
        d->findChild<QLineEdit*>(QStringLiteral("valueField"))->setText(text);
        click(d, "valueConfirm");
    }

    // The wizard opened again from the codes screen with what `env` gives
    // it, in place of the one the fixture opened; false when it did not open.
    bool reopenWith(SetupWizardEnv env)
    {
        wizard->leave();
        pump();
        openSetupWizard(
            nav.topPage(), services, QStringLiteral("0i-TF"), QStringLiteral("FANUC"),
            [this](std::optional<QString> c) { answers.push_back(std::move(c)); }, std::move(env));
        pump();
        wizard = dynamic_cast<SetupWizardPage*>(nav.topPage());
        return wizard != nullptr;
    }

    // A file of the user's, in the test's home; its path.
    QString homeFile(const char* name, const QByteArray& bytes)
    {
        const QString path = home.root() + QLatin1Char('/') + QString::fromLatin1(name);
        EXPECT_TRUE(dorvilex::testing::writeFileBytes(path, bytes)) << name;
        return path;
    }

    void goToStep(int step)
    {
        while (wizard->state().currentStep < step)
            click(wizard, "wizardNext");
    }
};

TEST_F(WizardPage, ProgressAndNavigationFollowTheStep)
{
    EXPECT_FALSE(find(wizard, "wizardBack"));
    EXPECT_EQ(find<QLabel>(wizard, "wizardProgress")->text(), QStringLiteral("Step 1 of 8"));
    goToStep(4);
    EXPECT_EQ(find<QLabel>(wizard, "wizardProgress")->text(), QStringLiteral("Step 5 of 8"));
    const char* states[] = {"done", "done", "done", "done", "current", "todo", "todo", "todo"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(
            wizard->findChild<QFrame*>(QStringLiteral("progressBar%1").arg(i))->property("state").toString(),
            QString::fromLatin1(states[i]));
    ASSERT_TRUE(find(wizard, "wizardBack"));
    click(wizard, "wizardBack");
    EXPECT_EQ(wizard->state().currentStep, 3);
    goToStep(7);
    EXPECT_TRUE(find(wizard, "wizardNext")->text().contains(QStringLiteral("lathe.wizard_navBtnFinish")));
}

// Right to left the arrows point the way the pages go, and a note's
// sentence keeps its own direction whatever sign leads it.
TEST_F(WizardPage, RightToLeftArrowsAndNotesRunTheArabicWay)
{
    const auto info = [this] { return find<QLabel>(wizard, "machineInfo"); };
    ASSERT_TRUE(info());
    EXPECT_TRUE(info()->text().isRightToLeft()) << "an Arabic note is a right-to-left paragraph";
    EXPECT_EQ(find(wizard, "wizardLeave")->text(), QStringLiteral("←"));
    nav.setLayoutDirection(Qt::RightToLeft);
    pump();
    EXPECT_EQ(find(wizard, "wizardLeave")->text(), QStringLiteral("→"));
    EXPECT_TRUE(info()->text().isRightToLeft());
    goToStep(5);
    QDialog* d = opens("profileManual", "manualProfileDialog");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->layoutDirection(), Qt::RightToLeft) << "the dialog runs as its wizard";
    click(d, "manualAdd");
    click(d, "manualCreate");
    ASSERT_TRUE(find(wizard, "profileClear"));
    EXPECT_TRUE(find(wizard, "profileClear")->text().startsWith(QStringLiteral("→ ")));
}

TEST_F(WizardPage, LockedChoicesExplainThemselvesAndChangeNothing)
{
    QDialog* notice = opens("machineFantinaMobile", "wizardNotice");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("noticeText"))->text(),
              QStringLiteral("lathe.wz_swissLocked"));
    EXPECT_EQ(wizard->state().machineType, WizardMachineType::mandrinoTornio);
    click(notice, "noticeOk");
    click(wizard, "axisCount6");
    ASSERT_TRUE(dialog("wizardNotice"));
    EXPECT_EQ(wizard->state().axisCount, 2);
}

TEST_F(WizardPage, TheValueDialogClampsWhatIsTyped)
{
    goToStep(4);
    QDialog* d = opens("diameterChip", "wizardValueDialog");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("valueRange"))->text(), QStringLiteral("4.0-500.0 mm"));
    auto* field = d->findChild<QLineEdit*>(QStringLiteral("valueField"));
    EXPECT_EQ(field->text(), QStringLiteral("50.0"));
    field->setText(QStringLiteral("800"));
    click(d, "valueConfirm");
    EXPECT_DOUBLE_EQ(wizard->state().rawDiameter, 500.0);
    EXPECT_EQ(find(wizard, "diameterChip")->text(), QStringLiteral("500.0 mm  ✎"));
    // The tube's bore follows a bar made thinner.
    click(wizard, "rawTube");
    EXPECT_DOUBLE_EQ(wizard->state().rawInnerDiameter, 20.0);
    d = opens("innerChip", "wizardValueDialog");
    ASSERT_TRUE(d);
    enterValue(d, QStringLiteral("300"));
    d = opens("diameterChip", "wizardValueDialog");
    enterValue(d, QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(wizard->state().rawInnerDiameter, 98.0);
}

TEST_F(WizardPage, FinishWithoutAProfileSaysSoAndOffersTheSources)
{
    goToStep(7);
    QDialog* ask = opens("wizardNext", "wizardConfirm");
    ASSERT_TRUE(ask);
    EXPECT_TRUE(answers.empty());
    click(ask, "confirmCancel");
    EXPECT_EQ(wizard->state().currentStep, 5);
    EXPECT_TRUE(find(wizard, "profileDxf"));
    goToStep(7);
    click(wizard, "wizardNext");
    click(dialog("wizardConfirm"), "confirmYes");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0]);
}

// A profile the post cannot write (an arc with no centre) stops Finish
// with the post's words; the stock checks stop it with their own.
TEST_F(WizardPage, FinishShowsWhatStopsItAndAnswersNothing)
{
    cad::ContourSegment arc;
    arc.type = cad::ContourSegmentType::arc;
    arc.startX = 20;
    arc.endX = 30;
    arc.endZ = -5;
    wizard->state().setManualProfile({arc});
    goToStep(7);
    click(wizard, "wizardNext");
    EXPECT_EQ(toast(), QStringLiteral("lathe.wz_postFailed"));
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(wizard->state().currentStep, 7) << "the wizard stays open";
    wizard->state().clearProfile();
    wizard->state().setProgramFromEditor("G0 X20 Z2\nM30");
    wizard->state().rawLength = 15.0;
    click(wizard, "wizardNext");
    EXPECT_EQ(toast(), QStringLiteral("lathe.wz_gripLongerThanBar"));
    EXPECT_TRUE(answers.empty());
}

// A sliding headstock on a PAL control: Finish says in the user's language
// that PAL has no bar feed, answers nothing and keeps the wizard open; on
// the chuck lathe the same part goes through.
TEST_F(WizardPage, ASlidingHeadstockOnAControlWithoutBarFeedIsRefusedAtFinish)
{
    wizard->leave();
    pump();
    openSetupWizard(nav.topPage(), services, QStringLiteral("CNC-DREHMASCHINE"), QStringLiteral("PAL"),
                    [this](std::optional<QString> c) { answers.push_back(std::move(c)); });
    pump();
    wizard = dynamic_cast<SetupWizardPage*>(nav.topPage());
    ASSERT_TRUE(wizard);
    answers.clear();  // the first wizard's, left unanswered
    cad::ContourSegment step;
    step.startX = 30;
    step.endX = 30;
    step.endZ = -20;
    wizard->state().setManualProfile({step});
    wizard->state().setMachineType(WizardMachineType::fantinaMobile);
    goToStep(7);
    click(wizard, "wizardNext");
    EXPECT_EQ(toast(), QStringLiteral("lathe.wz_noBarFeed"));
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(wizard->state().currentStep, 7) << "the wizard stays open";
    EXPECT_FALSE(wizard->state().channel1Program);
    wizard->state().setMachineType(WizardMachineType::mandrinoTornio);
    click(wizard, "wizardNext");
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    EXPECT_TRUE(answers[0]->contains(QStringLiteral("G81 D")));
}

// The program the wizard proposes is the next one free in the library of
// the machine it is opened for; another machine's programs do not count.
TEST_F(WizardPage, TheProgramNameIsTheNextFreeOneOfThatMachinesLibrary)
{
    const auto folderOf = [this](const char* brand, const char* control) {
        projects::ProjectManager library(services, QString(), QString());
        library.setControl(QString::fromLatin1(brand), QString::fromLatin1(control));
        return library.programsDirectory();
    };
    const auto store = [](const QString& folder, const char* name) {
        ASSERT_TRUE(dorvilex::testing::writeFileBytes(
            folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".json"), "{}"));
    };
    EXPECT_EQ(nextLatheProgramName(services, QStringLiteral("FANUC"), QStringLiteral("0i-TF")),
              QStringLiteral("O0001"));
    const QString fanuc = folderOf("FANUC", "0i-TF");
    store(fanuc, "O0001");
    store(fanuc, "O0002");
    store(fanuc, "O0004");
    store(folderOf("SIEMENS", "828D"), "O0003");
    EXPECT_EQ(nextLatheProgramName(services, QStringLiteral("FANUC"), QStringLiteral("0i-TF")),
              QStringLiteral("O0003"));
    EXPECT_EQ(nextLatheProgramName(services, QStringLiteral("SIEMENS"), QStringLiteral("828D")),
              QStringLiteral("O0001"));

    // Opened with that name, the wizard starts its program with it.
    SetupWizardEnv env;
    env.nextProgramName
        = [this] { return nextLatheProgramName(services, QStringLiteral("FANUC"), QStringLiteral("0i-TF")); };
    auto* codes = new QWidget;
    nav.push(codes, QStringLiteral("/control-codes-2"));
    pump();
    openSetupWizard(
        codes, services, QStringLiteral("0i-TF"), QStringLiteral("FANUC"), [](std::optional<QString>) {},
        env);
    pump();
    auto* second = dynamic_cast<SetupWizardPage*>(nav.topPage());
    ASSERT_TRUE(second);
    ASSERT_NE(second, wizard);
    EXPECT_EQ(second->state().programNumber, "O0003");
}

TEST_F(WizardPage, TheHandWrittenProgramIsTheOneTheLatheGets)
{
    goToStep(5);
    QDialog* editor = opens("profileGCode", "programEditorDialog");
    ASSERT_TRUE(editor);
    auto* text = editor->findChild<QPlainTextEdit*>(QStringLiteral("programText"));
    EXPECT_TRUE(text->toPlainText().startsWith(QStringLiteral("O0001 (PROGRAMMA TORNIO)\n")));
    text->setPlainText(QStringLiteral("  \n\n"));
    click(editor, "programSave");
    EXPECT_TRUE(dialog("programEditorDialog")) << "nothing to save: the editor stays";
    text->setPlainText(QStringLiteral("\nO0002\nG0 X20 Z2\nM30\n\n"));
    click(editor, "programSave");
    EXPECT_FALSE(dialog("programEditorDialog"));
    EXPECT_TRUE(
        find<QLabel>(wizard, "profileBanner")->text().endsWith(QStringLiteral("ⓘ\u2069  1 elements")));
    goToStep(7);
    click(wizard, "wizardNext");
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    const auto config = LatheWizardConfig::fromJson(nlohmann::json::parse(answers[0]->toStdString()));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->generatedGCode, std::optional<std::string>("O0002\nG0 X20 Z2\nM30"));
}

TEST_F(WizardPage, TypedPointsBecomeTheProfileAndDeleteAsks)
{
    goToStep(5);
    QDialog* d = opens("profileManual", "manualProfileDialog");
    ASSERT_TRUE(d);
    EXPECT_EQ(find<QLineEdit>(d, "fieldX")->text(), QStringLiteral("50.00"));
    click(d, "manualCreate");
    EXPECT_TRUE(dialog("manualProfileDialog")) << "one point makes no profile";
    click(d, "manualAdd");
    click(d, "manualCreate");
    EXPECT_FALSE(dialog("manualProfileDialog"));
    ASSERT_EQ(wizard->state().profileSegments.size(), 1u);
    EXPECT_DOUBLE_EQ(wizard->state().profileSegments[0].endZ, 10.0);
    QDialog* ask = opens("profileDelete", "wizardConfirm");
    ASSERT_TRUE(ask);
    click(ask, "confirmCancel");
    EXPECT_TRUE(wizard->state().hasProfile());
    click(wizard, "profileDelete");
    click(dialog("wizardConfirm"), "confirmYes");
    EXPECT_FALSE(wizard->state().hasProfile());
    EXPECT_TRUE(find(wizard, "profileManual"));
}

// The drawing source opens the lathe editor on the wizard's axes: their
// names and directions label the drawing, not a fixed +X and +Z.
TEST_F(WizardPage, TheDrawingEditorShowsTheWizardsAxes)
{
    wizard->state().axes
        = {{"X1", "radiale", false}, {"C1", "rotazione_mandrino", true}, {"Z1", "longitudinale", false}};
    goToStep(5);
    click(wizard, "profileDraw");
    auto* editor = dynamic_cast<lathe_cad::LatheCadEditor*>(nav.topPage());
    ASSERT_TRUE(editor);
    const lathe_cad::CanvasScene scene = editor->canvas().scene();
    EXPECT_EQ(scene.radialAxisName, "X1");
    EXPECT_FALSE(scene.radialAxisPositive);
    EXPECT_EQ(scene.longitudinalAxisName, "Z1");
    EXPECT_FALSE(scene.longitudinalAxisPositive);
}

TEST_F(WizardPage, EveryToolTypeInTheTurretMenuSaysWhatItIsFor)
{
    goToStep(7);
    auto* tile = find<QWidget>(wizard, "slot1");
    ASSERT_TRUE(tile);
    auto* menu = find<QComboBox>(tile, "slotType");
    ASSERT_TRUE(menu);
    const char* types[] = {
        "turning",           "profiling", "boring",  "internalBoring", "grooving",      "threadingExternal",
        "threadingInternal", "drilling",  "milling", "torusMilling",   "threadMilling", "neutral"};
    ASSERT_EQ(menu->count(), 13) << "no tool, then the twelve types";
    EXPECT_TRUE(menu->itemData(0, Qt::ToolTipRole).toString().isEmpty()) << "no tool: nothing to explain";
    QStyleOptionViewItem option;
    option.initFrom(menu->view());
    const int oneLine = menu->itemDelegate()->sizeHint(option, menu->model()->index(0, 0)).height();
    for (int i = 0; i < 12; ++i) {
        const QString key = QStringLiteral("lathe.toolType_%1").arg(QLatin1String(types[i]));
        EXPECT_EQ(menu->itemText(i + 1), key);
        EXPECT_EQ(menu->itemData(i + 1, Qt::ToolTipRole).toString(), key + QStringLiteral("_desc"));
        // The description's line under the name makes the entry taller.
        EXPECT_GT(menu->itemDelegate()->sizeHint(option, menu->model()->index(i + 1, 0)).height(), oneLine)
            << types[i];
    }
}

TEST_F(WizardPage, AFileThatIsNoDxfIsRefusedPlainly)
{
    goToStep(5);
    wizard->importDxfFile(home.root() + QStringLiteral("/shaft.dxf.txt"));
    pump();
    EXPECT_EQ(toast(), QStringLiteral("lathe.wizard_dxfWrongExtension"));
    wizard->importDxfFile(home.root() + QStringLiteral("/missing.dxf"));
    pump();
    EXPECT_EQ(toast(), QStringLiteral("lathe.wizard_dxfImportError"));
    EXPECT_FALSE(wizard->state().hasProfile());
}

// A drawing of texts and circles only is read, shown and counted, but it
// gives no profile: the step says so, in orange, and shows no green banner.
TEST_F(WizardPage, ADrawingWithoutCurvesSaysItGivesNoProfile)
{
    const QString path = homeFile("notes.dxf", "0\nSECTION\n2\nENTITIES\n"
                                               "0\nTEXT\n8\n0\n10\n1\n20\n1\n40\n2.5\n1\nSHAFT\n"
                                               "0\nCIRCLE\n8\n0\n10\n5\n20\n5\n40\n2\n"
                                               "0\nENDSEC\n0\nEOF\n");
    goToStep(5);
    wizard->importDxfFile(path);
    waitFor([&] { return wizard->state().dxfProfile.has_value(); });
    ASSERT_TRUE(wizard->state().dxfProfile);
    EXPECT_EQ(wizard->state().dxfProfile->entityCount, 2u);
    EXPECT_FALSE(wizard->state().hasProfile());
    EXPECT_EQ(toast(), QStringLiteral("lathe.wz_dxfNoProfile"));
    EXPECT_TRUE(find<QWidget>(wizard, "dxfPreview")) << "the drawing is shown";
    EXPECT_FALSE(find<QLabel>(wizard, "profileBanner"));
    EXPECT_TRUE(find<QLabel>(wizard, "noProfileBanner"));
}

// A drawing of one horizontal line has a box of no height: the preview
// scales it by its width alone, end to end inside the 20 px margins, and
// draws it again the same from its kept strokes after a rebuild.
TEST_F(WizardPage, AFlatDrawingIsPreviewedByItsWidth)
{
    const QString path = homeFile("flat.dxf", "0\nSECTION\n2\nENTITIES\n"
                                              "0\nLINE\n8\nPROFILE\n10\n0\n20\n10\n11\n-40\n21\n10\n"
                                              "0\nENDSEC\n0\nEOF\n");
    goToStep(5);
    wizard->importDxfFile(path);
    waitFor([&] { return wizard->state().hasProfile(); });
    ASSERT_TRUE(wizard->state().hasProfile());
    const auto inkedColumns = [this] {
        auto* preview = find<QWidget>(wizard, "dxfPreview");
        EXPECT_TRUE(preview);
        if (!preview)
            return std::pair{-1, -1};
        const QImage shot = preview->grab().toImage();
        int first = -1, last = -1;
        const int y = shot.height() / 2;
        // Ink is what stands out from the box's own ground beside it.
        const int ground = qGray(shot.pixel(10, 10));
        // Inside the box's frame.
        for (int x = 4; x < shot.width() - 4; ++x)
            for (int dy = -2; dy <= 2; ++dy)
                if (std::abs(qGray(shot.pixel(x, y + dy)) - ground) > 40) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
        EXPECT_NEAR(last - first, shot.width() - 40, 3);
        return std::pair{first, last};
    };
    const auto once = inkedColumns();
    EXPECT_NEAR(once.first, 20, 2);
    click(wizard, "wizardNext");
    click(wizard, "wizardBack");
    EXPECT_EQ(inkedColumns(), once);
}

TEST_F(WizardPage, TheDxfImportShowsItsProgressAndCancelLeavesTheStepUsable)
{
    const QString path = homeFile("shaft.dxf", "0\nSECTION\n2\nENTITIES\n"
                                               "0\nLINE\n8\nPROFILE\n10\n0\n20\n0\n11\n0\n21\n13\n"
                                               "0\nLINE\n8\nPROFILE\n10\n0\n20\n13\n11\n-20\n21\n13\n"
                                               "0\nENDSEC\n0\nEOF\n");
    goToStep(5);
    EXPECT_FALSE(find<QWidget>(wizard, "dxfProgress"));
    // The clock has not moved: the job runs, the page has not heard back.
    wizard->importDxfFile(path);
    auto* progress = find<QWidget>(wizard, "dxfProgress");
    ASSERT_TRUE(progress) << "the bar shows while the drawing is read";
    auto* cancel = find(progress, "dxfCancel");
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->text(), QStringLiteral("common.cancel"));
    cancel->click();
    EXPECT_FALSE(find<QWidget>(wizard, "dxfProgress"));
    QThread::msleep(200);
    for (int i = 0; i < 5; ++i)
        pump();
    EXPECT_FALSE(wizard->state().hasProfile()) << "a cancelled import hands nothing back";
    EXPECT_FALSE(wizard->state().dxfProfile);
    EXPECT_EQ(wizard->state().currentStep, 5);
    EXPECT_TRUE(find<QLabel>(wizard, "noProfileBanner"));
    ASSERT_TRUE(find(wizard, "profileDxf")) << "the sources are still offered";

    // The step takes the next pick as if nothing had happened.
    wizard->importDxfFile(path);
    EXPECT_TRUE(find<QWidget>(wizard, "dxfProgress"));
    waitFor([&] { return wizard->state().hasProfile(); });
    ASSERT_TRUE(wizard->state().hasProfile());
    EXPECT_EQ(wizard->state().profileSegments.size(), 2u);
    EXPECT_FALSE(find<QWidget>(wizard, "dxfProgress"));
    EXPECT_EQ(toast(), QStringLiteral("lathe.wizard_dxfImportedSuccess"));

    // Leaving the step while a drawing is read drops it.
    click(wizard, "profileClear");
    wizard->importDxfFile(path);
    click(wizard, "wizardBack");
    EXPECT_FALSE(find<QWidget>(wizard, "dxfProgress"));
    click(wizard, "wizardNext");
    QThread::msleep(200);
    for (int i = 0; i < 5; ++i)
        pump();
    EXPECT_FALSE(wizard->state().hasProfile());
}

}  // namespace

namespace {

TEST_F(WizardPage, APhotoIsCopiedAnalysedOffTheUiThreadAndGivesNoProfile)
{
    // A white sheet with a dark horizontal band: one strong line.
    const QString picked = home.root() + QStringLiteral("/drawing.png");
    QImage image(240, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 58; y <= 61; ++y)
        for (int x = 0; x < 240; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(image.save(picked));
    SetupWizardEnv env;
    env.pickImage = [&](QWidget*, const QString&) { return std::optional<QString>(picked); };
    ASSERT_TRUE(reopenWith(env));
    goToStep(5);
    click(wizard, "profileGallery");
    EXPECT_TRUE(wizard->state().isAnalyzingImage);
    EXPECT_TRUE(find<QLabel>(wizard, "analysingBanner"));
    waitFor([&] { return !wizard->state().isAnalyzingImage; });
    ASSERT_FALSE(wizard->state().isAnalyzingImage);
    ASSERT_TRUE(wizard->state().imageAnalysis);
    EXPECT_GE(wizard->state().imageAnalysis->linesDetected, 1);
    EXPECT_TRUE(wizard->state().profileSegments.empty());
    ASSERT_TRUE(wizard->state().drawingImagePath);
    // The job keeps its own copy, never the picked file's path.
    EXPECT_NE(QString::fromStdString(*wizard->state().drawingImagePath), picked);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(*wizard->state().drawingImagePath)));
    EXPECT_EQ(wizard->state().profileStatus(), ProfileStatus::analysed);
    EXPECT_EQ(toast(), QStringLiteral("lathe.wz_photoLines"));
    // The step pictures the photo in place of the source cards: the sheet's
    // white with the band's black across its middle.
    EXPECT_FALSE(find(wizard, "profileGallery"));
    auto* preview = find<QLabel>(wizard, "profilePreview");
    ASSERT_TRUE(preview);
    const QImage shown = preview->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.width(), 2 * shown.height()) << "shown whole, at the photo's proportions";
    EXPECT_GT(qGray(shown.pixel(shown.width() / 2, shown.height() / 6)), 200);
    EXPECT_LT(qGray(shown.pixel(shown.width() / 2, shown.height() / 2)), 60);
}

// A drawing edited and saved again keeps its picture's path: the step
// shows the new picture, not the one it had decoded before.
TEST_F(WizardPage, ADrawingSavedAgainShowsItsNewPicture)
{
    const QString picture = home.root() + QStringLiteral("/drawing_preview.png");
    const auto paint = [&picture](QColor colour) {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(picture));
    };
    SetupWizardEnv env;
    env.openEditor = [&picture](QWidget*, lathe_cad::LatheCadEditorArgs,
                                std::function<void(std::optional<lathe_cad::LatheRecoveryRecord>)> done) {
        lathe_cad::LatheRecoveryRecord record;
        record.imagePath = picture.toStdString();
        cad::ContourSegment s;
        s.endX = 30;
        record.segments = {s};
        done(record);
    };
    ASSERT_TRUE(reopenWith(env));
    goToStep(5);
    const auto shownGrey = [this] {
        auto* preview = find<QLabel>(wizard, "profilePreview");
        EXPECT_TRUE(preview);
        const QImage shown = preview ? preview->pixmap().toImage() : QImage();
        EXPECT_FALSE(shown.isNull());
        return shown.isNull() ? -1 : qGray(shown.pixel(shown.width() / 2, shown.height() / 2));
    };
    paint(Qt::white);
    click(wizard, "profileDraw");
    EXPECT_GT(shownGrey(), 200);
    paint(Qt::black);
    click(wizard, "profileEdit");
    EXPECT_LT(shownGrey(), 50);
}

// A photo past the pixel cap is refused from its file's header, in the
// user's words, before anything is decoded or copied; a photo picked while
// another is analysed takes the step over, and the older answer is dropped.
TEST_F(WizardPage, PhotosAreSizedFromTheirHeaderAndOnlyTheLastOneAnswers)
{
    QString picked;
    SetupWizardEnv env;
    env.pickImage = [&](QWidget*, const QString&) { return std::optional<QString>(picked); };
    ASSERT_TRUE(reopenWith(env));
    goToStep(5);

    // 8000 × 6000 at one bit a pixel: 6 MB here, 192 MB once decoded.
    picked = home.root() + QStringLiteral("/huge.png");
    QImage huge(8000, 6000, QImage::Format_Mono);
    huge.fill(1);
    ASSERT_TRUE(huge.save(picked));
    huge = QImage();
    click(wizard, "profileGallery");
    EXPECT_EQ(toast(), QStringLiteral("lathe.wz_photoTooLarge"));
    EXPECT_FALSE(wizard->state().isAnalyzingImage);
    EXPECT_FALSE(wizard->state().drawingImagePath);
    EXPECT_FALSE(QDir(services.folders.documents + QStringLiteral("/wizard_images")).exists()
                 && !QDir(services.folders.documents + QStringLiteral("/wizard_images"))
                         .entryList(QDir::Files)
                         .isEmpty())
        << "nothing copied";
    EXPECT_TRUE(find(wizard, "profileGallery")) << "the sources stay offered";

    // A black sheet (no line at all), then at once, by Back, a white one
    // with a band.
    const QString black = home.root() + QStringLiteral("/black.png");
    const QString band = home.root() + QStringLiteral("/band.png");
    QImage image(1600, 1200, QImage::Format_RGB32);
    image.fill(Qt::black);
    ASSERT_TRUE(image.save(black));
    image.fill(Qt::white);
    for (int y = 580; y <= 620; ++y)
        for (int x = 0; x < 1600; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(image.save(band));
    picked = black;
    click(wizard, "profileGallery");
    click(wizard, "profileClear");
    picked = band;
    click(wizard, "profileGallery");
    const std::string second = *wizard->state().drawingImagePath;
    // The black sheet's answer comes first; it neither ends the banner nor
    // lands on the banded sheet.
    waitFor([&] { return !wizard->state().isAnalyzingImage; });
    ASSERT_FALSE(wizard->state().isAnalyzingImage);
    EXPECT_EQ(*wizard->state().drawingImagePath, second);
    ASSERT_TRUE(wizard->state().imageAnalysis);
    EXPECT_GE(wizard->state().imageAnalysis->linesDetected, 1)
        << "the band's line, not the black sheet's none";
    EXPECT_EQ(toast(), QStringLiteral("lathe.wz_photoLines"));

    // The picture is decoded once: every later rebuild of the steps shows it
    // without reading the file again.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(second)));
    click(wizard, "wizardNext");
    click(wizard, "wizardBack");
    auto* preview = find<QLabel>(wizard, "profilePreview");
    ASSERT_TRUE(preview);
    const QImage shown = preview->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.height(), 146) << "fitted to the box";
    EXPECT_NEAR(shown.width(), 146 * 4 / 3, 1) << "at the photo's proportions";
    EXPECT_GT(qGray(shown.pixel(shown.width() / 2, shown.height() / 6)), 200);
    EXPECT_LT(qGray(shown.pixel(shown.width() / 2, shown.height() / 2)), 60);
}

}  // namespace

namespace {

// A root as the application's: the theme provider and the palette it puts on.
struct ThemedWizard : ::testing::Test {
    dorvilex::testing::TempHome home;
    core::ManualScheduler clock;
    core::PreferencesStore store{home.root() + QStringLiteral("/prefs.json"), clock};
    core::CrashReporting reporter{clock};
    core::Services services = dorvilex::testing::servicesOver(clock, store, reporter);
    ui::ThemeProvider theme{store};
    QWidget root;
    core::Subscription follow{theme, [this] { ui::applyTheme(&root, theme.isDark(false)); }};
    ui::Navigator* nav = nullptr;
    SetupWizardPage* wizard = nullptr;

    void SetUp() override
    {
        theme.setThemeMode(ui::ThemeMode::light);
        ui::ProviderScope::provide(&root, &theme);
        ui::applyTheme(&root, false);
        auto* col = new QVBoxLayout(&root);
        col->setContentsMargins(0, 0, 0, 0);
        nav = new ui::Navigator(QStringLiteral("root"), &root);
        col->addWidget(nav);
        new ui::RootOverlay(nav, clock);
        auto* codes = new QWidget;
        nav->push(codes, QStringLiteral("/control-codes"));
        root.resize(900, 1000);
        root.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
        openSetupWizard(codes, services, QStringLiteral("0i-TF"), QStringLiteral("FANUC"),
                        [](std::optional<QString>) {});
        pump();
        wizard = dynamic_cast<SetupWizardPage*>(nav->findChild<QWidget*>(QStringLiteral("setupWizard")));
        ASSERT_TRUE(wizard);
    }

    void pump()
    {
        clock.advance(std::chrono::milliseconds(100));
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // Every text shown below `in` (letter badges on their own colour aside)
    // stands out at 4.5:1 from a ground as dark or as light as the theme.
    void expectReadable(QWidget* window, QWidget* in, bool dark, const QString& where, int least = 2)
    {
        int seen = 0;
        const QRect shown(in->mapTo(window, QPoint(0, 0)), in->size());
        for (QLabel* l : in->findChildren<QLabel*>()) {
            if (!l->isVisible() || l->text().trimmed().isEmpty()
                || l->styleSheet().contains(QStringLiteral("background: #")))
                continue;
            // What of it is in view, whole in height (a step wider than the window scrolls).
            const QRect whole(l->mapTo(window, QPoint(0, 0)), l->size());
            const QRect part = whole & shown;
            if (part.height() < whole.height() || part.width() < 16)
                continue;
            const QImage shot = window->grab(part).toImage();
            const auto ink = dorvilex::testing::inkContrast(shot);
            EXPECT_EQ(qGray(ink.background) < 128, dark)
                << where.toStdString() << " " << l->text().toStdString() << " " << std::hex << ink.background;
            EXPECT_GE(ink.contrast, 4.5) << where.toStdString() << " " << l->text().toStdString();
            ++seen;
        }
        EXPECT_GE(seen, least) << where.toStdString();
    }

    QDialog* shownDialog(const char* name)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w);
                d && d->isVisible() && d->objectName() == QLatin1String(name))
                return d;
        return nullptr;
    }
    // The dialog of that name that `button` of the wizard's `step` opens.
    QDialog* openFromStep(int step, const char* button, const char* name)
    {
        wizard->state().currentStep = step;
        wizard->refresh();
        pump();
        auto* b = wizard->findChild<QPushButton*>(QLatin1String(button));
        if (!b)
            return nullptr;
        b->click();
        pump();
        return shownDialog(name);
    }
};

TEST_F(ThemedWizard, EveryStepAndDialogReadsInBothThemesAndFollowsTheSwitch)
{
    // The steps with what a user opens on them: a tube, live tools, a
    // tailstock, two tools on the turret.
    wizard->state().setAxisCount(5);
    wizard->state().hasLiveTooling = true;
    wizard->state().tailstockType = WizardTailstock::subSpindle;
    wizard->state().setSolid(false);
    wizard->state().setSlotToolType(0, WizardToolType::turning);
    for (const ui::ThemeMode mode : {ui::ThemeMode::dark, ui::ThemeMode::light, ui::ThemeMode::dark}) {
        theme.setThemeMode(mode);
        pump();
        const bool dark = mode == ui::ThemeMode::dark;
        for (int step = 0; step < 8; ++step) {
            wizard->state().currentStep = step;
            wizard->refresh();
            pump();
            const QString where = QStringLiteral("%1 step %2").arg(dark ? "dark" : "light").arg(step + 1);
            auto* scroll = wizard->findChild<QScrollArea*>(QStringLiteral("wizardStep%1").arg(step + 1));
            ASSERT_TRUE(scroll);
            QWidget* page = scroll->viewport();
            expectReadable(&root, page, dark, where);
            // The page's own ground, away from any text.
            const QImage corner
                = root.grab(QRect(page->mapTo(&root, QPoint(4, page->height() - 6)), QSize(4, 4))).toImage();
            EXPECT_EQ(qGray(corner.pixel(1, 1)) < 128, dark) << where.toStdString();
        }
        expectReadable(&root, wizard->findChild<QWidget*>(QStringLiteral("wizardAppBar")), dark,
                       QStringLiteral("app bar"), 1);

        // A dialog is a window of its own: the theme is put on it too.
        QDialog* d = openFromStep(4, "diameterChip", "wizardValueDialog");
        ASSERT_TRUE(d);
        expectReadable(d, d, dark, QStringLiteral("value dialog"));
        d->reject();
        pump();

        // The typed profile's list scrolls on the dialog's own ground.
        d = openFromStep(5, "profileManual", "manualProfileDialog");
        ASSERT_TRUE(d);
        expectReadable(d, d, dark, QStringLiteral("manual profile dialog"));
        auto* list = d->findChild<QScrollArea*>();
        ASSERT_TRUE(list);
        const QImage below
            = d->grab(
                   QRect(list->viewport()->mapTo(d, QPoint(4, list->viewport()->height() - 6)), QSize(4, 4)))
                  .toImage();
        EXPECT_EQ(qGray(below.pixel(1, 1)) < 128, dark) << "manual profile list";
        d->reject();
        pump();
    }
}

// A step longer than the window scrolls with a bar as dark as the page, not
// the platform's light one.
TEST_F(ThemedWizard, TheScrollBarFollowsTheDarkTheme)
{
    theme.setThemeMode(ui::ThemeMode::dark);
    root.resize(900, 420);
    pump();
    QScrollBar* bar = nullptr;
    for (int step = 0; step < 8 && !bar; ++step) {
        wizard->state().currentStep = step;
        wizard->refresh();
        pump();
        auto* scroll = wizard->findChild<QScrollArea*>(QStringLiteral("wizardStep%1").arg(step + 1));
        ASSERT_TRUE(scroll);
        if (scroll->verticalScrollBar()->isVisible())
            bar = scroll->verticalScrollBar();
    }
    ASSERT_TRUE(bar) << "no step scrolls at this height";
    const QImage shot = root.grab(QRect(bar->mapTo(&root, QPoint(0, 0)), bar->size())).toImage();
    EXPECT_LT(dorvilex::testing::meanLightness(shot), 0.5) << "a light scroll bar on the dark page";
}

}  // namespace

namespace {

// The process's resident size now and at its peak, in MB.
double residentMb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::strlen(field))) / 1024.0;
    return 0.0;
}

// A drawing of 300,000 lines is held once by the step, whose rebuilds at
// every tap neither copy it nor stroke it again (a copy per rebuild rose
// the peak by 560 MB).
TEST_F(WizardPage, ALargeDrawingIsHeldOnceAcrossTheStepsRebuilds)
{
    constexpr int kLines = 300'000;
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < kLines; ++i)
        text += "0\nLINE\n8\nPROFILE\n10\n" + std::to_string(-0.001 * i) + "\n20\n"
                + std::to_string(10 + i % 2) + "\n11\n" + std::to_string(-0.001 * (i + 1)) + "\n21\n"
                + std::to_string(10 + (i + 1) % 2) + "\n";
    text += "0\nENDSEC\n0\nEOF\n";
    const QString path = homeFile("large.dxf", QByteArray::fromStdString(text));
    std::string().swap(text);
    goToStep(5);
    // From here on the peak counts the import alone.
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = residentMb("VmRSS:");
    wizard->importDxfFile(path);
    QElapsedTimer t;
    t.start();
    while (!wizard->state().hasProfile() && t.elapsed() < 60000) {
        QApplication::processEvents();
        clock.advance(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(wizard->state().profileSegments.size(), static_cast<std::size_t>(kLines));
    ASSERT_TRUE(find<QWidget>(wizard, "dxfPreview"));
    const double imported = residentMb("VmRSS:");
    for (int k = 0; k < 3; ++k) {
        click(wizard, "wizardNext");
        click(wizard, "wizardBack");
    }
    ASSERT_TRUE(find<QWidget>(wizard, "dxfPreview"));
    EXPECT_LT(residentMb("VmHWM:") - before, 300.0);
    EXPECT_LT(residentMb("VmRSS:") - imported, 40.0) << "the rebuilds hold no copies";
}

}  // namespace
