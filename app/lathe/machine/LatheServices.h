#pragma once

#include <functional>
#include <string_view>

#include "app/lathe/machine/LatheAlarm.h"

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::lathe {

// What the headless lathe model takes from the application's services: the
// translation of its messages and the crash-report trail. Each machine model
// keeps its own copy; an empty record (tests, tools) translates nothing and
// leaves no trail.
struct LatheServices {
    LatheText text;
    // One breadcrumb ("program.start", "setup.tool", …).
    std::function<void(std::string_view action)> breadcrumbs;

    void breadcrumb(std::string_view action) const
    {
        if (breadcrumbs)
            breadcrumbs(action);
    }
};

// The lathe's part of the application's services, which must outlive it.
LatheServices latheServices(const core::Services& services);

}  // namespace dorvilex::lathe
