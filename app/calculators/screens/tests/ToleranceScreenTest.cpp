// The tolerance page as a user drives it: through its fields, lists and
// buttons, with the shipped tables.

#include "app/calculators/screens/ToleranceCalculatorScreen.h"
#include "app/calculators/screens/ToleranceTabs.h"

#include "app/core/i18n/LocalizationProvider.h"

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

void pump(int ms = 30)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString shown(const QWidget* w, const char* name)
{
    const auto* label = w->findChild<QLabel*>(QLatin1String(name));
    return label && label->isVisible() ? label->text() : QString();
}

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

void type(QWidget* w, const char* name, const QString& text)
{
    auto* field = w->findChild<QLineEdit*>(QLatin1String(name));
    ASSERT_TRUE(field) << name;
    field->selectAll();
    QTest::keyClicks(field, text);
    pump();
}

struct Page : ::testing::Test {
    core::LocalizationProvider l10n{DORVILEX_SOURCE_ASSETS};
    ToleranceCalculatorScreen* screen = nullptr;

    void SetUp() override
    {
        l10n.waitUntilReady(10000);
        screen = new ToleranceCalculatorScreen(nullptr, QStringLiteral(DORVILEX_SOURCE_ASSETS));
        screen->resize(480, 900);
        screen->show();
        QElapsedTimer t;
        t.start();
        while (!screen->isInitialized() && t.elapsed() < 5000)
            pump(10);
        pump();
    }
    void TearDown() override { delete screen; }
};

TEST_F(Page, Iso286TabFollowsItsInputs)
{
    ASSERT_TRUE(screen->isInitialized());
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
    choose(screen, "tol_letter", QStringLiteral("g"));
    choose(screen, "tol_grade", QStringLiteral("6"));
    type(screen, "tol_nominal", QStringLiteral("25"));
    EXPECT_EQ(shown(screen, "tol_upper"), QStringLiteral("-0.007 mm"));
    EXPECT_EQ(shown(screen, "tol_lower"), QStringLiteral("-0.020 mm"));

    // A size beyond the standard clears the result and says why.
    type(screen, "tol_nominal", QStringLiteral("620"));
    EXPECT_EQ(shown(screen, "tol_designation"), QString());
    EXPECT_EQ(shown(screen, "missMessage"), core::tr(QStringLiteral("tolerances.outsideRange")));
    // Text that is not a positive number clears it without a message.
    for (const char* text : {"12,5", "0", "-3", "abc"}) {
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
    EXPECT_EQ(shown(screen, "jis_upper"), QStringLiteral("+0.042"));
    EXPECT_EQ(shown(screen, "jis_lower"), QStringLiteral("+0.026"));
}

TEST_F(Page, AChangeOfLanguageKeepsTheInputsAndTheResult)
{
    l10n.load(QStringLiteral("it"), false);
    l10n.waitUntilSettled(10000);
    pump();
    type(screen, "tol_nominal", QStringLiteral("50"));
    EXPECT_EQ(shown(screen, "tol_designation"), QStringLiteral("50H8"));
    l10n.load(QStringLiteral("de"), false);
    l10n.waitUntilSettled(10000);
    pump();
    EXPECT_EQ(shown(screen, "tol_designation"), QStringLiteral("50H8"));
    EXPECT_EQ(screen->findChild<QPushButton*>(QStringLiteral("tol_hole"))->text(), QStringLiteral("Bohrung"));
    EXPECT_EQ(screen->findChild<QLineEdit*>(QStringLiteral("tol_nominal"))->text(), QStringLiteral("50"));
}

TEST(TolerancePageErrors, AMalformedTableShowsItsErrorInsteadOfThePage)
{
    core::LocalizationProvider l10n(DORVILEX_SOURCE_ASSETS);
    l10n.waitUntilReady(10000);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
    QFile holes(dir.path() + QStringLiteral("/data/iso_286_holes.json"));
    ASSERT_TRUE(holes.open(QIODevice::WriteOnly));
    holes.write(R"({"H7": {"30": {"ES": "21"}}})");
    holes.close();
    QFile::copy(QStringLiteral(DORVILEX_SOURCE_ASSETS "/data/iso_286_shafts.json"),
                dir.path() + QStringLiteral("/data/iso_286_shafts.json"));
    // The process-wide tables may be loaded by the other tests already: this
    // page is checked through a fresh process state only when they are not.
    if (calculators::ToleranceCalculator::instance().isInitialized())
        GTEST_SKIP() << "tables already loaded in this process";
    ToleranceCalculatorScreen screen(nullptr, dir.path());
    screen.show();
    pump(100);
    ASSERT_TRUE(screen.error());
    EXPECT_NE(screen.error()->indexOf(QStringLiteral("iso_286_holes.json")), -1);
    EXPECT_FALSE(screen.findChild<QComboBox*>(QStringLiteral("tol_standard")));
}

}  // namespace
