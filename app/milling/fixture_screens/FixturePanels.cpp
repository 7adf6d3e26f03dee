#include "app/milling/fixture_screens/FixturePanels.h"

#include "app/milling/fixture_screens/MillingStockDialog.h"
#include "app/milling/fixture_screens/MillingViseDialog.h"
#include "app/milling/fixture_screens/MillingWorkOffsetsDialog.h"
#include "app/ui/framework/Navigator.h"

namespace dorvilex::milling::fixture_screens {

namespace {

ui::Navigator* panel(const char* name, QWidget* page, QWidget* parent)
{
    auto* navigator = new ui::Navigator(QString::fromLatin1(name), parent);
    navigator->push(page, QString::fromLatin1(name));
    return navigator;
}

}  // namespace

ui::Navigator* buildVisePanel(MillingState& state, FixturePageServices services, QWidget* parent)
{
    return panel("vises", new MillingViseDialog(state, services), parent);
}

ui::Navigator* buildWorkOffsetsPanel(MillingState& state, FixturePageServices services, QWidget* parent)
{
    return panel("work_offset", new MillingWorkOffsetsDialog(state, services), parent);
}

ui::Navigator* buildStockPanel(MillingState& state, FixturePageServices services, QWidget* parent)
{
    return panel("stock", new MillingStockDialog(state, services), parent);
}

}  // namespace dorvilex::milling::fixture_screens
