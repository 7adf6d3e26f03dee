#pragma once

#include "app/core/base/UiOnly.h"

#include "app/milling/fixture_screens/FixturePage.h"

namespace dorvilex::ui {
class Navigator;
}

namespace dorvilex::milling::fixture_screens {

// The right-panel pages, each alone in a navigator of its own so that the vise
// page can open the stock page above itself.
ui::Navigator* buildVisePanel(MillingState& state, FixturePageServices services, QWidget* parent = nullptr);
ui::Navigator* buildWorkOffsetsPanel(MillingState& state, FixturePageServices services,
                                     QWidget* parent = nullptr);
ui::Navigator* buildStockPanel(MillingState& state, FixturePageServices services, QWidget* parent = nullptr);

}  // namespace dorvilex::milling::fixture_screens
