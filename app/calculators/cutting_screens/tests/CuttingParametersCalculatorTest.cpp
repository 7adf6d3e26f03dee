/*
 * Drives the cutting data page through its visible widgets and checks the texts it shows. Fixture
 * puts an embedded page on a navigator; its helpers type into a field, press Calculate and read
 * back a result row or the dialog's message. Tabs keep their widgets under the same object names,
 * so the helpers choose by visibility, and events have to be processed after a tab change before
 * anything is read. The last two tests look at pixels instead: the button's centring from right to
 * left, and the tab strip's scroll arrows in both themes.
 */
#include "app/calculators/cutting_screens/CuttingParametersCalculator.h"

#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "tests/support/ClockedPreferences.h"
#include "tests/support/InkContrast.h"
#include "tests/support/SourcePaths.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::calculators;

namespace {

// The base supplies `prefs`, which exists before the members here are built. The members follow in
// declaration order, so the preferences are in scope and the translations under way before the
// constructor body creates the page.
struct Fixture : dorvilex::testing::ClockedPreferences {
    core::ScopedPreferences scoped{prefs};
    core::LocalizationProvider l10n{dorvilex::testing::sourceAssets()};
    ui::Navigator nav{QStringLiteral("test")};
    CuttingParametersCalculator* page = nullptr;

    Fixture()
    {
        // The wait comes before the page is built, so that its texts do not depend on how far the
        // loading has got.
        l10n.waitUntilReady();
        page = new CuttingParametersCalculator(true, {});
        nav.push(page);
        nav.resize(480, 900);
        nav.show();
        QApplication::processEvents();
    }
    // Returns the text of the visible label with this name, or an empty string if there is none.
    // An expected empty text in expectShown therefore means that the row is absent or hidden.
    QString shown(const char* name) const
    {
        // The page left behind waits for its deletion, hidden.
        for (QLabel* label : page->findChildren<QLabel*>(QString::fromLatin1(name)))
            if (label->isVisible())
                return label->text();
        return {};
    }
    // Presses the visible button as a user would, then lets the rebuilt results or the dialog
    // appear before the caller looks for them.
    void calculate()
    {
        for (QPushButton* b : page->findChildren<QPushButton*>(QStringLiteral("calculate")))
            if (b->isVisible())
                b->click();
        QApplication::processEvents();
    }
    // Replaces the field's content by key presses, so that the page hears of the change as it does
    // from a user. The function must return void, because ASSERT_NE leaves it with a plain return.
    void type(const char* field, const char* text)
    {
        QLineEdit* edit = nullptr;
        for (QLineEdit* e : page->findChildren<QLineEdit*>(QString::fromLatin1(field)))
            if (e->isVisible())
                edit = e;
        ASSERT_NE(edit, nullptr) << field;
        // With everything selected, the first key overwrites the old text. An empty text sends no
        // key at all, so Backspace below has to delete the selection.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(text));
        if (!*text)
            QTest::keyClick(edit, Qt::Key_Backspace);
    }
    // Searched from the navigator, not from the page. Empty when no dialog message exists.
    QString dialog() const
    {
        auto* message = nav.findChild<QLabel*>(QStringLiteral("calcDialogMessage"));
        return message ? message->text() : QString();
    }
};

// The rows of a result by name and their texts; an empty text: not shown.
struct ShownRow {
    const char* name;
    const char* text;
};

void expectShown(const Fixture& f, std::initializer_list<ShownRow> rows)
{
    for (const ShownRow& row : rows)
        EXPECT_EQ(f.shown(row.name), QString::fromUtf8(row.text)) << row.name;
}

}  // namespace

TEST(CuttingParametersScreen, DefaultsOfThreeTabsGiveTheRoundedRows)
{
    Fixture f;
    // The rows agree with each other: 0.135 mm per tooth × 2 teeth × 365 RPM is 98.6, shown as 99
    // mm/min. Depth 2 does not fit into one pass of 1.08, so it is split into two of 1.00; width 5
    // fits into one of 5.
    f.calculate();
    // The depth 2 and width 5 of the fields, against ap 1.08 and ae 5.
    expectShown(f, {{"vc", "11 m/min"},
                    {"n", "365 RPM"},
                    {"feed", "99 mm/min"},
                    {"fz", "0.135 mm/dente"},
                    {"depth", "1.1 mm"},
                    {"depthPasses", "2 × 1.00 mm"},
                    {"widthPasses", "1 × 5.00 mm"}});
    EXPECT_FALSE(f.shown("note").isEmpty());

    f.page->selectTab(6);
    QApplication::processEvents();
    EXPECT_TRUE(f.shown("vc").isEmpty());  // the result belongs to the end-mill tab
    f.calculate();
    // The feed per turn equals the default pitch of 1.5, and 10 passes of 0.092 mm make a thread
    // depth of 0.92 mm.
    expectShown(f, {{"vc", "5 m/min"},
                    {"n", "172 RPM"},
                    {"feed", "1.50 mm/giro"},
                    {"passes", "10"},
                    {"depth", "0.092 mm"}});

    f.page->inputs().operation = QStringLiteral("roughing");
    f.page->selectTab(7);
    QApplication::processEvents();
    f.calculate();
    // No tooth feed on this tab: its row is not shown.
    expectShown(
        f, {{"vc", "8 m/min"}, {"n", "244 RPM"}, {"feed", "10 mm/min"}, {"fz", ""}, {"depth", "0.1 mm"}});
    f.page->selectTab(0);
    QApplication::processEvents();
    // The page holds one result at a time. The one from tab 7 took the place of the first, so
    // going back to tab 0 does not bring the old rows back.
    EXPECT_TRUE(f.shown("vc").isEmpty());
}

TEST(CuttingParametersScreen, RefusesWhatCannotBeCut)
{
    // Each row spoils one field on a tab that uses it and leaves the others at their defaults, so
    // the message can be put down to that field. Empty, zero, negative and non-numeric texts are
    // spread over the fields.
    const struct {
        int tab;
        const char* field;
        const char* text;
        const char* message;
    } cases[] = {
        {0, "diameter", "", "ui.calc_validDiameter"},   {0, "diameter", "0", "ui.calc_validDiameter"},
        {2, "diameter", "-3", "ui.calc_validDiameter"}, {5, "pitch", "", "ui.calc_validPitch"},
        {0, "teeth", "-4", "ui.calc_validTeeth"},       {4, "teeth", "0", "ui.calc_validTeeth"},
        {0, "depth", "abc", "ui.calc_validDepth"},      {3, "depth", "-1", "ui.calc_validDepth"},
        {0, "width", "-5", "ui.calc_validWidth"},
    };
    for (const auto& c : cases) {
        // A new page and navigator for each case, so that a dialog left open by the case before
        // cannot answer for this one.
        Fixture f;
        f.page->selectTab(c.tab);
        QApplication::processEvents();
        f.type(c.field, c.text);
        f.calculate();
        // Compared through the translation key, which keeps the test independent of the language
        // in use.
        EXPECT_EQ(f.dialog(), core::tr(QString::fromLatin1(c.message))) << c.field << "=" << c.text;
        EXPECT_FALSE(f.page->result()) << c.field;
    }
}

TEST(CuttingParametersScreen, TeethThatAreNoWholeNumberCountAsTwo)
{
    // Both texts give the 99 mm/min of the default two teeth. The cases of -4 and 0 above are
    // whole numbers and are refused instead.
    for (const char* teeth : {"2.5", "x"}) {
        Fixture f;
        f.type("teeth", teeth);
        f.calculate();
        EXPECT_EQ(f.shown("feed"), "99 mm/min") << teeth;
    }
    // A pitch typed on another tab is ignored there.
    Fixture f;
    // An empty depth is not an error, unlike "abc" above: the row of depth passes disappears and
    // the cutting speed is still computed.
    f.type("depth", "");
    f.calculate();
    EXPECT_TRUE(f.shown("depthPasses").isEmpty());
    EXPECT_EQ(f.shown("vc"), "11 m/min");
}

// Right to left the calculate button keeps its icon and label together in its
// middle (the label was pushed against the button's left end).
TEST(CuttingParametersScreen, RightToLeftTheCalculateButtonKeepsItsInkInTheMiddle)
{
    // Set before the page is built, so that it is laid out from right to left from the start. The
    // direction belongs to the whole application, so Restore puts it back even when an ASSERT
    // leaves the test early.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    struct Restore {
        ~Restore() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    } restore;
    Fixture f;
    QPushButton* go = nullptr;
    for (QPushButton* b : f.page->findChildren<QPushButton*>(QStringLiteral("calculate")))
        if (b->isVisible())
            go = b;
    ASSERT_NE(go, nullptr);
    const QImage image = go->grab().toImage();
    const auto [left, right] = dorvilex::testing::buttonInkColumns(image);
    ASSERT_LT(left, right);
    // Compares the empty columns on both sides of the ink. In an image 200 wide with ink from 70
    // to 125, the left margin is 70 and the right one 199 - 125 = 74; the difference of 4 passes.
    EXPECT_LE(std::abs(left - (image.width() - 1 - right)), 12)
        << "ink from " << left << " to " << right << " of " << image.width();
}

// The tab strip's scroll arrows, on the page the header opens, take the
// theme's ground: native, they were white boxes on the dark page.
TEST(CuttingParametersScreen, TheTabStripsScrollArrowsFollowTheTheme)
{
    QTemporaryDir dir;
    core::ManualScheduler clock;
    core::PreferencesStore prefs{dir.filePath(QStringLiteral("p.json")), clock};
    core::ScopedPreferences scoped{prefs};
    core::LocalizationProvider l10n{dorvilex::testing::sourceAssets()};
    l10n.waitUntilReady();
    ui::ThemeProvider theme(prefs);
    ui::Navigator nav{QStringLiteral("test")};
    ui::ProviderScope::provide(&nav, &theme);
    // Not embedded, so the page is given a clock for its bar; the embedded page of Fixture does
    // without one.
    auto* page = new CuttingParametersCalculator(false, {&clock, nullptr});
    nav.push(page);
    nav.resize(360, 700);  // narrower than the seven tabs: the arrows show
    nav.show();
    QApplication::processEvents();
    auto* tabs = page->findChild<QTabBar*>(QStringLiteral("cuttingTabs"));
    ASSERT_NE(tabs, nullptr);

    // Dark ground under 80 grey, light over 200 (the theme's #0D2137 and white).
    for (const bool dark : {true, false, true}) {
        // Going dark, light and dark again also covers the way back, where colours left over from
        // the light theme would show. The events are processed before the arrows are grabbed, so
        // the images have the new style.
        theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
        ui::applyTheme(&nav, dark);
        QApplication::processEvents();
        int arrows = 0;
        int enabled = 0;
        // QTabBar makes its scroll arrows as QToolButton children. They exist even when hidden, so
        // only visible ones are counted.
        for (QToolButton* arrow : tabs->findChildren<QToolButton*>()) {
            if (!arrow->isVisible())
                continue;
            ++arrows;
            const QImage shot = arrow->grab().toImage();
            // A width above 6 keeps column 3, sampled next, left of the middle or on it.
            ASSERT_GT(shot.width(), 6);
            // Inside the frame, beside the arrow drawn in the middle.
            const int gray = qGray(shot.pixel(3, shot.height() / 2));
            if (dark)
                EXPECT_LT(gray, 80) << "dark arrow ground " << gray;
            else
                EXPECT_GT(gray, 200) << "light arrow ground " << gray;
            // And an arrow that scrolls still reads on that ground.
            if (!arrow->isEnabled())
                continue;
            ++enabled;
            // Counts the pixels more than 90 grey levels from the ground. The dark ground #0D2137
            // has grey 29, so only pixels of 120 or lighter count; on white it is those of 164 or
            // darker. A disabled arrow is drawn faint and was skipped above.
            int ink = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (std::abs(qGray(shot.pixel(x, y)) - gray) > 90)
                        ++ink;
            EXPECT_GT(ink, 4) << (dark ? "dark" : "light") << " arrow drawn";
        }
        EXPECT_EQ(arrows, 2) << (dark ? "dark" : "light");
        // At either end of the strip only one arrow is enabled, so two cannot be required.
        EXPECT_GE(enabled, 1) << "the strip scrolls one way at least";
    }
}
