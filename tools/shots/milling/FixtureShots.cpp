// The vise, stock and work offsets pages after a user's changes, as pictures.
//   milling_fixture_shots <out-dir> <lang> <light|dark>
#include "app/core/base/Scheduler.h"
#include "app/milling/fixture_screens/FixturePanels.h"
#include "app/milling/fixture_screens/MillingStockDialog.h"
#include "app/milling/fixture_screens/MillingViseDialog.h"
#include "app/milling/machine/MillingState.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/theme/ThemeProvider.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

using namespace dorvilex;
using namespace dorvilex::milling;
using namespace dorvilex::milling::fixture_screens;

// Puts the vise panel and the work offsets panel side by side over one MillingState and works them
// as a user would, saving a picture at three points: the start, the open custom size page, and the
// result after it is applied. Some changes go straight into the state and others through the
// widgets, so the pictures show whether both panels follow. The order matters: the size page
// exists only after the custom entry is activated, and its values are applied only after the
// second picture.
int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    const bool dark = app.args.dark();
    tools::ShotHome home(app.args, {.applyDirection = true});
    const QString suffix = app.args.suffix();

    core::PreferencesStore store(home.filePath("prefs.json"), core::defaultScheduler());
    core::ScopedPreferences prefs(store);
    ui::ThemeProvider theme(store);
    theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);

    MillingState state(core::defaultScheduler());
    state.placement().resetSetup("");
    // The bench centre is set relative to the work offset origin, read after the reset: an origin
    // at (100, 50) would give a centre at (160, 90).
    state.placement().setBenchCenter(state.placement().workOffsetOrigin().x + 60,
                                     state.placement().workOffsetOrigin().y + 40);
    const FixturePageServices services{&core::defaultScheduler(), nullptr};

    QWidget frame;
    tools::dressAsRoot(frame, theme, dark, home.l10n().layoutDirection());
    auto* row = new QHBoxLayout(&frame);
    ui::Navigator* vise = buildVisePanel(state, services, &frame);
    ui::Navigator* offsets = buildWorkOffsetsPanel(state, services, &frame);
    row->addWidget(vise, 1);
    row->addWidget(offsets, 1);
    frame.resize(900, 980);
    frame.show();
    tools::settle(300);
    frame.grab().save(app.args.out + "/1_vise_offsets_" + suffix + ".png");

    // A hydraulic vise, a brass part, then the custom size page.
    state.stock().setViseType(MillingViseType::hydraulic);
    state.stock().setMaterial(MillingMaterialType::brass);
    auto* size = vise->topPage()->findChild<QComboBox*>(QStringLiteral("stockSize"));
    // Found by its stored value and not by its text, which changes with the language.
    const int custom = size->findData(QString::fromLatin1(fixture::kCustomStockValue));
    size->setCurrentIndex(custom);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
    // emitted by hand to open the custom size page.
    emit size->activated(custom);
    tools::settle(300);
    // Null when another page is on top; filling in and applying are then skipped, and the pictures
    // are still taken.
    auto* stock = qobject_cast<MillingStockDialog*>(vise->topPage());
    if (stock) {
        stock->setText(fixture::StockDraft::width, QStringLiteral("140"));
        stock->setText(fixture::StockDraft::depth, QStringLiteral("90"));
        stock->setText(fixture::StockDraft::height, QStringLiteral("35"));
        stock->pickZeroCorner(MillingWorkZero::frontLeft);
        tools::settle(200);
    }
    // Moves the axes to a known position before the three take buttons are clicked. G55 is chosen
    // first, so its tile is already selected in the second picture.
    state.axes().setAxes(180.0, 150.0, 100.0);
    offsets->topPage()->findChild<QPushButton*>(QStringLiteral("tile_G55"))->click();
    tools::settle(200);
    frame.grab().save(app.args.out + "/2_stock_page_" + suffix + ".png");
    if (stock)
        stock->apply();
    // The top page is looked up again for every click, so no pointer is kept across a change of
    // page.
    for (const char* take : {"take_X", "take_Y", "take_Z"})
        offsets->topPage()->findChild<QPushButton*>(QString::fromLatin1(take))->click();
    tools::settle(300);
    frame.grab().save(app.args.out + "/3_after_apply_" + suffix + ".png");
    return 0;
}
