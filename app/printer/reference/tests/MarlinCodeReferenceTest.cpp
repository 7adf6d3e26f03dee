#include "app/printer/reference/MarlinCodeReferenceScreen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include <map>
#include <set>

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "tests/support/InkContrast.h"
#include "tests/support/LanguageSwitch.h"
#include "tests/support/ScrollBarShade.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"
#include "tests/support/TextFits.h"

namespace dorvilex::printer {
namespace {

QStringList keys(const std::vector<const MarlinCodeEntry*>& entries)
{
    QStringList out;
    for (const auto* e : entries)
        out << e->key;
    return out;
}

// Titles as a teacher would write them, none holding a code.
QString title(const MarlinCodeEntry& e)
{
    static const std::map<QString, QString> titles{
        {"g0", "Rapid move"}, {"g28", "Home axes"}, {"m106", "Fan on"}};
    const auto it = titles.find(e.key);
    return it == titles.end() ? QStringLiteral("-") : it->second;
}

TEST(MarlinCodeTable, ThirtyNineEntriesInSevenGroupsWithUniqueKeys)
{
    const auto& table = marlinCodes();
    ASSERT_EQ(table.size(), 39u);
    std::set<QString> unique;
    std::map<MarlinCodeGroup, int> perGroup;
    int notes = 0, accepted = 0;
    for (const auto& e : table) {
        unique.insert(e.key);
        ++perGroup[e.group];
        notes += e.hasNote;
        accepted += !e.simulated;
    }
    EXPECT_EQ(unique.size(), 39u);
    EXPECT_EQ(perGroup[MarlinCodeGroup::movement], 10);
    EXPECT_EQ(perGroup[MarlinCodeGroup::temperature], 5);
    EXPECT_EQ(perGroup[MarlinCodeGroup::fan], 2);
    EXPECT_EQ(perGroup[MarlinCodeGroup::extrusion], 4);
    EXPECT_EQ(perGroup[MarlinCodeGroup::tool], 1);
    EXPECT_EQ(perGroup[MarlinCodeGroup::program], 5);
    EXPECT_EQ(perGroup[MarlinCodeGroup::machine], 12);
    EXPECT_EQ(notes, 11);
    EXPECT_EQ(accepted, 15);
    EXPECT_EQ(marlinCodeGroupKey(MarlinCodeGroup::extrusion), "stampante.codegroup_extrusion");
}

TEST(MarlinCodeTable, SearchByNumberByCodeTextAndByTitle)
{
    struct Case {
        QString query;
        QStringList keys;
    };
    const std::vector<Case> cases{
        {"1", {"g1", "t", "mpause"}},
        {"104", {"m104"}},
        {"G2", {"g28", "g20", "g21", "g29"}},
        {"M1",
         {"m104", "m109", "m140", "m190", "m105", "m106", "m107", "mpause", "m117", "m17", "m84", "mserial",
          "mhost"}},
        {" m1 ",
         {"m104", "m109", "m140", "m190", "m105", "m106", "m107", "mpause", "m117", "m17", "m84", "mserial",
          "mhost"}},
        {"home", {"g28"}},
        {"RAPID", {"g0"}},
        {"fan", {"m106"}},
        {"T", {"t"}},
        {"M50", {"meeprom"}},
        {"zzz", {}},
        {"9999", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys(filterMarlinCodes(c.query, title)), c.keys) << c.query.toStdString();
    EXPECT_EQ(filterMarlinCodes("", title).size(), 39u);
    EXPECT_EQ(filterMarlinCodes("   ", title).size(), 39u);
}

TEST(MarlinCodeReferenceScreen, TilesShowParametersNotesAndWhatIsOnlyAccepted)
{
    testing::TestServices t;
    MarlinCodeReferenceScreen s(t);
    EXPECT_EQ(s.shownEntries().size(), 39u);
    EXPECT_EQ(s.shownGroups().size(), 7u);
    EXPECT_TRUE(s.klipperShown());

    auto* g29 = s.findChild<QWidget*>("printer_code_g29");
    ASSERT_TRUE(g29);
    EXPECT_TRUE(g29->findChild<QLabel*>("accepted_icon"));
    EXPECT_EQ(g29->findChild<QLabel*>("note")->text(), "stampante.codenote_g29");
    EXPECT_EQ(g29->findChild<QLabel*>("accepted")->text(), "stampante.codes_accepted");
    EXPECT_FALSE(g29->findChild<QLabel*>("params"));

    auto* g28 = s.findChild<QWidget*>("printer_code_g28");
    ASSERT_TRUE(g28);
    EXPECT_EQ(g28->findChild<QLabel*>("params")->text(), "stampante.codes_params: X Y Z");
    EXPECT_TRUE(g28->findChild<QLabel*>("note"));
    EXPECT_FALSE(g28->findChild<QLabel*>("accepted_icon"));

    auto* g90 = s.findChild<QWidget*>("printer_code_g90");
    ASSERT_TRUE(g90);
    EXPECT_FALSE(g90->findChild<QLabel*>("params") || g90->findChild<QLabel*>("note")
                 || g90->findChild<QLabel*>("accepted"))
        << "a simulated code without parameters or note shows only its title row";

    EXPECT_EQ(s.findChild<QWidget*>("printer_code_t")->findChild<QLabel*>("codes")->text(), "T0 · T1");
    EXPECT_EQ(s.findChild<QWidget*>("klipper_SAVE_CONFIG")->findChild<QLabel*>("accepted")->text(),
              "stampante.codes_accepted");
    EXPECT_EQ(s.findChild<QWidget*>("klipper_PRINT_START")->findChild<QLabel*>("marlin")->text(),
              "→ M140 · M104 · G28 · M190 · M109");
}

TEST(MarlinCodeReferenceScreen, TypingFiltersGroupsAndClearingShowsAllAgain)
{
    testing::TestServices t;
    MarlinCodeReferenceScreen s(t);
    s.searchField()->setText("M600");
    EXPECT_EQ(keys(s.shownEntries()), QStringList{"m600"});
    EXPECT_EQ(s.shownGroups(), std::vector<MarlinCodeGroup>{MarlinCodeGroup::extrusion});
    EXPECT_TRUE(s.klipperShown()) << "the macros follow the one group left";

    s.searchField()->setText("nothing like this");
    EXPECT_TRUE(s.noneShown());
    EXPECT_FALSE(s.klipperShown());
    EXPECT_TRUE(s.findChild<QLabel*>("printer_codes_none")->isVisibleTo(&s));

    s.searchField()->clear();
    EXPECT_EQ(s.query(), "");
    EXPECT_EQ(s.shownEntries().size(), 39u);
}

// The reference lives in the workspace's right panel, a quarter of the window
// and at least 260 px: its tiles take the panel's width in every direction.
TEST(MarlinCodeReferenceScreen, TheTilesFitTheRightPanelInEveryDirection)
{
    core::LocalizationProvider l10n{testing::sourceAssets()};
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    testing::TestServices t;
    t.services().translator = [](const QString& key, const core::TrArgs& a) { return core::tr(key, a); };
    for (const char* language : {"it", "en", "ar"}) {
        ASSERT_TRUE(testing::switchLanguage(l10n, language));
        for (const int width : {260, 480}) {
            QWidget panel;
            auto* page = new MarlinCodeReferenceScreen(t, &panel);
            page->setGeometry(0, 0, width, 640);
            panel.resize(width, 640);
            panel.show();
            QApplication::processEvents();
            EXPECT_EQ(testing::sidewaysOverflow(&panel).join('\n').toStdString(), "")
                << language << " at " << width << " px";
        }
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// The list's scroll bar takes the dark theme's colours as the rest of the
// application's scroll bars do, not the light system drawing.
TEST(MarlinCodeReferenceScreen, TheScrollBarFollowsTheDarkTheme)
{
    testing::TestServices t;
    QWidget root;
    ui::applyTheme(&root, true);
    auto* page = new MarlinCodeReferenceScreen(t, &root);
    const auto lightness = testing::shownScrollBarLightness(root, *page, {320, 400});
    ASSERT_TRUE(lightness) << "no scroll bar shown";
    EXPECT_LT(*lightness, 0.5) << "a light scroll bar on the dark page";
}

}  // namespace
}  // namespace dorvilex::printer
