// The drilling generator's screen: a program only when asked for, the
// pecking section following the cycle, the messages for bad values and
// the description handed over with the program.
#include "app/lathe_cam/drilling_screens/DrillCycleScreen.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe_cam/testsupport/LoadedScreen.h"
#include "app/lathe_cam/testsupport/SourceTexts.h"
#include "app/lathe_cam/testsupport/ThemedRoot.h"
#include "app/ui/framework/Providers.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace dorvilex::lathe_cam {
namespace {

using DrillCycleScreenLanguage = test_support::SourceTextsTest;

struct DrillCycleScreenTest : test_support::LoadedScreenTest<DrillCycleScreen> {
    void choose(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    bool programHas(const char* line) const
    {
        return screen.program() && screen.program()->contains(QString::fromLatin1(line));
    }
};

TEST_F(DrillCycleScreenTest, WritesTheProgramOnlyWhenAskedAndHandsItOver)
{
    EXPECT_FALSE(screen.program());
    EXPECT_FALSE(screen.error());
    type("ui.cl_totalDepth", "25");  // an edit alone writes nothing
    EXPECT_FALSE(screen.program());
    type("ui.cl_totalDepth", "30.0");
    screen.generateButton()->click();
    // R plane Z2, 30 deep: the bottom at Z−28.
    ASSERT_TRUE(programHas("G81 Z-28.000 R2.000 F80.0")) << screen.program()->join('\n').toStdString();
    EXPECT_EQ(screen.heading(), QStringLiteral("G-CODE GENERATO (%1 righe)").arg(screen.program()->size()));
    screen.loadButton()->click();
    EXPECT_EQ(loaded, *screen.program());
    EXPECT_EQ(description, QStringLiteral("Foratura ui.cl_drlBlind Ø10.0mm × 30.0mm"));
}

TEST_F(DrillCycleScreenTest, TheProgramCallsTheDrillTheUserNames)
{
    // Station 8, where the example set-ups keep their drill, to begin with.
    screen.generateButton()->click();
    EXPECT_TRUE(programHas("T0808"));
    EXPECT_FALSE(programHas("T0101"));
    type("lathe.milling_field_toolNum", "12");
    screen.generateButton()->click();
    EXPECT_TRUE(programHas("T1212"));
    EXPECT_FALSE(programHas("T0808"));
}

TEST(DrillCycleScreenTable, TheStationIsTheLathesDrillThatFitsTheHole)
{
    // The lathe keeps a Ø10 drill in station 7 and a Ø6 in station 12.
    DrillCycleScreen screen{{}, {{7, 10.0}, {12, 6.0}}};
    QLineEdit* station = screen.field(QStringLiteral("lathe.milling_field_toolNum"));
    QLineEdit* diameter = screen.field(QStringLiteral("lathe.cadcam_boreDiamLabel"));
    EXPECT_EQ(station->text(), QStringLiteral("7"));
    screen.generateButton()->click();
    ASSERT_TRUE(screen.program());
    EXPECT_TRUE(screen.program()->contains(QStringLiteral("T0707")));
    EXPECT_FALSE(screen.program()->contains(QStringLiteral("T0808")));
    diameter->setText(QStringLiteral("6"));
    EXPECT_EQ(station->text(), QStringLiteral("12"));
    screen.generateButton()->click();
    EXPECT_TRUE(screen.program()->contains(QStringLiteral("T1212")));
    // No drill of the table fits a Ø6.5: the station stays for the user to name.
    diameter->setText(QStringLiteral("6.5"));
    EXPECT_EQ(station->text(), QStringLiteral("12"));
    station->setText(QStringLiteral("3"));
    screen.generateButton()->click();
    EXPECT_TRUE(screen.program()->contains(QStringLiteral("T0303")));
}

TEST_F(DrillCycleScreenTest, ThePeckSectionFollowsTheCycle)
{
    struct Case {
        TipoCicloForatura cycle;
        TipoPeck peck;
    };
    for (const Case c : {Case{TipoCicloForatura::g83, TipoPeck::standard},
                         Case{TipoCicloForatura::g73, TipoPeck::altaVelocita},
                         Case{TipoCicloForatura::manuale, TipoPeck::nessuno},
                         Case{TipoCicloForatura::g81, TipoPeck::nessuno}}) {
        SCOPED_TRACE(static_cast<int>(c.cycle));
        choose(screen.cycle(), static_cast<int>(c.cycle));
        EXPECT_EQ(screen.peck()->currentIndex(), static_cast<int>(c.peck));
        EXPECT_EQ(screen.peckSection()->isHidden(), c.peck == TipoPeck::nessuno);
    }
    choose(screen.cycle(), static_cast<int>(TipoCicloForatura::g83));
    screen.generateButton()->click();
    EXPECT_TRUE(programHas("G83 Z-28.000 R2.000 Q5.000 F80.0"));
    // No number in the increment: the automatic 0.4 × Ø10 = 4 mm.
    type("Incremento peck (mm)", "auto");
    screen.generateButton()->click();
    EXPECT_TRUE(programHas("G83 Z-28.000 R2.000 Q4.000 F80.0"));
    choose(screen.peck(), static_cast<int>(TipoPeck::nessuno));
    EXPECT_TRUE(screen.peckSection()->isHidden());
}

TEST_F(DrillCycleScreenTest, BadValuesAreNamedAndClearTheProgram)
{
    struct Case {
        const char* label;
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"lathe.cadcam_boreDiamLabel", "0", "ui.cl_vHoleDiameter"},
        {"ui.cl_totalDepth", "-5", "ui.cl_vTotalDepth"},
        {"ui.cl_xCoord", "-1", "ui.cl_vXCoord"},
        {"ui.cl_feedMmMin", "0", "ui.cl_vFeed"},
        {"ui.cl_spindleRpm", "0", "ui.cl_vSpindle"},
        {"Pausa al fondo (s)", "-0.5", "ui.cl_vDwell"},
        {"ui.cl_spindleRpm", "1200.0", "ui.cl_paramError"},  // not an integer
        {"ui.cl_totalDepth", "", "ui.cl_paramError"},
        {"lathe.milling_field_toolNum", "0", "ui.cl_paramError"},  // no station 0
        {"lathe.milling_field_toolNum", "100", "ui.cl_paramError"},
        {"lathe.milling_field_toolNum", "8.5", "ui.cl_paramError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " = '" + c.text + "'");
        DrillCycleScreen fresh{{}};
        fresh.generateButton()->click();
        ASSERT_TRUE(fresh.program());
        fresh.field(QString::fromUtf8(c.label))->setText(QString::fromUtf8(c.text));
        fresh.generateButton()->click();
        EXPECT_FALSE(fresh.program());
        EXPECT_EQ(fresh.error(), QString::fromLatin1(c.error));
    }
    // X 0 is the spindle axis, where an axial hole belongs.
    type("ui.cl_xCoord", "0");
    screen.generateButton()->click();
    EXPECT_TRUE(screen.program());
    // Pecking a hole shallower than three diameters is advised against.
    choose(screen.cycle(), static_cast<int>(TipoCicloForatura::g83));
    type("ui.cl_totalDepth", "20");
    screen.generateButton()->click();
    EXPECT_EQ(screen.error(), QStringLiteral("ui.cl_vPeckAdvice"));
    type("ui.cl_totalDepth", "40");
    type("Incremento peck (mm)", "0");
    screen.generateButton()->click();
    EXPECT_EQ(screen.error(), QStringLiteral("L'incremento peck deve essere maggiore di zero"));
}

// The form's ground and the error box follow the theme above the page, so
// neither stays light in the dark theme.
TEST_F(DrillCycleScreenLanguage, AnOpenScreenTakesTheNewLanguagesTextsAndProgram)
{
    ASSERT_TRUE(switchTo("it"));
    DrillCycleScreen screen{{}};
    screen.generateButton()->click();
    ASSERT_TRUE(screen.program());
    const auto shows = [&screen](const QString& text) {
        for (const QLabel* label : screen.findChildren<QLabel*>())
            if (label->text() == text)
                return true;
        return false;
    };
    EXPECT_TRUE(shows(QStringLiteral("Ciclo di foratura")));
    EXPECT_TRUE(shows(QStringLiteral("Profondità totale (mm)")));
    EXPECT_EQ(screen.holeKind()->currentText(), QStringLiteral("cieca"));
    EXPECT_TRUE(screen.program()->contains(QStringLiteral("(Selezione utensile foratura)")));

    ASSERT_TRUE(switchTo("en"));
    EXPECT_TRUE(shows(QStringLiteral("Drilling cycle")));
    EXPECT_TRUE(shows(QStringLiteral("Total depth (mm)")));
    EXPECT_FALSE(shows(QStringLiteral("Ciclo di foratura")));
    // The chosen entries stay chosen, in the new words.
    EXPECT_EQ(screen.holeKind()->currentText(), QStringLiteral("blind"));
    EXPECT_EQ(screen.cycle()->currentText(), QStringLiteral("G81 (plain drilling)"));
    EXPECT_EQ(screen.loadButton()->text(), QStringLiteral("⇪ Load into the simulator"));
    // The program on show is written again with its English comments.
    ASSERT_TRUE(screen.program());
    EXPECT_TRUE(screen.program()->contains(QStringLiteral("(Drill tool selection)")));
    EXPECT_FALSE(screen.program()->contains(QStringLiteral("(Selezione utensile foratura)")));
}

TEST(DrillCycleScreenTheme, TheGroundAndTheErrorFollowTheThemeAboveThePage)
{
    auto* screen = new DrillCycleScreen({});
    test_support::ThemedRoot themed(screen);
    screen->field(QStringLiteral("ui.cl_totalDepth"))->setText(QStringLiteral("abc"));
    screen->generateButton()->click();
    QApplication::processEvents();
    auto* error = screen->findChild<QLabel*>(QStringLiteral("drillError"));
    ASSERT_NE(error, nullptr);
    ASSERT_TRUE(error->isVisible());
    // A point of the form's ground below its last field, and one of the
    // error box's padding above its text.
    const auto ground = [&] { return test_support::ThemedRoot::groundLightness(screen); };
    const auto errorGround = [&] {
        const QImage image = error->grab().toImage();
        return image.pixelColor(image.width() / 2, 4).lightness();
    };
    EXPECT_GT(ground(), 200);
    EXPECT_GT(errorGround(), 200);
    themed.switchTo(ui::ThemeMode::dark);
    EXPECT_LT(ground(), 60);
    EXPECT_LT(errorGround(), 110);
    themed.switchTo(ui::ThemeMode::light);
    EXPECT_GT(ground(), 200);
}

}  // namespace
}  // namespace dorvilex::lathe_cam
