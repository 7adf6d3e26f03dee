/*
 * Drives the scientific calculator widget as a user would, through on-screen keys, the physical
 * keyboard and the history panel, and reads the outcome back from child widgets looked up by
 * object name. A shared fixture builds the view over test preferences and a test clock, with a
 * counter in place of the key sound. Input goes in, pending events are processed, and then the
 * labels are compared. The last test needs no view: it checks the translated error texts alone.
 */
#include "app/calculators/scientific_screens/ScientificCalculator.h"
#include "app/calculators/history/CalcHistory.h"
#include "app/calculators/scientific_screens/CalcErrorText.h"

#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "tests/support/ClockedPreferences.h"
#include "tests/support/SourcePaths.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace dorvilex;
using namespace dorvilex::calculators;

namespace {

// The view is declared last, so it is destroyed first, while the history, the clock and the click
// counter it points to are still alive.
struct Fixture : dorvilex::testing::ClockedPreferences {
    CalcHistory history{prefs, clock};
    int clicks = 0;
    std::unique_ptr<ScientificCalculator> view;

    Fixture()
    {
        ScientificCalculator::Env env;
        env.history = &history;
        env.clock = &clock;
        env.keyClick = [this] { ++clicks; };
        // A fixed value keeps any random result repeatable.
        env.random = [] { return 0.5; };
        view = std::make_unique<ScientificCalculator>(env);
        view->resize(340, 600);
        view->show();
        QApplication::processEvents();
    }
    // Without the left-to-right mark the view puts before numbers.
    QString text(const char* name) const
    {
        return view->findChild<QLabel*>(QString::fromLatin1(name))->text().remove(QChar(0x200E));
    }
    // ASSERT_TRUE returns from this helper only, so after an unknown key the calling test still
    // runs its remaining checks.
    void press(std::initializer_list<const char*> labels)
    {
        for (const char* label : labels)
            ASSERT_TRUE(view->pressKey(QString::fromUtf8(label))) << label;
        QApplication::processEvents();
    }
};

}  // namespace

TEST(ScientificCalculatorView, KeysClickAndTheDisplayFollows)
{
    Fixture f;
    f.press({"2", "+", "3"});
    EXPECT_EQ(f.text("calc_expr"), "2+3");
    // Before "=" the display shows a preview marked with "≈"; after it the same value stands
    // without the mark.
    EXPECT_EQ(f.text("calc_result"), "≈ 5");
    f.press({"="});
    EXPECT_EQ(f.text("calc_result"), "5");
    // Three keys and then "=" make four clicks.
    EXPECT_EQ(f.clicks, 4);
    // The 2nd key relabels the function keys, found by their view keys.
    f.press({"2nd"});
    EXPECT_NE(f.view->findChild<QPushButton*>(QStringLiteral("calc_key_sin⁻¹")), nullptr);
    EXPECT_NE(f.view->findChild<QPushButton*>(QStringLiteral("calc_key_2ˣ")), nullptr);
    // The object name follows the label, so the key's old name finds nothing once it is
    // relabelled.
    EXPECT_EQ(f.view->findChild<QPushButton*>(QStringLiteral("calc_key_sin")), nullptr);
    f.view->findChild<QToolButton*>(QStringLiteral("calc_copy_btn"))->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "5");
}

TEST(ScientificCalculatorView, PhysicalKeysTypeWithoutClicking)
{
    Fixture f;
    QTest::keyClicks(f.view.get(), QStringLiteral("7*6"));
    QTest::keyClick(f.view.get(), Qt::Key_Return);
    EXPECT_EQ(f.text("calc_result"), "42");
    // The keypad's comma enters a decimal point. Typed after a result, it starts a new expression,
    // hence ".5" and not "42.5".
    QTest::keyClick(f.view.get(), Qt::Key_Comma, Qt::KeypadModifier);
    QTest::keyClick(f.view.get(), Qt::Key_5);
    EXPECT_EQ(f.text("calc_expr"), ".5");
    QTest::keyClick(f.view.get(), Qt::Key_Escape);
    // An empty expression is displayed as a single blank, not as an empty string.
    EXPECT_EQ(f.text("calc_expr"), " ");
    EXPECT_EQ(f.clicks, 0);
}

TEST(ScientificCalculatorView, HistoryPanelTapsAndClears)
{
    Fixture f;
    f.press({"6", "×", "7", "="});
    f.view->findChild<QToolButton*>(QStringLiteral("calc_history_btn"))->click();
    QApplication::processEvents();
    QWidget* item = f.view->findChild<QWidget*>(QStringLiteral("calc_history_item_0"));
    ASSERT_NE(item, nullptr);
    // Tapping the entry puts its result, 42, into the expression and closes the panel.
    QTest::mouseClick(item, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(f.text("calc_expr"), "42");
    EXPECT_FALSE(f.view->pad().showHistory());
    f.view->pad().toggleHistoryPanel();
    QApplication::processEvents();
    auto* clear = f.view->findChild<QPushButton*>(QStringLiteral("calc_history_clear"));
    ASSERT_NE(clear, nullptr);
    clear->click();
    QApplication::processEvents();
    EXPECT_TRUE(f.history.entries().empty());
    // With no entries left, the panel has no clear button either.
    EXPECT_EQ(f.view->findChild<QPushButton*>(QStringLiteral("calc_history_clear")), nullptr);
}

TEST(ScientificCalculatorView, ErrorsAreShownInTheUsersLanguage)
{
    QTemporaryDir dir;
    core::ManualScheduler clock;
    core::PreferencesStore prefs(dir.filePath(QStringLiteral("p.json")), clock);
    core::ScopedPreferences scoped(prefs);
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    l10n.waitUntilReady();
    l10n.load(QStringLiteral("en"), false);
    // Loading finishes later than the call, so the test waits before it reads any text.
    l10n.waitUntilSettled();
    EXPECT_EQ(calcErrorText(QStringLiteral("Divisione per zero")), "Division by zero");
    // The variable part, here "sin30", has to come through the translation unchanged.
    EXPECT_EQ(calcErrorText(QStringLiteral("Nome sconosciuto: sin30")), "Unknown name: sin30");
    EXPECT_EQ(calcErrorText(QStringLiteral("asin: dominio [-1, 1]")), "asin: domain [-1, 1]");
    EXPECT_EQ(calcErrorText(QStringLiteral("log2: argomento deve essere > 0")), "log2: argument must be > 0");
}
