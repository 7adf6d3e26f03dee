// The blank library strip and its cards, the jaw presets and the save-grip
// button under the offscreen platform, on files of a temporary home.

#include "app/lathe/screens/WorkholdingLibraries.h"
#include "app/core/base/Log.h"
#include "app/core/crash/CrashReporting.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/screens/BlankLibraryCard.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempPreferences.h"
#include "tests/support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::screens;

namespace {

using Json = nlohmann::ordered_json;

// Builds one stored blank whose outline is a single straight line from (0, radius) to (length,
// radius). Here x runs along the part and z is the radius, so a blank of length 120 and radius 20
// is a bar 40 in diameter and 120 long. Json::array makes the one-entity list explicit, since a
// nested brace list alone could be read as another shape.
Json blank(const std::string& id, const std::string& name, double length, double radius)
{
    return {{"id", id},
            {"name", name},
            {"entities",
             Json::array(
                 {{{"type", "line"}, {"pts", {{{"x", 0}, {"z", radius}}, {{"x", length}, {"z", radius}}}}}})},
            {"createdAt", "2026-01-01T10:00:00.000"}};
}

// The members are built from top to bottom and each leans on earlier ones: the clock feeds the
// preferences, the services wrap both, and the library and presets sit on those. Keep that order
// when adding one. Time comes from a manual clock, so it moves when a test advances it.
struct WorkholdingLibrariesTest : ::testing::Test {
    core::ScopedLogSink quiet{[](std::string_view) {}};
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    LatheState state{clock};
    core::CrashReporting reporter{clock};
    core::Services services = dorvilex::testing::servicesOver(clock, prefs.store(), reporter);
    workspace::BlankLibrary library{services};
    workspace::JawPresetStore presets{prefs.store(), clock};
    std::vector<QString> toasts;
    std::vector<JawPresetQuestion> asked;
    // The name the preset question will return. An empty optional stands for a cancelled question,
    // which differs from an answer that holds blank text.
    std::optional<QString> answer;
    std::vector<std::string> edited;
    std::vector<ConfirmQuestion> confirmations;
    bool confirmAnswer = true;

    // Writes the library file before a test builds its panel. The blanks come out as a at Ø40
    // L120, b at Ø60 L60 and c at Ø100 L20, and b has a name too long for a card.
    void SetUp() override
    {
        ASSERT_TRUE(dorvilex::testing::writeFileBytes(
            library.file(),
            QByteArray::fromStdString(Json{
                {"version", "1.0.0"},
                {"blanks",
                 {blank("a", "Albero", 120, 20), blank("b", "A very long blank name that never fits", 60, 30),
                  blank("c", "Disco", 20,
                        50)}}}.dump())));
    }
    // Builds the panel with its hooks tied to this fixture, so no real dialog opens and each
    // question is recorded before it is answered. The answers are read when a hook runs, so a test
    // can change answer or confirmAnswer between clicks on the same panel. The hooks capture this,
    // so the panel must not outlive the fixture.
    std::unique_ptr<WorkholdingLibrariesPanel> panel()
    {
        WorkholdingLibrariesPanel::Hooks h;
        h.toast = [this](const QString& m) { toasts.push_back(m); };
        h.askPresetName = [this](QWidget*, const JawPresetQuestion& q) {
            asked.push_back(q);
            return answer;
        };
        h.editBlank = [this](const workspace::BlankDrawing& b) { edited.push_back(b.id); };
        h.confirm = [this](QWidget*, const ConfirmQuestion& q) {
            confirmations.push_back(q);
            return confirmAnswer;
        };
        auto p = std::make_unique<WorkholdingLibrariesPanel>(state, library, presets, h);
        p->resize(420, 500);
        return p;
    }
};

// The card's picture down its middle, from the top to the axis: ground,
// then the part's wall, then (with a bore) ground again at the axis.
TEST(BlankLibraryCardPicture, TheBlankIsTurnedWithItsBoreCutOut)
{
    // Draws a card for the given entities and returns the colours down its middle column. The
    // strip's height is taken off the 112 pixels first, because the axis lies halfway down the
    // picture and not halfway down the card. The first colour is therefore near the top edge and
    // the last one on the axis.
    const auto axisColumn = [](const Json& entities) {
        Json j = blank("p", "Part", 40, 20);
        j["entities"] = entities;
        const auto b = workspace::BlankDrawing::fromJson(j);
        EXPECT_TRUE(b);
        BlankLibraryCard card(*b, false);
        card.resize(BlankLibraryCard::kWidth, 112);
        const QImage image = card.grab().toImage();
        const int thumbHeight = 112 - card.stripHeight();
        std::vector<QColor> column;
        for (int y = 2; y <= thumbHeight / 2; ++y)
            column.push_back(image.pixelColor(BlankLibraryCard::kWidth / 2, y));
        return column;
    };
    const QColor ground(0x0B, 0x17, 0x24);
    // Adds up the differences of the three channels. Against the ground (11, 23, 36), a colour of
    // (15, 27, 39) differs by 4 + 4 + 3 = 11 and still counts as near, while a sum of 12 does not.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue())
               < 12;
    };
    // Outer wall at radius 20 and inner wall at radius 5. Together they describe a tube with a
    // bore of diameter 10, while the outer line alone gives a solid bar.
    const Json line40 = {{"type", "line"}, {"pts", {{{"x", 0}, {"z", 20}}, {{"x", 40}, {"z", 20}}}}};
    const Json bore10 = {{"type", "line"}, {"pts", {{{"x", 0}, {"z", 5}}, {{"x", 40}, {"z", 5}}}}};
    const std::vector<QColor> bar = axisColumn(Json::array({line40}));
    ASSERT_FALSE(bar.empty());
    EXPECT_TRUE(near(bar.front(), ground)) << "the dark ground above the part";
    // On the axis the shading is at its darkest grey-blue, not the ground.
    EXPECT_FALSE(near(bar.back(), ground));
    EXPECT_GT(bar.back().blue(), bar.back().red()) << "grey-blue";
    const std::vector<QColor> tube = axisColumn(Json::array({line40, bore10}));
    EXPECT_TRUE(near(tube.back(), ground)) << "the bore shows the ground at the axis";
    bool wall = false;
    // The ground is itself bluer than it is red (36 against 11), so the colour test alone would
    // accept it. A pixel counts as wall when it also differs from the ground.
    for (const QColor& c : tube)
        wall = wall || (!near(c, ground) && c.blue() > c.red());
    EXPECT_TRUE(wall) << "the wall between the outside and the bore";
}

TEST_F(WorkholdingLibrariesTest, CardsShowTheirBlankAndReportEachTap)
{
    auto p = panel();
    const auto& cards = p->cards();
    ASSERT_EQ(cards.size(), 3u);
    // The diameter shown is twice the stored radius: 20 gives Ø40.0 here, and 50 gives Ø100.0 for
    // the third card.
    EXPECT_EQ(cards[0]->sizeText(), QStringLiteral("Ø40.0 L120.0"));
    EXPECT_EQ(cards[2]->sizeText(), QStringLiteral("Ø100.0 L20.0"));
    EXPECT_EQ(cards[0]->width(), BlankLibraryCard::kWidth);
    EXPECT_TRUE(cards[1]->shownName().endsWith(QChar(0x2026))) << "a long name ends in an ellipsis";
    EXPECT_EQ(cards[0]->shownName(), QStringLiteral("Albero"));
    for (BlankLibraryCard* c : cards)
        EXPECT_FALSE(c->selected()) << "no card is highlighted without a selected blank";

    BlankLibraryCard* second = cards[1];
    // The test never shows the panel, so the card gets an explicit size before positions inside it
    // are clicked. The point (40, 30) has to miss both buttons, otherwise the tap would not count
    // as a selection.
    second->resize(BlankLibraryCard::kWidth, 112);
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_EQ(p->selectedBlankId(), std::optional<std::string>("b"));
    for (BlankLibraryCard* c : p->cards())
        EXPECT_EQ(c->selected(), c->blank().id == "b");
    QTest::mouseClick(second, Qt::LeftButton, {}, second->editButtonRect().center());
    // A single entry also shows that the first tap selected the card without opening the editor.
    // The edit button leaves the selection as it was.
    EXPECT_EQ(edited, (std::vector<std::string>{"b"}));
    EXPECT_EQ(p->selectedBlankId(), std::optional<std::string>("b"));

    // Declined, the delete keeps the blank; confirmed, it clears the selection and reloads the strip.
    confirmAnswer = false;
    QTest::mouseClick(second, Qt::LeftButton, {}, second->deleteButtonRect().center());
    ASSERT_EQ(confirmations.size(), 1u);
    EXPECT_EQ(confirmations[0].title, QStringLiteral("lathe.ck_deleteBlankTitle"));
    EXPECT_EQ(library.load().size(), 3u);
    EXPECT_EQ(p->selectedBlankId(), std::optional<std::string>("b"));
    confirmAnswer = true;
    // This click makes the panel reload its strip, so second must not be used afterwards. The
    // checks below fetch the cards again from the panel.
    QTest::mouseClick(second, Qt::LeftButton, {}, second->deleteButtonRect().center());
    EXPECT_EQ(confirmations.size(), 2u);
    EXPECT_FALSE(p->selectedBlankId());
    ASSERT_EQ(p->cards().size(), 2u);
    // With b gone the order is a, c, so c has moved from index 2 to index 1.
    EXPECT_EQ(p->cards()[1]->blank().id, "c");
    EXPECT_EQ(library.load().size(), 2u);
}

TEST_F(WorkholdingLibrariesTest, SavingTheGripProposesANameAndStoresThePreset)
{
    // The grip is set before the panel exists. The same value must reach the name question
    // unchanged, which is why it is compared exactly further down.
    state.mounting.setChuckGripDiameter(Spindle::main, 41.6);
    auto p = panel();
    EXPECT_TRUE(p->presetsLoaded());
    EXPECT_TRUE(p->presets().empty());
    auto* button = p->findChild<QPushButton*>(QStringLiteral("saveGripButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("lathe.ck_saveGrip"));  // no translations loaded here

    // Cancelled, then a blank name: nothing is stored or shown.
    answer = std::nullopt;
    button->click();
    answer = QStringLiteral("   ");
    button->click();
    EXPECT_TRUE(presets.load().empty());
    EXPECT_TRUE(toasts.empty());
    // Two questions for two clicks: the blank name was turned down after the answer came back, not
    // before asking.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].boredDiameter, 41.6);
    EXPECT_EQ(asked[0].mode, GripMode::external);

    // Confirmed: the state's jaw set-up under the trimmed name, with its notice.
    answer = QStringLiteral("  Griffe 42  ");
    button->click();
    const auto stored = presets.load();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, "Griffe 42");
    EXPECT_EQ(stored[0].configuration, state.workholding().jawConfiguration());
    // The id is the clock's time in milliseconds. The manual clock has not moved since the save,
    // so the test can work out the same value.
    EXPECT_EQ(stored[0].id, std::to_string(clock.now().toMSecsSinceEpoch()));
    EXPECT_EQ(p->presets().size(), 1u);
    ASSERT_EQ(toasts.size(), 1u);

    // Moves the clock on by one second, so the second preset gets a time, and with it an id, of
    // its own.
    clock.advance(core::Milliseconds(1000));
    answer = QStringLiteral("Second");
    // Calls the save directly with its own mode, jaws and diameter, so this preset does not depend
    // on the grip held in the state.
    p->saveJawPreset(GripMode::internal, JawConfiguration{}, 30.0);
    ASSERT_EQ(p->presets().size(), 2u);
    EXPECT_EQ(p->presets()[0].name, "Second") << "newest first";
    confirmAnswer = false;
    // Newest comes first, so index 1 is the older preset, "Griffe 42".
    p->deleteJawPreset(p->presets()[1]);
    EXPECT_EQ(presets.load().size(), 2u) << "declined: kept";
    ASSERT_EQ(confirmations.size(), 1u);
    EXPECT_EQ(confirmations[0].title, QStringLiteral("lathe.ck_deletePresetTitle"));
    confirmAnswer = true;
    p->deleteJawPreset(p->presets()[1]);
    ASSERT_EQ(presets.load().size(), 1u);
    EXPECT_EQ(presets.load()[0].name, "Second");
}

TEST_F(WorkholdingLibrariesTest, AnEmptyLibraryShowsItsNoteAndADamagedOneKeepsItsBlanksAside)
{
    // Replaces the three blanks from SetUp with JSON cut off inside its list. This has to happen
    // before the panel is built, because building it loads the library.
    ASSERT_TRUE(dorvilex::testing::writeFileBytes(library.file(), "{\"blanks\": ["));
    auto p = panel();
    EXPECT_TRUE(p->cards().empty());
    const QStringList aside = QDir(QFileInfo(library.file()).absolutePath())
                                  .entryList({QStringLiteral("blank_library.json.corrotto-*")}, QDir::Files);
    // The damaged file must be set aside exactly once, next to the library file. A second copy
    // would mean that one opening of the panel had handled the damage twice.
    EXPECT_EQ(aside.size(), 1);
}

}  // namespace
