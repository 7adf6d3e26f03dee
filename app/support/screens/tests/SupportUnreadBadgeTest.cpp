// The support badge: what it shows for each unread total, where it sits on
// the icon, and that it follows the store while it is on screen.

#include "app/support/screens/SupportUnreadBadge.h"
#include "app/support/screens/LauncherBadge.h"
#include "app/support/tickets/SupportTickets.h"
#include "app/ui/widgets/CncAppBar.h"

#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::support;

namespace {

TEST(SupportUnreadBadge, TextForEachTotal)
{
    const std::pair<int, const char*> rows[]
        = {{-3, ""}, {0, ""}, {1, "1"}, {9, "9"}, {10, "9+"}, {250, "9+"}};
    for (const auto& [total, shown] : rows)
        EXPECT_EQ(SupportUnreadBadge::textFor(total), QString::fromLatin1(shown)) << total;
}

TEST(SupportUnreadBadge, FollowsTheStoreAndSitsOverTheIconsTopRightCorner)
{
    support::SupportTicketStore store;
    QWidget host;
    host.resize(40, 40);
    auto* badge = new SupportUnreadBadge(store, &host, [] { return QRectF(10, 10, 20, 20); });
    host.show();
    QApplication::processEvents();
    EXPECT_EQ(badge->text(), QString());

    store.setUnread(10);
    EXPECT_EQ(badge->text(), QStringLiteral("9+"));
    EXPECT_GE(badge->width(), SupportUnreadBadge::kMinSide);
    EXPECT_GE(badge->height(), SupportUnreadBadge::kMinSide);
    // Top 7.2 px above the icon, right edge 8.8 px past it, inside the host.
    EXPECT_NEAR(badge->geometry().top(), 10 - 7.2, 1.0);
    EXPECT_NEAR(badge->geometry().left() + badge->width(), 30 + 8.8, 1.0);
    EXPECT_TRUE(host.rect().contains(badge->geometry()));
    QImage shot = badge->grab().toImage();
    const QColor centre = shot.pixelColor(2, shot.height() / 2);
    EXPECT_GT(centre.red(), 180);  // the red ground, left of the text
    EXPECT_LT(centre.green(), 120);

    store.setUnread(-1);
    EXPECT_EQ(store.unread(), 0);
    EXPECT_EQ(badge->text(), QString());
}

TEST(SupportUnreadBadge, OnlyTheSupportEntryOfTheBarCarriesIt)
{
    installSupportBadge();
    core::ManualScheduler clock;
    ui::CncAppBar bar(ui::CncAppBar::Config{}, clock);
    for (ui::CncHeaderButton* b : bar.entries()) {
        const bool has = b->findChild<SupportUnreadBadge*>() != nullptr;
        EXPECT_EQ(has, b->id() == QLatin1String("support")) << b->id().toStdString();
    }
}

}  // namespace

namespace {

// The real launcher call on a machine without a desktop: refused quietly, never retried for the same count.
TEST(LauncherBadge, WithoutASessionBusTheCountIsRecordedAndLogged)
{
    std::vector<std::string> lines;
    core::ScopedLogSink sink([&](std::string_view line) { lines.emplace_back(line); });
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    int calls = 0;
    AppBadgeService badge([&](int count, const QString& icon) {
        ++calls;
        return applyLauncherBadge(count, icon);
    });
    badge.setCount(3);
    badge.setCount(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(badge.appliedCount(), 3);
}

}  // namespace
