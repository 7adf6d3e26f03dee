// The calculators' pages as pictures: the hub with a favourite, the
// scientific calculator with its history, the cutting data with a result,
// the converter with typed values and the roughness page wide and narrow.
// calculators_screenshots <out-dir> <lang> <light|dark>
#include "app/calculators/converter_screens/UnitConverter.h"
#include "app/calculators/cutting_screens/CuttingParametersCalculator.h"
#include "app/calculators/history/CalcHistory.h"
#include "app/calculators/hub_screens/CalculatorsHub.h"
#include "app/calculators/roughness_screens/RoughnessReference.h"
#include "app/calculators/scientific_screens/ScientificCalculator.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/ui/framework/Navigator.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace dorvilex;
using namespace dorvilex::calculators;

// Shows the calculators' pages one after another in a single window and saves each at a size of
// its own. One navigator holds the current page; the pages are filled through their own keys,
// fields and methods before the picture is taken. Several pictures build on the state the previous
// one left, above all the scientific calculator's, so their order matters.
int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    tools::ShotHome home(app.args, {.quietLog = true, .applyDirection = true});
    core::PreferencesStore& prefs = home.prefs();
    core::Scheduler& clock = core::defaultScheduler();
    const QString prefix = app.args.prefix();

    tools::ShotWindow frame(home, app.args.dark());
    QWidget& root = frame.widget();
    ui::Navigator& nav = frame.addNavigator(QStringLiteral("shots"), clock);
    root.show();
    // The page is replaced only when it is not on top already, so passing the same page again
    // shoots it with its input kept.
    const auto shoot = [&](QSize size, QWidget* page, const char* name) {
        root.resize(size);
        if (nav.topPage() != page)
            nav.replace(page);
        tools::settle(500);
        root.grab().save(prefix + name + ".png");
    };

    // Stored before the hub is built, so the favourite is there from its first reading.
    prefs.setStringList(CalculatorsHubModel::kFavoritesKey, {QStringLiteral("roughness")});
    shoot({760, 860}, new CalculatorsHub(prefs), "hub");

    CalcHistory history(prefs, clock);
    // The last member returns 0.5 at each call, so whatever draws on it gives the same picture in
    // each run.
    ScientificCalculator::Env env{&history, &clock, {}, [] { return 0.5; }};
    auto* pad = new ScientificCalculator(env);
    shoot({340, 600}, pad, "calculator_empty");
    for (const char* label : {"2", "×", "sin", "3", "0", ")", "="})
        pad->pressKey(QString::fromUtf8(label));
    // No "=" follows, so the picture catches the expression still open. The part typed here,
    // log₂(8)+100, is worth 3 + 100 = 103.
    for (const char* label : {"2nd", "log₂", "8", ")", "+", "1", "0", "0"})
        pad->pressKey(QString::fromUtf8(label));
    shoot({340, 600}, pad, "calculator_preview");
    // Commits the open expression first, so that 1/0 starts on its own and its commit gives the
    // error to show.
    pad->pad().commitEquals();
    pad->pad().appendToExpression(QStringLiteral("1/0"), true);
    pad->pad().commitEquals();
    shoot({340, 600}, pad, "calculator_error");
    pad->pad().toggleHistoryPanel();
    shoot({340, 600}, pad, "calculator_history");

    auto* cutting = new CuttingParametersCalculator(false, {&clock, {}});
    cutting->calculate();
    shoot({560, 980}, cutting, "cutting_endmill");
    auto* threading = new CuttingParametersCalculator(true, {&clock, {}});
    // The tab is chosen before calculating, so the result belongs to the tab in the picture.
    threading->selectTab(6);
    threading->calculate();
    shoot({430, 900}, threading, "cutting_thread_embedded");

    auto* converter = new UnitConverter;
    shoot({520, 760}, converter, "converter");
    // Key clicks go through the line edit as a user's typing does. Setting the text from code
    // would not emit Qt's textEdited signal.
    const auto typeIn = [&](ConversionType type, bool right, const char* text) {
        QLineEdit* edit = converter->field(type, right);
        edit->setFocus();
        QTest::keyClicks(edit, QString::fromUtf8(text));
    };
    // Values with round answers: 25.4 mm is 1 inch, typed here with a decimal comma; 10 feet,
    // typed on the right side, are 3.048 m; 12.7 µm are 0.5 thou.
    typeIn(ConversionType::mmToInches, false, "25,4");
    typeIn(ConversionType::mToFeet, true, "10");
    typeIn(ConversionType::micronsToThou, false, "12.7");
    shoot({520, 760}, converter, "converter_typed");

    auto* roughness = new RoughnessReference;
    shoot({900, 1000}, roughness, "roughness_top");
    // Halfway down the scroll range, for the part below the first view. The page is already up at
    // its size, so the window is grabbed directly.
    if (auto* scroll = roughness->findChild<QScrollArea*>()) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
        tools::settle(300);
        root.grab().save(prefix + "roughness_table.png");
    }
    shoot({420, 1000}, new RoughnessReference, "roughness_narrow");
    // The narrow page was made inside the call above and no pointer to it was kept, so it is
    // fetched from the navigator.
    if (auto* scroll = nav.topPage()->findChild<QScrollArea*>()) {
        scroll->verticalScrollBar()->setValue(int(scroll->verticalScrollBar()->maximum() * 0.55));
        tools::settle(300);
        root.grab().save(prefix + "roughness_narrow_table.png");
    }
    return 0;
}
