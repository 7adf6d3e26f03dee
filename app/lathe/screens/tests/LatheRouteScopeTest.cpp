/*
 * Wraps a bare widget in the lathe's model scope and checks both sides of that ownership: what the
 * page can look up while the scope lives, and what is destroyed first when it goes. Both tests
 * build the manual clock and the temporary preferences before the scope, which is handed them, so
 * they outlive it.
 */
#include "app/lathe/screens/LatheRouteScope.h"

#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/stock/StockMaterialRemoval.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/ui/framework/Providers.h"
#include "tests/support/TempPreferences.h"

#include <QLayout>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace dorvilex;
using namespace dorvilex::lathe;
using ui::findProvider;

TEST(LatheRouteScope, OwnsItsModelsForAsLongAsItLives)
{
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs(clock);
    // Stored before the scope is made, since the settings are expected to hold 0.85 with no reload
    // in between.
    prefs.store().setDouble("view_settings_v1_hudScale", 0.85);
    std::vector<std::string> trail;
    auto* page = new QWidget;
    // Declared after the trail, so it is destroyed before the vector its breadcrumb callback
    // captures by reference.
    std::unique_ptr<QWidget> scope(latheRouteScope(
        page, clock, prefs.store(),
        LatheServices{
            .text
            = LatheText([](std::string_view key, const TextArgs&) { return "«" + std::string(key) + "»"; }),
            .breadcrumbs = [&trail](std::string_view action) { trail.emplace_back(action); },
        }));
    EXPECT_EQ(scope->objectName(), "latheRouteScope");
    auto* state = findProvider<LatheState>(page);
    auto* settings = findProvider<lathe::ViewSettings>(page);
    ASSERT_TRUE(state);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(dynamic_cast<stock::StockMaterialRemoval*>(&state->materialRemoval()))
        << "its cuts remove material";
    EXPECT_DOUBLE_EQ(settings->hudScale, 0.85) << "loaded from the preferences";
    EXPECT_EQ(state->text()("lathe.al_chuckConflict"), "«lathe.al_chuckConflict»") << "the route's texts";
    state->services().breadcrumb("program.start");
    EXPECT_EQ(trail, std::vector<std::string>{"program.start"});
}

// The page's closing saves the machine and unbinds from it: the models must
// still be there when the page goes.
TEST(LatheRouteScope, ThePageGoesBeforeTheModelsItUses)
{
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs(clock);
    auto* page = new QWidget;
    auto* scope = latheRouteScope(page, clock, prefs.store(), {});
    QStringList order;
    // Layouts and widgets other than the page get an empty name and are not tracked; each
    // remaining child object counts as "models".
    for (QObject* child : scope->children()) {
        const QString name = child == page ? QStringLiteral("page")
                             : child->isWidgetType() || qobject_cast<QLayout*>(child)
                                 ? QString()
                                 : QStringLiteral("models");
        if (!name.isEmpty())
            QObject::connect(child, &QObject::destroyed, [&order, name] { order << name; });
    }
    delete scope;
    // The page adds one entry at most, so two entries prove a model object went too, and front()
    // has something to read.
    ASSERT_GE(order.size(), 2);  // the models and the provider table
    EXPECT_EQ(order.front(), "page");
}
