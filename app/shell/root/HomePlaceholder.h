#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"

#include <QWidget>

#include <functional>

namespace dorvilex::ui {
class CncAppBar;
}  // namespace dorvilex::ui

namespace dorvilex::shell {

// The home page until the home screen exists: the header and a grid of the
// sections' entry points, which go where the header's entries go.
class HomePlaceholder : public QWidget {
    Q_OBJECT
public:
    // `showcase`, when given, builds the machine showcase shown above the tiles.
    explicit HomePlaceholder(core::Scheduler& scheduler, QWidget* parent = nullptr,
                             const std::function<QWidget*(ui::CncAppBar* bar)>& showcase = {});
};

}  // namespace dorvilex::shell
