// Renders the tolerance tabs, the thread page (M10×1.5 bolt and nut) and the
// triangle solver to PNG files, for a look by eye, with the standards' and
// sizes' lists open:
// reference_calculator_shots <out-dir> <lang> <light|dark>
#include "app/calculators/screens/ThreadCalculatorPage.h"
#include "app/calculators/screens/ToleranceCalculatorScreen.h"
#include "app/calculators/screens/ToleranceTabs.h"
#include "app/calculators/screens/TriangleCalculatorPage.h"
#include "app/ui/framework/Navigator.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

using namespace dorvilex;
using namespace dorvilex::calculators::screens;

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    tools::ShotHome home(app.args, {.quietLog = true, .applyDirection = true});
    tools::ShotWindow frame(home, app.args.dark());
    QWidget& root = frame.widget();
    ui::Navigator* nav = &frame.addNavigator(QStringLiteral("shots"), core::defaultScheduler());
    root.resize(520, 900);
    root.show();
    const QString prefix = app.args.prefix();
    const tools::Shooter shoot(root, prefix);
    // A combo box's list opens as a window of its own: the screen holds both.
    auto shootOpen = [&](QWidget* page, const char* combo, const char* name) {
        auto* box = page->findChild<QComboBox*>(QString::fromLatin1(combo));
        if (!box)
            return;
        box->showPopup();
        tools::settle(300);
        QGuiApplication::primaryScreen()->grabWindow(0).save(prefix + name + ".png");
        box->hidePopup();
    };

    auto* tolerances = new ToleranceCalculatorScreen;
    nav->replace(tolerances);
    tools::waitFor([&] { return tolerances->isInitialized(); }, 5000);
    shoot("iso286");
    shootOpen(tolerances, "tol_standard", "iso286_standards_open");
    for (const char* standard : {"iso_2768", "jis_b0401", "ansi_b41"}) {
        tolerances->selectStandard(QString::fromLatin1(standard));
        shoot(standard);
    }
    // An interference fit, whose clearances turn negative.
    if (auto* ansi = dynamic_cast<AnsiFitsTab*>(tolerances->tab())) {
        ansi->setFitClass(QStringLiteral("FN2"));
        shoot("ansi_b41_fn2");
    }

    auto* threads = new ThreadCalculatorPage;
    nav->replace(threads);
    threads->selectSize(10);
    shoot("thread_m10_bolt");
    shootOpen(threads, "thr_standard", "thread_standards_open");
    shootOpen(threads, "thr_size", "thread_sizes_open");
    threads->selectType(false);
    shoot("thread_m10_nut");

    auto* triangle = new TriangleCalculatorPage;
    nav->replace(triangle);
    triangle->field(0)->setText(QStringLiteral("10"));
    triangle->field(1)->setText(QStringLiteral("3"));
    triangle->field(5)->setText(QStringLiteral("30"));
    triangle->solve();
    shoot("triangle");
    return 0;
}
