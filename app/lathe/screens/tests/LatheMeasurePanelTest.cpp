// The measuring bar as the operator uses it: its buttons follow the page's
// measuring state, and its taps reach the workspace's measuring actions.

#include "app/lathe/screens/LatheMeasurePanel.h"

#include "app/core/base/Scheduler.h"
#include "app/lathe/tool_measure/LatheMeasureTool.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;
using Json = nlohmann::ordered_json;

namespace {

struct LatheMeasurePanelFixture : ::testing::Test {
    LatheMeasurePanelFixture()
    {
        screens::LatheMeasurePanel::Actions a;
        a.setMode = [this](std::optional<std::string> m) { modes.push_back(m.value_or("none")); };
        a.remove = [this](int i) { removed.push_back(i); };
        a.clear = [this] { ++clears; };
        a.copy = [this](const QString& t) { copied.push_back(t); };
        overlay = std::make_unique<screens::LatheMeasurePanel>(
            state, LatheText([](std::string_view key, const TextArgs& args) {
                std::string out(key);
                for (const auto& [k, v] : args)
                    out += " " + k + "=" + v;
                return out;
            }),
            a, clock);
    }
    QToolButton* button(const char* mode)
    {
        return overlay->findChild<QToolButton*>(QStringLiteral("measure_") + QLatin1String(mode));
    }
    core::ManualScheduler clock;
    MeasureToolState state;
    std::vector<std::string> modes;
    std::vector<int> removed;
    std::vector<QString> copied;
    int clears = 0;
    std::unique_ptr<screens::LatheMeasurePanel> overlay;
};

TEST_F(LatheMeasurePanelFixture, ModeButtonsInToolbarOrderWithTheirLabelsAndTooltips)
{
    const std::vector<std::pair<const char*, const char*>> expected
        = {{"distance", "lathe.measure_short_distance"},
           {"diameter", "Ø"},
           {"depth", "lathe.measure_short_depth"},
           {"angle", "∠"},
           {"radius", "R"},
           {"thread", "lathe.measure_short_thread"},
           {"tool", "T"}};
    for (const auto& [mode, label] : expected) {
        QToolButton* b = button(mode);
        ASSERT_NE(b, nullptr) << mode;
        EXPECT_EQ(b->text().toStdString(), label);
        EXPECT_EQ(b->toolTip().toStdString(), std::string("lathe.measure_mode_") + mode);
    }
}

TEST_F(LatheMeasurePanelFixture, ATapChoosesAModeAndASecondTapOnItSwitchesMeasuringOff)
{
    button("radius")->click();
    state.applyEvent(Json::parse(R"({"type":"mode","mode":"radius","count":0})"));
    EXPECT_TRUE(button("radius")->isChecked());
    EXPECT_FALSE(button("distance")->isChecked());
    button("radius")->click();
    button("angle")->click();
    EXPECT_EQ(modes, (std::vector<std::string>{"radius", "none", "angle"}));
    state.applyEvent(Json::parse(R"({"type":"point","count":2})"));
    EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("measureCount"))->text(),
              QStringLiteral("lathe.measure_mode_radius · 2"));
}

TEST_F(LatheMeasurePanelFixture, EachMeasurementCanBeCopiedAndDeletedAndAllCopiedAtOnce)
{
    overlay->toggleList();
    state.setMeasurements(
        {Json::parse(R"({"text":"Ø 40.000 mm"})"), Json::parse(R"({"lines":["P 1.5","Ø 20"]})")});
    const auto labels = overlay->findChildren<QLabel*>(QStringLiteral("measureEntry"));
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[1]->text(), QStringLiteral("2.  P 1.5  ·  Ø 20"));
    QList<QToolButton*> deletes;
    for (QToolButton* b : overlay->findChildren<QToolButton*>())
        if (b->toolTip() == QLatin1String("lathe.measure_delete"))
            deletes << b;
    ASSERT_EQ(deletes.size(), 2);
    deletes[1]->click();
    EXPECT_EQ(removed, std::vector<int>{1});
    for (QToolButton* b : overlay->findChildren<QToolButton*>())
        if (b->toolTip() == QLatin1String("lathe.measure_copyAll"))
            b->click();
    EXPECT_EQ(copied, std::vector<QString>{QStringLiteral("Ø 40.000 mm\nP 1.5  ·  Ø 20")});

    // A new list replaces the entries, not adds to them.
    state.setMeasurements({Json::parse(R"({"text":"R 5.000 mm"})")});
    int shown = 0;
    for (QLabel* l : overlay->findChildren<QLabel*>(QStringLiteral("measureEntry")))
        shown += l->isVisibleTo(overlay.get()) ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

// The panel keeps nothing but its list's open flag: it follows the state,
// is off and takes no room while no mode is set, and starts with the list closed.
TEST_F(LatheMeasurePanelFixture, ShowsNothingWhileOffAndOpensOnTheFirstModeWithItsListClosed)
{
    QWidget host;
    overlay->setParent(&host);
    host.show();
    overlay->refresh();
    EXPECT_FALSE(overlay->isVisible());

    state.applyEvent(Json::parse(R"({"type":"mode","mode":"distance","count":0})"));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_FALSE(overlay->listOpen());
    auto* clear = [&] {
        for (QToolButton* b : overlay->findChildren<QToolButton*>())
            if (b->toolTip() == QLatin1String("lathe.measure_clear"))
                return b;
        return static_cast<QToolButton*>(nullptr);
    }();
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->isEnabled());  // no point yet
    state.applyEvent(Json::parse(R"({"type":"point","count":1})"));
    EXPECT_TRUE(clear->isEnabled());

    QWidget* list = overlay->findChild<QWidget*>(QStringLiteral("measureList"));
    EXPECT_FALSE(list->isVisible());
    overlay->findChild<QToolButton*>(QStringLiteral("measureListButton"))->click();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("measureListTitle"))->text(),
              QStringLiteral("lathe.measure_list"));
    QLabel* empty = overlay->findChild<QLabel*>(QStringLiteral("measureEmpty"));
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("lathe.measure_empty"));
    for (QToolButton* b : list->findChildren<QToolButton*>()) {
        if (b->toolTip() == QLatin1String("lathe.measure_copyAll")) {
            EXPECT_FALSE(b->isEnabled());
        }
    }
    EXPECT_LE(list->maximumWidth(), 520);
    EXPECT_LE(list->maximumHeight(), 260);

    // The caliper switches measuring off; off, the panel goes.
    overlay->findChild<QToolButton*>(QStringLiteral("measureCaliper"))->click();
    EXPECT_EQ(modes.back(), "none");
    state.applyEvent(Json::parse(R"({"type":"mode","mode":null})"));
    EXPECT_FALSE(overlay->isVisible());
    overlay->setParent(nullptr);
}

TEST(LatheMeasurePanelLanguage, ALanguageChangeRedrawsTheTexts)
{
    core::ManualScheduler clock;
    MeasureToolState state;
    std::string language = "it";
    screens::LatheMeasurePanel overlay(state, LatheText([&language](std::string_view key, const TextArgs&) {
                                           return language + ":" + std::string(key);
                                       }),
                                       {}, clock);
    state.applyEvent(Json::parse(R"({"type":"mode","mode":"angle","count":3})"));
    auto* count = overlay.findChild<QLabel*>(QStringLiteral("measureCount"));
    EXPECT_EQ(count->text(), QStringLiteral("it:lathe.measure_mode_angle · 3"));
    language = "en";
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&overlay, &change);
    EXPECT_EQ(count->text(), QStringLiteral("en:lathe.measure_mode_angle · 3"));
}

}  // namespace
