#include "app/core/base/ChangeNotifier.h"

#include <gtest/gtest.h>

#include <memory>

using namespace dorvilex::core;

namespace {
struct Model : ChangeNotifier {
    void change() { notifyListeners(); }
};
}  // namespace

TEST(ChangeNotifier, ListenersMayRemoveThemselvesAndOthersWhileNotified)
{
    Model m;
    int a = 0, b = 0, c = 0;
    ChangeNotifier::ListenerId idA = 0, idB = 0;
    idA = m.addListener([&] {
        ++a;
        m.removeListener(idA);
        m.removeListener(idB);
    });
    idB = m.addListener([&] { ++b; });
    m.addListener([&] { ++c; });
    m.change();
    m.change();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 2);
}

TEST(ChangeNotifier, ListenerAddedDuringNotificationWaitsForTheNextOne)
{
    Model m;
    int late = 0;
    bool added = false;
    m.addListener([&] {
        if (!added) {
            added = true;
            m.addListener([&] { ++late; });
        }
    });
    m.change();
    EXPECT_EQ(late, 0);
    m.change();
    EXPECT_EQ(late, 1);
}

TEST(Subscription, EndsWithItsOwner)
{
    Model m;
    int calls = 0;
    {
        Subscription s(m, [&] { ++calls; });
        m.change();
        Subscription moved = std::move(s);
        m.change();
    }
    m.change();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(m.hasListeners());
}
