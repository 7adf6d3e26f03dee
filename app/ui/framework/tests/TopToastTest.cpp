#include "app/ui/framework/TopToast.h"

#include "app/ui/framework/Assets.h"
#include "app/ui/framework/RootOverlay.h"
#include "tests/support/SourcePaths.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::ui;
using std::chrono::milliseconds;

namespace {

struct Fixture {
    core::ManualScheduler clock;
    QWidget window;
    RootOverlay* overlay;
    QWidget* page;
    Fixture()
    {
        setAssetRoot(dorvilex::testing::sourceAssets());
        window.resize(1000, 700);
        page = new QWidget(&window);
        overlay = new RootOverlay(&window, clock);
        window.show();  // resize events reach shown widgets only
    }
    ~Fixture()
    {
        if (auto* t = TopToastEntry::current())
            t->dismiss();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    int visibleToasts() const
    {
        int n = 0;
        for (auto* t : overlay->findChildren<TopToastEntry*>())
            n += t->isVisibleTo(overlay) ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST(TopToast, ColourKindAndIconFollowTheCaller)
{
    struct Case {
        std::optional<Argb> color;
        std::optional<core::MessageKind> kind;
        Argb drawn;
        core::MessageKind icon;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, 0xFF1565C0, core::MessageKind::info},
        {0xFF2E7D32, std::nullopt, 0xFF2E7D32, core::MessageKind::success},
        {0xFF808080, std::nullopt, 0xFF808080, core::MessageKind::info},
        {0xFFFF002B, std::nullopt, 0xFFFF002B, core::MessageKind::error},
        {0xFF4CAF50, core::MessageKind::error, 0xFF4CAF50, core::MessageKind::error},
        {std::nullopt, core::MessageKind::warning, 0xFFE67E22, core::MessageKind::warning},
    };
    Fixture f;
    for (const auto& c : cases) {
        showTopToast(f.page, "Salvato", c.color, c.kind);
        auto* toast = TopToastEntry::current();
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->color().rgba(), c.drawn);
        EXPECT_EQ(toast->iconKind(), c.icon);
    }
}

TEST(TopToast, ANewToastRemovesTheCurrentOneAtOnce)
{
    Fixture f;
    showTopToast(f.page, "first");
    QPointer<TopToastEntry> first = TopToastEntry::current();
    f.clock.advance(milliseconds(500));
    showTopToast(f.page, "second");
    EXPECT_TRUE(first->isDismissed());
    EXPECT_FALSE(first->isVisibleTo(f.overlay)) << "no exit animation";
    EXPECT_EQ(TopToastEntry::current()->message(), "second");
    EXPECT_EQ(f.visibleToasts(), 1);
    // The replaced toast's timer never fires on it.
    f.clock.advance(milliseconds(1600));
    EXPECT_EQ(TopToastEntry::current()->message(), "second");
    EXPECT_EQ(TopToastEntry::current()->animationValue(), 1.0);
}

TEST(TopToast, StaysForItsDurationThenSlidesAwayAndIsRemoved)
{
    Fixture f;
    showTopToast(f.page, "Programma caricato");
    QPointer<TopToastEntry> toast = TopToastEntry::current();
    f.clock.advance(milliseconds(TopToastEntry::kEnterMs + 16));
    EXPECT_EQ(toast->animationValue(), 1.0);
    f.clock.advance(milliseconds(2000 - TopToastEntry::kEnterMs - 16 - 1));
    EXPECT_EQ(toast->animationValue(), 1.0) << "still in place just before 2 s";
    f.clock.advance(milliseconds(100));
    EXPECT_LT(toast->animationValue(), 1.0) << "leaving after 2 s";
    EXPECT_FALSE(toast->isDismissed());
    f.clock.advance(milliseconds(TopToastEntry::kLeaveMs));
    EXPECT_TRUE(toast->isDismissed());
    EXPECT_EQ(TopToastEntry::current(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(toast.isNull());
}

TEST(TopToast, PlacedHalfWideCentredAboveTheBottomAndLetsClicksThrough)
{
    Fixture f;
    showTopToast(f.page, "Errore di lettura", std::nullopt, core::MessageKind::error);
    f.clock.advance(milliseconds(300));
    auto* toast = TopToastEntry::current();
    // The widget carries a 12 px shadow margin round the box, 4 more below.
    const QRect box = toast->geometry().adjusted(12, 12, -12, -16);
    EXPECT_EQ(box.width(), 500);
    EXPECT_EQ(box.left(), 250);
    EXPECT_EQ(box.bottom() + 1, 700 - 16);
    EXPECT_TRUE(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(f.overlay->testAttribute(Qt::WA_TransparentForMouseEvents));

    f.window.resize(1200, 800);
    const QRect moved = toast->geometry().adjusted(12, 12, -12, -16);
    EXPECT_EQ(moved.width(), 600);
    EXPECT_EQ(moved.bottom() + 1, 800 - 16);
}

TEST(TopToast, AViewOutsideTheWindowTreeShowsNothing)
{
    Fixture f;
    QWidget stray;
    showTopToast(&stray, "nowhere");
    EXPECT_EQ(TopToastEntry::current(), nullptr);
    // The root overlay is the outermost one, not the nearest.
    auto* inner = new QWidget(f.page);
    new RootOverlay(inner, f.clock);
    auto* leaf = new QWidget(inner);
    EXPECT_EQ(RootOverlay::of(leaf), f.overlay);
}
