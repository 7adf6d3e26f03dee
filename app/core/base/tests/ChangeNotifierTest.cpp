#include "app/core/base/ChangeNotifier.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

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

// A listener runs where it is stored: it may remove itself, or add so many
// listeners that the list moves, and still read what it captured (the
// captures here are too large for std::function to hold inline).
TEST(ChangeNotifier, ARunningListenerKeepsItsCapturesThroughRemovalAndGrowth)
{
    Model m;
    std::vector<int> seen;
    const std::string name = "a listener whose name does not fit inline";
    ChangeNotifier::ListenerId self = 0;
    self = m.addListener([&m, &seen, &self, name, padding = std::array<int, 8>{1, 2, 3, 4, 5, 6, 7, 8}] {
        m.removeListener(self);
        for (int i = 0; i < 64; ++i)
            m.addListener([] {});
        seen.push_back(static_cast<int>(name.size()) + padding[7]);
    });
    m.change();
    m.change();
    EXPECT_EQ(seen, (std::vector<int>{static_cast<int>(name.size()) + 8}));
    EXPECT_TRUE(m.hasListeners());
}

TEST(ChangeNotifier, AnEmptyListenerIsNeverCalled)
{
    Model m;
    m.addListener(ChangeNotifier::Listener());
    EXPECT_FALSE(m.hasListeners());
    m.change();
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
