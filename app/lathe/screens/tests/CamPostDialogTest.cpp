/*
 * Operates the dialog opened by showCamPostDialog through its real widgets, found by object name,
 * and checks the settings it hands back and how it looks. The fixture opens it over an exposed
 * host window and collects each answer, so a test can tell no answer (empty vector) from a cancel
 * (an empty optional) and from a result. Most tests build their inputs with job, type into fields,
 * click a button and read that vector. The theme test works without the fixture and measures
 * lightness in a rendered image.
 */
#include "app/lathe/screens/CamPostDialog.h"

#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "tests/support/TempPreferences.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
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
        // A failed ASSERT leaves only this helper and the test runs on without a dialog; an ASSERT
        // on dialog() right after the call stops it there.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        showCamPostDialog(&host, services, in, [this](std::optional<workspace::CamPostSettings> s) {
            answers.push_back(std::move(s));
        });
        QApplication::processEvents();
    }
    // Searched anew at each call and null once the dialog is gone, so field and click may be used
    // only while it is open.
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
    // Deliberately not zero: the tests with the second channel off expect 0 in the answer, which
    // shows that this value was dropped and not just passed through.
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
    // Three conversions are checked at once: 12 becomes the four-digit O0012, the comma in 0,3 is
    // read as a decimal point, and 1.0 gives the whole tool number 1.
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
    // The fields must change within the click itself, as no events are processed before the next
    // check.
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
    // This pointer is used across both refusals, which works only because the same dialog stays
    // open.
    auto* problem = dialog()->findChild<QLabel*>("camPostError");
    ASSERT_TRUE(problem);
    EXPECT_FALSE(problem->isVisible());
    field("passDepth")->setText("0");
    click("generate");
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(dialog());
    EXPECT_TRUE(problem->isVisible());
    // The translator returns the caption's key unchanged, and that key replaces {field} in the one
    // real text, hence a key followed by "> 0".
    EXPECT_EQ(problem->text(), "lathe.cad_passDepth > 0");
    // The first field is corrected so that the next refusal can come only from the second one,
    // this time with a negative number and a comma.
    field("passDepth")->setText("1.5");
    field("fBoreFinish")->setText("-0,08");
    click("generate");
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(problem->text(), "lathe.cad_fFinish > 0");
    field("fBoreFinish")->setText("0.08");
    click("generate");
    // One answer after three clicks: the two refusals did not call back.
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    EXPECT_DOUBLE_EQ(answers[0]->camOptions.depthOfCut, 1.5);
}

TEST_F(CamPostDialogFixture, CancelAnswersNothingOnce)
{
    open(job(true));
    click("cancel");
    // Unlike a refusal, a cancel does call back, exactly once and with an empty optional.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);
}

// Lightness as QColor gives it, from 0 for black to 255 for white.
struct Inks {
    int background = 0;
    int ink = 0;
};

TEST(CamPostDialogTheme, TheDialogReadsInTheThemeItOpensIn)
{
    for (const auto& [dark, channel2] :
         {std::pair{false, true}, std::pair{true, true}, std::pair{false, false}, std::pair{true, false}}) {
        // Everything is created anew in each pass. The host is declared after the theme and so
        // destroyed before it, which keeps the provided theme valid for as long as the host
        // exists.
        core::ManualScheduler clock;
        dorvilex::testing::TempPreferences prefs{clock};
        ui::ThemeProvider theme{prefs.store()};
        theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
        testing::TestServices services;
        QWidget host;
        ui::ProviderScope::provide(&host, &theme);
        host.resize(900, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        showCamPostDialog(&host, services, job(channel2), {});
        QApplication::processEvents();
        auto* d = host.findChild<QDialog*>("camPostDialog");
        ASSERT_TRUE(d);
        auto* scroll = d->findChild<QScrollArea*>();
        ASSERT_TRUE(scroll);
        // The lookups below use widget coordinates as pixel positions, which agree at a device
        // pixel ratio of 1.
        const QImage shown = d->grab().toImage();
        QWidget* content = scroll->widget();
        // A spot near the top right corner of the scrolled page, where bare background is
        // expected, converted to the dialog's coordinates.
        const QPoint pageCorner = content->mapTo(d, QPoint(content->width() - 2, 1));
        const Inks page{shown.pixelColor(pageCorner).lightness(), 0};
        const Inks dialogInks{shown.pixelColor(d->width() - 2, 1).lightness(), 0};
        const char* mode = dark ? "dark" : "light";
        if (dark) {
            EXPECT_LT(page.background, 80) << "the fields' page is dark too";
            EXPECT_LT(dialogInks.background, 80) << mode;
        } else {
            EXPECT_GT(page.background, 200) << mode;
            EXPECT_GT(dialogInks.background, 200) << mode;
        }
        EXPECT_EQ(page.background, dialogInks.background) << "one background, " << mode;
        // Every caption in sight and the title stand out from the background.
        int labels = 0;
        for (QLabel* label : d->findChildren<QLabel*>()) {
            // A label scrolled out of sight still counts as visible in Qt, so the visible region
            // is tested as well.
            if (!label->isVisible() || label->text().isEmpty() || label->visibleRegion().isEmpty())
                continue;
            const QRect r = label->visibleRegion().boundingRect().translated(label->mapTo(d, QPoint(0, 0)));
            // The label's top right corner stands for its background.
            const int background = shown.pixelColor(r.right(), r.top()).lightness();
            // Ends as the lightness furthest from the background. With a background of 240 and
            // pixels of 250 and 30 the distances are 10 and 210, so 30 is kept and the contrast of
            // 210 passes the limit of 90.
            int far = background;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const int l = shown.pixelColor(x, y).lightness();
                    if (std::abs(l - background) > std::abs(far - background))
                        far = l;
                }
            ++labels;
            EXPECT_GT(std::abs(far - background), 90) << mode << ": " << label->text().toStdString();
        }
        // Makes sure that enough captions were measured; a loop that skipped them all would
        // otherwise pass.
        EXPECT_GT(labels, 10) << mode;
        d->close();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace dorvilex::lathe::screens
