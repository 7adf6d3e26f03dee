// The tolerance page as a user drives it: through its fields, lists and
// buttons, with the shipped tables.

#include "app/calculators/screens/CalcUi.h"
#include "app/calculators/screens/ToleranceCalculatorScreen.h"
#include "app/calculators/screens/ToleranceTabs.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "tests/support/Pump.h"
#include "tests/support/SourcePaths.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::calculators::screens;

namespace {

void pump(int ms = 30) { dorvilex::testing::pumpEvents(ms); }

// Gives the text of the visible label called `name`. A missing or hidden label gives an empty
// string, so a check against QString() means that nothing is shown there. A label counts as
// visible once the screen itself is shown, which SetUp() does.
QString shown(const QWidget* w, const char* name)
{
    const auto* label = w->findChild<QLabel*>(QLatin1String(name));
    return label && label->isVisible() ? label->text() : QString();
}

// Picks the entry by its data, not by the text it shows. setCurrentIndex does not emit activated,
// the signal of a user's choice, so that is emitted by hand. A failed ASSERT leaves just this
// helper; the calling test goes on.
void choose(QWidget* w, const char* name, const QString& value)
{
    auto* box = w->findChild<QComboBox*>(QLatin1String(name));
    ASSERT_TRUE(box) << name;
    const int index = box->findData(value);
    ASSERT_GE(index, 0) << value.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
    pump();
}

// Selecting the old text makes the first key replace it. The keys arrive one by one, so for 620
// the field also holds 6 and 62 on the way; a check belongs after the last key.
void type(QWidget* w, const char* name, const QString& text)
{
    auto* field = w->findChild<QLineEdit*>(QLatin1String(name));
    ASSERT_TRUE(field) << name;
    field->selectAll();
    QTest::keyClicks(field, text);
    pump();
}

// Each test gets a fresh provider and screen. l10n is a member and the screen is deleted in
// TearDown(), so the provider outlives the page.
struct Page : ::testing::Test {
    core::LocalizationProvider l10n{dorvilex::testing::sourceAssets()};
    ToleranceCalculatorScreen* screen = nullptr;

    void SetUp() override
    {
        l10n.waitUntilReady(10000);
        screen = new ToleranceCalculatorScreen(nullptr, dorvilex::testing::sourceAssets());
        screen->resize(480, 900);
        screen->show();
        QElapsedTimer t;
        t.start();
        // Keeps events flowing while the page gets ready, for about 5 seconds at most. Running out
        // of time is not reported here, so a test that depends on the tables can assert
        // isInitialized() itself.
        while (!screen->isInitialized() && t.elapsed() < 5000)
            pump(10);
        pump();
    }
    void TearDown() override { delete screen; }
};

TEST_F(Page, Iso286TabFollowsItsInputs)
{
    ASSERT_TRUE(screen->isInitialized());
    // Nothing is typed yet: the tab starts as a hole with letter H, grade 8 and size 10.
    EXPECT_EQ(shown(screen, "tol_designation"), QStringLiteral("10H8"));
    EXPECT_EQ(shown(screen, "tol_upper"), QStringLiteral("+0.022 mm"));
    EXPECT_EQ(shown(screen, "tol_lower"), QStringLiteral("+0.000 mm"));

    type(screen, "tol_nominal", QStringLiteral("50"));
    choose(screen, "tol_grade", QStringLiteral("7"));
    EXPECT_EQ(shown(screen, "tol_designation"), QStringLiteral("50H7"));
    EXPECT_EQ(shown(screen, "tol_upper"), QStringLiteral("+0.025 mm"));

    // Shaft: the letter becomes h, the grade and the size stay.
    screen->findChild<QPushButton*>(QStringLiteral("tol_shaft"))->click();
    pump();
    EXPECT_EQ(shown(screen, "tol_designation"), QStringLiteral("50h7"));
    // The letter is chosen after the switch to shaft, because a change of kind resets it.
    choose(screen, "tol_letter", QStringLiteral("g"));
    choose(screen, "tol_grade", QStringLiteral("6"));
    type(screen, "tol_nominal", QStringLiteral("25"));
    // At 25 mm the g shaft begins 7 µm below the nominal size and grade 6 is 13 µm wide: -0.007 -
    // 0.013 = -0.020.
    EXPECT_EQ(shown(screen, "tol_upper"), QStringLiteral("-0.007 mm"));
    EXPECT_EQ(shown(screen, "tol_lower"), QStringLiteral("-0.020 mm"));

    // A size beyond the standard clears the result and says why.
    type(screen, "tol_nominal", QStringLiteral("620"));
    EXPECT_EQ(shown(screen, "tol_designation"), QString());
    EXPECT_EQ(shown(screen, "missMessage"), core::tr(QStringLiteral("tolerances.outsideRange")));
    // A decimal comma reads as a point: g6 over 10-18 mm is -6/-17 µm.
    type(screen, "tol_nominal", QStringLiteral("12,5"));
    EXPECT_EQ(shown(screen, "tol_upper"), QStringLiteral("-0.006 mm"));
    EXPECT_EQ(shown(screen, "tol_lower"), QStringLiteral("-0.017 mm"));
    // Text that is not a positive number clears it without a message.
    for (const char* text : {"12,5,0", "0", "-3", "abc"}) {
        type(screen, "tol_nominal", QString::fromLatin1(text));
        EXPECT_EQ(shown(screen, "tol_designation"), QString()) << text;
        EXPECT_EQ(shown(screen, "missMessage"), QString()) << text;
    }
}

TEST_F(Page, Iso2768AndJisTabs)
{
    choose(screen, "tol_standard", QStringLiteral("iso_2768"));
    pump();
    EXPECT_EQ(shown(screen, "tol_title"), QStringLiteral("ISO 2768-m"));
    // The tab starts in linear mode with class m and 50 mm. Angular mode has a value of its own,
    // 100 at the start, so the 0°20′ below is the limit for that length and not for 50.
    EXPECT_EQ(shown(screen, "tol_value_shown"), QStringLiteral("± 0.30 mm"));
    screen->findChild<QPushButton*>(QStringLiteral("tol_angular"))->click();
    pump();
    EXPECT_EQ(shown(screen, "tol_value_shown"), QString::fromUtf8("± 0°20′"));

    choose(screen, "tol_standard", QStringLiteral("jis_b0401"));
    pump();
    // The same limits as ISO 286 for H7 at 50 mm.
    EXPECT_EQ(shown(screen, "jis_designation"), QStringLiteral("50H7"));
    EXPECT_EQ(shown(screen, "jis_upper"), QStringLiteral("+0.025"));
    screen->findChild<QPushButton*>(QStringLiteral("jis_shaft"))->click();
    pump();
    choose(screen, "jis_letter", QStringLiteral("p"));
    choose(screen, "jis_grade", QStringLiteral("IT6"));
    // Grade IT6 is 16 µm wide at 50 mm, so the p shaft runs from +0.026 to 0.026 + 0.016 = +0.042,
    // with both limits above the nominal size.
    EXPECT_EQ(shown(screen, "jis_upper"), QStringLiteral("+0.042"));
    EXPECT_EQ(shown(screen, "jis_lower"), QStringLiteral("+0.026"));
}

TEST_F(Page, AChangeOfLanguageKeepsTheInputsAndTheResult)
{
    // Going to Italian first makes the later load of German a real change, whatever language the
    // provider began with.
    l10n.load(QStringLiteral("it"), false);
    l10n.waitUntilSettled(10000);
    pump();
    type(screen, "tol_nominal", QStringLiteral("50"));
    EXPECT_EQ(shown(screen, "tol_designation"), QStringLiteral("50H8"));
    l10n.load(QStringLiteral("de"), false);
    l10n.waitUntilSettled(10000);
    pump();
    EXPECT_EQ(shown(screen, "tol_designation"), QStringLiteral("50H8"));
    // The widgets are looked up again because a change of language builds the inputs anew, and a
    // pointer kept from before could dangle. The German text shows that the rebuild took place,
    // the 50 that the typed value came through it.
    EXPECT_EQ(screen->findChild<QPushButton*>(QStringLiteral("tol_hole"))->text(), QStringLiteral("Bohrung"));
    EXPECT_EQ(screen->findChild<QLineEdit*>(QStringLiteral("tol_nominal"))->text(), QStringLiteral("50"));
}

TEST(TolerancePageErrors, AMalformedTableShowsItsErrorInsteadOfThePage)
{
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    l10n.waitUntilReady(10000);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
    // Just the holes table is written by hand; the shafts come from the source assets, so the
    // error is expected to name this file. Closing it flushes the text before the page reads it.
    QFile holes(dir.path() + QStringLiteral("/data/iso_286_holes.json"));
    ASSERT_TRUE(holes.open(QIODevice::WriteOnly));
    holes.write(R"({"H7": {"30": {"ES": "21"}}})");
    holes.close();
    QFile::copy(dorvilex::testing::sourceAssets() + "/data/iso_286_shafts.json",
                dir.path() + QStringLiteral("/data/iso_286_shafts.json"));
    // The process-wide tables may be loaded by the other tests already: this
    // page is checked through a fresh process state only when they are not.
    if (calculators::ToleranceCalculator::instance().isInitialized())
        GTEST_SKIP() << "tables already loaded in this process";
    ToleranceCalculatorScreen screen(nullptr, dir.path());
    screen.show();
    pump(100);
    // An ASSERT, as the next line dereferences the error. The missing list of standards at the end
    // shows that the normal page was not built.
    ASSERT_TRUE(screen.error());
    EXPECT_NE(screen.error()->indexOf(QStringLiteral("iso_286_holes.json")), -1);
    EXPECT_FALSE(screen.findChild<QComboBox*>(QStringLiteral("tol_standard")));
}

}  // namespace

namespace {

// Follows the same rule as shown(), for result rows: a missing or hidden row reads as empty.
QString rowValue(const QWidget* w, const char* name)
{
    const auto* row = w->findChild<ToleranceResultRow*>(QLatin1String(name));
    return row && row->isVisible() ? row->value() : QString();
}

}  // namespace

TEST_F(Page, AnsiTabShowsTheStandardsLimitsAndFollowsItsInputs)
{
    l10n.load(QStringLiteral("en"), false);
    l10n.waitUntilSettled(10000);
    choose(screen, "tol_standard", QStringLiteral("ansi_b41"));
    pump();
    EXPECT_EQ(shown(screen, "ansi_header"), QStringLiteral("RC3 - 1.000\""));
    EXPECT_EQ(shown(screen, "ansi_family"), QStringLiteral("Running & Sliding"));
    EXPECT_EQ(shown(screen, "ansi_kind"), QStringLiteral("CLEARANCE"));
    EXPECT_EQ(rowValue(screen, "ansi_hole"), QStringLiteral("+0.0008 / +0.0000"));
    EXPECT_EQ(rowValue(screen, "ansi_shaft"), QStringLiteral("-0.0008 / -0.0013"));
    // The loosest fit is the largest hole less the smallest shaft, 0.0008 + 0.0013 = 0.0021; the
    // tightest is the smallest hole less the largest shaft, 0.0000 + 0.0008 = 0.0008. Both are
    // positive, hence a clearance fit.
    EXPECT_EQ(rowValue(screen, "ansi_fit"), QStringLiteral("+0.0021 / +0.0008"));
    EXPECT_EQ(rowValue(screen, "ansi_metric"), QStringLiteral("25.400 mm"));
    EXPECT_EQ(shown(screen, "ansi_description"),
              QStringLiteral("Precision running fits for precision work at low speeds"));

    // A family chip picks its first class; LC1 is line to line at its tightest.
    screen->findChild<QPushButton*>(QStringLiteral("ansi_chip_LC"))->click();
    pump();
    EXPECT_EQ(shown(screen, "ansi_header"), QStringLiteral("LC1 - 1.000\""));
    EXPECT_EQ(shown(screen, "ansi_kind"), QStringLiteral("CLEARANCE"));
    EXPECT_EQ(rowValue(screen, "ansi_shaft"), QStringLiteral("+0.0000 / -0.0004"));
    EXPECT_TRUE(screen->findChild<QPushButton*>(QStringLiteral("ansi_chip_LC"))->isChecked());
    screen->findChild<QPushButton*>(QStringLiteral("ansi_chip_RC"))->click();
    pump();
    // Back on the RC chip the class is RC1, not the RC3 shown at the start: a chip does not bring
    // back an earlier choice.
    EXPECT_EQ(shown(screen, "ansi_header"), QStringLiteral("RC1 - 1.000\""));

    // A class the standard leaves empty at the size says so; a size grows it back.
    choose(screen, "ansi_class", QStringLiteral("LT3"));
    type(screen, "ansi_nominal", QStringLiteral("0.1"));
    EXPECT_EQ(shown(screen, "ansi_header"), QString());
    EXPECT_EQ(shown(screen, "missMessage"), core::tr(QStringLiteral("tolerances.notInStandard")));
    type(screen, "ansi_nominal", QStringLiteral("0.3"));
    EXPECT_EQ(shown(screen, "ansi_header"), QStringLiteral("LT3 - 0.300\""));
    EXPECT_EQ(shown(screen, "ansi_kind"), QStringLiteral("TRANSITION"));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("ansi_kind"))->property("kindColor").toString(),
              QStringLiteral("#8e24aa"));
    // One end is positive and the other negative, so the parts may go together with play or with
    // interference, which makes it a transition fit.
    EXPECT_EQ(rowValue(screen, "ansi_fit"), QStringLiteral("+0.0005 / -0.0005"));

    choose(screen, "ansi_class", QStringLiteral("FN5"));
    type(screen, "ansi_nominal", QStringLiteral("10"));
    EXPECT_EQ(shown(screen, "ansi_kind"), QStringLiteral("INTERFERENCE"));
    EXPECT_EQ(rowValue(screen, "ansi_shaft"), QStringLiteral("+0.0200 / +0.0180"));

    // A size past the end of the table gives a different message from the empty place met above
    // with LT3 at 0.1.
    type(screen, "ansi_nominal", QStringLiteral("20"));
    EXPECT_EQ(shown(screen, "ansi_header"), QString());
    EXPECT_EQ(shown(screen, "missMessage"), core::tr(QStringLiteral("tolerances.ansiBeyondTable")));
    type(screen, "ansi_nominal", QStringLiteral("1,5"));
    EXPECT_EQ(shown(screen, "ansi_header"), QStringLiteral("FN5 - 1.500\""));
    for (const char* text : {"0", "-1", "1,5,0", "", "abc"}) {
        type(screen, "ansi_nominal", QString::fromLatin1(text));
        EXPECT_EQ(shown(screen, "ansi_header"), QString()) << text;
        EXPECT_EQ(shown(screen, "missMessage"), QString()) << text;
    }
}

TEST_F(Page, AnsiTabNamesTheFamilyAndTheKindInTheUserLanguage)
{
    struct Case {
        const char* language;
        const char* family;
        const char* kind;
    };
    const Case cases[] = {
        {"it", "Gioco Scorrevole", "GIOCO"},
        {"de", "Gleitend", "SPIEL"},
        {"pt", "Rotativo e deslizante", "FOLGA"},
    };
    // Chosen once, before the loop, so each change of language also has to keep this tab open. The
    // header holds a class code and a size, and so reads the same in all three languages.
    choose(screen, "tol_standard", QStringLiteral("ansi_b41"));
    for (const Case& c : cases) {
        l10n.load(QString::fromLatin1(c.language), false);
        l10n.waitUntilSettled(10000);
        pump();
        EXPECT_EQ(shown(screen, "ansi_family"), QString::fromUtf8(c.family)) << c.language;
        EXPECT_EQ(shown(screen, "ansi_kind"), QString::fromUtf8(c.kind)) << c.language;
        EXPECT_EQ(shown(screen, "ansi_header"), QStringLiteral("RC3 - 1.000\"")) << c.language;
    }
}
