// The coordinate chip over the milling editor's canvas, opened as a user
// opens the editor: its longest texts fit inside it in every language, on
// both themes and right to left.

#include "app/milling_cad/screens/MillingCadScreen.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempPreferences.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace dorvilex::milling_cad {
namespace {

struct ChipCase {
    const char* lang;
    bool dark;
    // Laid into the window before it first shows, as a window built whole
    // has it, rather than pushed over the mill's page by its button.
    bool inWindowBeforeShown = false;
};

// The columns of the chip's picture where its text's ink lies: pixels far
// from the chip's ground.
std::pair<int, int> inkColumns(const QImage& chip)
{
    const QColor ground = chip.pixelColor(chip.width() / 2, 2);
    int first = chip.width(), last = -1;
    for (int y = 0; y < chip.height(); ++y)
        for (int x = 0; x < chip.width(); ++x) {
            const QColor c = chip.pixelColor(x, y);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                    + std::abs(c.blue() - ground.blue())
                > 200) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    return {first, last};
}

class MillingCadReadout : public ::testing::TestWithParam<ChipCase> {};

TEST_P(MillingCadReadout, TheLongestTextsFitInsideTheChip)
{
    const ChipCase c = GetParam();
    dorvilex::testing::TestServices services;
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    l10n.waitUntilReady(10000);
    l10n.load(c.lang, false);
    l10n.waitUntilSettled(10000);
    services.services().translator
        = [](const QString& key, const core::TrArgs& a) { return core::tr(key, a); };
    dorvilex::testing::TempPreferences prefs{services.clock};
    ui::ThemeProvider theme{prefs.store()};
    theme.setThemeMode(c.dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
    QWidget root;
    root.setLayoutDirection(l10n.layoutDirection());
    ui::ProviderScope::provide(&root, &theme);
    ui::applyTheme(&root, c.dark);
    auto* column = new QVBoxLayout(&root);
    column->setContentsMargins(0, 0, 0, 0);
    root.resize(1280, 800);
    MillingCadScreen* screen = nullptr;
    if (c.inWindowBeforeShown) {
        screen = new MillingCadScreen(services, 120, 80, 12);
        column->addWidget(screen);
        root.show();
    } else {
        // The mill's page opens it over itself, as its drawing button does.
        auto* nav = new ui::Navigator(QStringLiteral("millTest"), &root);
        column->addWidget(nav);
        root.show();
        nav->push(new QWidget, QStringLiteral("fresa"));
        QApplication::processEvents();
        ASSERT_TRUE(openMillingCadEditor(nav->topPage(), services, 120, 80, 12));
        screen = dynamic_cast<MillingCadScreen*>(nav->topPage());
    }
    ASSERT_NE(screen, nullptr);
    QTest::qWait(400);
    auto* chip = screen->findChild<QPushButton*>(QStringLiteral("millingCadReadout"));
    ASSERT_NE(chip, nullptr);

    // The text's advance in the chip's own font within the style's contents
    // rectangle (inside its padding), and its ink all drawn: a cut text
    // leaves less ink than the font gives it.
    const auto expectFits = [&](const char* when) {
        SCOPED_TRACE(when);
        const QString text = chip->text();
        QStyleOptionButton opt;
        opt.initFrom(chip);
        opt.text = text;
        const QRect inside = chip->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, chip);
        const QFontMetrics metrics(chip->font());
        EXPECT_LE(metrics.horizontalAdvance(text), inside.width()) << qPrintable(text);
        EXPECT_EQ(inside.width(), chip->width() - 2 * 10) << "the padding, 10 px each side";
        const auto [first, last] = inkColumns(chip->grab().toImage());
        EXPECT_GE(last - first + 1, metrics.tightBoundingRect(text).width() - 4) << qPrintable(text);
        EXPECT_GE(first, 8) << qPrintable(text);
        EXPECT_LE(last, chip->width() - 9) << qPrintable(text);
    };
    expectFits("as opened");

    // The pointer over the widest coordinates, as the canvas's hover sets
    // them, then gone again.
    MillingCadEditor& ed = screen->editor();
    ed.cursorPoint = ed.worldToScreen({-8888.88, -8888.88});
    screen->refresh();
    QApplication::processEvents();
    EXPECT_EQ(chip->text(), QStringLiteral("X -8888.88   Y -8888.88  ✎"));
    expectFits("the widest coordinates");
    ed.cursorPoint.reset();
    screen->refresh();
    QApplication::processEvents();
    expectFits("the pointer gone");

    // The other theme, switched while the editor is open.
    theme.setThemeMode(c.dark ? ui::ThemeMode::light : ui::ThemeMode::dark);
    ui::applyTheme(&root, !c.dark);
    QTest::qWait(100);
    expectFits("after a theme switch");
}

// Every language with its own script and length, each theme, both ways
// of opening; Arabic right to left.
INSTANTIATE_TEST_SUITE_P(
    LanguagesAndThemes, MillingCadReadout,
    ::testing::Values(ChipCase{"it", false}, ChipCase{"it", true, true}, ChipCase{"en", true},
                      ChipCase{"en", false, true}, ChipCase{"ar", false}, ChipCase{"ar", true, true},
                      ChipCase{"de", false, true}, ChipCase{"es", true}, ChipCase{"fr", false, true},
                      ChipCase{"ru", true}, ChipCase{"zh", false, true}, ChipCase{"hi", true, true},
                      ChipCase{"pt", false}),
    [](const auto& info) {
        return std::string(info.param.lang) + (info.param.dark ? "Dark" : "Light")
               + (info.param.inWindowBeforeShown ? "InTheWindowBeforeItShows" : "OverTheMill");
    });

}  // namespace
}  // namespace dorvilex::milling_cad
