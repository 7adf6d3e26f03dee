// The result dialogs in English over answers written by hand: counts,
// number formats, the units note, reserve faces, reasons and advice.

#include "app/cad/step_screens/StepResultDialogs.h"

#include "app/cad/step_screens/tests/TextsFixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace dorvilex::cad {
namespace {

using Json = nlohmann::ordered_json;

class StepResultDialogsTest : public testing::TextsFixture {
protected:
    StepResultDialogsTest() : TextsFixture("en") {}
    // Turns a handwritten reply into an analysis. parse() throws on broken JSON and value() on a
    // reply that fromJson turns down, so a mistake in the literal fails the test instead of giving
    // an empty dialog.
    static StepAnalysis analysis(const char* json)
    {
        return StepAnalysis::fromJson(Json::parse(json)).value();
    }
};

TEST_F(StepResultDialogsTest, ChooserCountsAllBodiesAndListsThoseSent)
{
    // The title takes corpiTotali, 5, while the rows take the 3 entries of corpi. The first body
    // has no indice and gets its position counted from 1; the third brings its own, 7.
    StepBodyChooserDialog dialog(analysis(R"({"verdetto":{"esito":"assieme"},"corpiTotali":5,"corpi":[
        {"nome":"Albero","volumeMm3":1234.56,"facce":10,"riquadroGlobale":[30,30,120,1,2,3]},
        {"volumeMm3":10,"facce":6,"riquadroGlobale":[1,2]},
        {"nome":"Piastra","indice":7,"volumeMm3":5,"facce":11,"riquadroGlobale":[100,60,10]}]})"));
    EXPECT_EQ(dialog.title(), QStringLiteral("Assembly of 5 bodies"));
    ASSERT_EQ(dialog.rows()->count(), 3);
    // The volume 1234.56 is rounded to one decimal, and only the first three numbers of
    // riquadroGlobale are shown as sizes.
    EXPECT_EQ(dialog.rows()->item(0)->text(),
              QStringLiteral("(1)  Albero\n1234.6 mm³ · 10 faces · 30 × 30 × 120 mm"));
    // Without a name the body is called by its number, and a box of two numbers is too short to
    // show, so the line ends after the separator.
    EXPECT_EQ(dialog.rows()->item(1)->text(), QStringLiteral("(2)  Body 2\n10 mm³ · 6 faces · "));
    dialog.open();
    // visualItemRect() is in the viewport's coordinates, so the click goes to the viewport and not
    // to the list. The dialog is opened first so that the rows are laid out.
    const QRect row = dialog.rows()->visualItemRect(dialog.rows()->item(2));
    QTest::mouseClick(dialog.rows()->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(dialog.chosen().has_value());
    // The body's own index, 7, and not its place in the list, 3.
    EXPECT_EQ(dialog.chosen()->index, 7);
}

TEST_F(StepResultDialogsTest, SummaryStatesTheFactsWithTheirDecimalsAndTheReserveFaces)
{
    // The two lines and the arc make 3 profile elements. The rhole entity adds its count, 4, to
    // the holes rather than 1, and the rslot without a count is one slot. The single empty object
    // in curveNonEsatte is enough to bring up the note on inexact curves.
    StepImportSummaryDialog dialog(analysis(R"({"verdetto":{"esito":"tornitoConRiserva",
          "facceConRiserva":[{"tipo":"piano","areaMm2":720,"z":-50,"raggio":12,"angolo":0}]},
        "file":"albero_con_piano.step","ingombro":{"lunghezza":100,"diametroMax":12.345},
        "unita":{"intestazione":"INCH","mmPerUnita":25.4},"curveNonEsatte":[{}],
        "documento":{"format":"dorvilex_cadcam_lathe","entities":[{"type":"line"},{"type":"line"},{"type":"arc"},
          {"type":"rhole","rhole":{"count":4}},{"type":"rslot"}]}})"));
    EXPECT_EQ(dialog.title(), QStringLiteral("Turned part with faces to machine separately"));
    // The whole list is compared, so the order of the lines is checked along with their words:
    // file name, facts, units, reserve faces, inexact curves, closing note.
    EXPECT_EQ(dialog.lines(),
              (QStringList{
                  QStringLiteral("albero_con_piano.step"), QStringLiteral("• Largest diameter: 12.345 mm"),
                  QStringLiteral("• Length: 100 mm"), QStringLiteral("• Profile elements: 3"),
                  QStringLiteral("• Radial holes: 4"), QStringLiteral("• Radial slots: 1"),
                  QStringLiteral("The file is in INCH: the sizes were converted to millimetres (× 25.4)."),
                  QStringLiteral("These faces do not come from turning and are left with stock for milling "
                                 "or drilling:"),
                  QStringLiteral("piano: 720 mm² at Z -50, R 12, 0°"),
                  QStringLiteral("1 inexact curves were approximated with segments."),
                  QStringLiteral("Check the profile before generating the program: tolerances, threads and "
                                 "finishes are added in the CAD.")}));
    dialog.open();
    QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.answer(), true);

    // Millimetres, a whole diameter: no units note, "40".
    StepImportSummaryDialog plain(analysis(R"({"verdetto":{"esito":"tornito"},"ingombro":{"diametroMax":40.0},
        "documento":{"format":"dorvilex_cadcam_lathe","entities":[{"type":"line"}]}})"));
    EXPECT_EQ(plain.title(), QStringLiteral("Turned part recognised"));
    EXPECT_EQ(plain.lines().at(0), QStringLiteral("• Largest diameter: 40 mm"));
    // Joined so that the word is looked for in all the lines at once.
    EXPECT_FALSE(plain.lines().join('\n').contains(QStringLiteral("converted")));
}

TEST_F(StepResultDialogsTest, RejectGivesTheReasonsAndTheAdviceForItsKind)
{
    // "x" is a code without a translation, so the service's own testo is shown. The metriche give
    // the faces but no limit, which the advice then states as 0.
    StepRejectDialog tooBig(analysis(R"({"verdetto":{"esito":"troppoGrande","metriche":{"facce":9000},
        "motivi":[{"codice":"x","testo":"Servizio: modello pesante"}]}})"));
    EXPECT_EQ(tooBig.title(), QStringLiteral("Model too large to analyse"));
    EXPECT_EQ(tooBig.lines().at(0), QStringLiteral("• Servizio: modello pesante"))
        << "shown as the service sent it";
    EXPECT_TRUE(
        tooBig.lines().last().startsWith(QStringLiteral("The model has 9000 faces, over the limit of 0:")));

    // Both codes have translations, so no testo is needed. The percentage is rounded to one
    // decimal with halves going up, 12.25 to 12.3, while the face count is cut to a whole number,
    // 9.7 to 9.
    StepRejectDialog noSolid(analysis(R"({"verdetto":{"esito":"nonTornito","motivi":[{"codice":"noSolid"},
        {"codice":"lowRevolution","parametri":{"perc":12.25,"facce":11,"facceNon":9.7}}]},"file":"a.step"})"));
    EXPECT_EQ(noSolid.title(), QStringLiteral("The model is not a turned part"));
    EXPECT_EQ(
        noSolid.lines(),
        (QStringList{QStringLiteral("a.step"),
                     QStringLiteral("• The file holds no solid: only faceted surfaces, from which no profile "
                                    "can be taken"),
                     QStringLiteral("• Only 12.3% of the area is of revolution: 9 of 11 faces are not"),
                     QStringLiteral("The lathe needs a part with an axis of rotation: export only the turned "
                                    "component, or draw the profile in the lathe CAD.")}));
}

}  // namespace
}  // namespace dorvilex::cad
