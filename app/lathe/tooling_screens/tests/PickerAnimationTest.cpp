// The editor's moving parts as they run on the clock: the pickers' pages
// sliding under the arrows and following a swipe, and the caption that keeps
// sliding along its strip.

#include "app/lathe/tooling_screens/LatheToolEditor.h"
#include "app/lathe/tooling_screens/MarqueeCaption.h"
#include "app/lathe/tooling_screens/PageCarousel.h"
#include "app/lathe/tooling_screens/tests/ToolingSteps.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::tooling_screens;

namespace {

using test_support::settle;

// Two frames more than the slide itself, so that one advance by this amount carries a slide past
// its last frame.
constexpr core::Milliseconds kPastSlide{PageCarousel::kSlideMs + 2 * PageCarousel::kFrameMs};

// Builds a shown carousel of three numbered pages resting on `page`. The width of 300 is what
// turns pixels into page fractions in the tests: a drag of 120 px is 0.4 of a page. The exposure
// check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
std::unique_ptr<PageCarousel> threePages(core::Scheduler& clock, Qt::LayoutDirection direction, int page)
{
    auto carousel = std::make_unique<PageCarousel>(clock);
    carousel->setLayoutDirection(direction);
    carousel->resize(300, 100);
    std::vector<QWidget*> pages;
    for (int i = 0; i < 3; ++i)
        pages.push_back(new QLabel(QString::number(i)));
    carousel->setPages(std::move(pages), page);
    carousel->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(carousel.get()));
    return carousel;
}

// Swipes with the left button from (150, 50) by `dx` pixels, negative to the left. The halfway
// move makes the widget see a drag in progress before the final position. The clock stands still
// meanwhile, so the caller has to advance it for the strip to come to rest.
void drag(QWidget* w, int dx)
{
    const QPoint from(150, 50);
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QTest::mouseMove(w, from + QPoint(dx / 2, 0));
    QTest::mouseMove(w, from + QPoint(dx, 0));
    QTest::mouseRelease(w, Qt::LeftButton, {}, from + QPoint(dx, 0));
}

}  // namespace

TEST(PageCarousel, AnArrowSlidesOnePageEasingOutOnTheClock)
{
    core::ManualScheduler clock;
    auto carousel = threePages(clock, Qt::LeftToRight, 0);
    QSignalSpy changed(carousel.get(), &PageCarousel::pageChanged);
    // Taken before the slide, so the later comparison finds a frame timer left behind by the slide
    // whatever else is pending on this clock.
    const std::size_t idle = clock.pendingCount();

    carousel->slideTo(1);
    EXPECT_EQ(carousel->position(), 0.0) << "nothing moves before the clock does";
    clock.advance(core::Milliseconds(7 * PageCarousel::kFrameMs));  // half the slide
    const double half = carousel->position();
    // A linear slide would stand at 0.5 here, so the lower bound tells the easing apart from it;
    // the upper bound shows that the slide has not ended yet.
    EXPECT_GT(half, 0.6) << "eases out: most of the way in the first half";
    EXPECT_LT(half, 0.95);
    // With the strip at position p, page 1 begins (1 - p) * 300 px from the left. Since p is above
    // 0.6, that is less than 120 px.
    const int x = carousel->pageWidget(1)->x();
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 300 / 2) << "the next page comes in from the right";
    EXPECT_EQ(changed.count(), 0) << "the picker reads the page when the strip rests";

    clock.advance(kPastSlide);
    EXPECT_EQ(carousel->position(), 1.0);
    EXPECT_EQ(carousel->pageWidget(1)->geometry(), QRect(0, 0, 300, 100));
    EXPECT_FALSE(carousel->pageWidget(0)->isVisible());
    // An ASSERT, because the next line reads the first recorded signal and needs it to exist.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(clock.pendingCount(), idle) << "no frame timer left running";

    carousel->slideTo(7);
    clock.advance(kPastSlide);
    EXPECT_EQ(carousel->target(), 2) << "clamped to the last page";
}

TEST(PageCarousel, ASwipeTurnsOrSpringsBackInTheReadingDirection)
{
    // `whileHeld` is the position with the button still down. From left to right it is startPage -
    // dx / 300, so -120 px from page 1 gives 1.4; from right to left the sign turns and the same
    // drag gives 0.6. A drag of 30 px is a tenth of a page and springs back. From the last page,
    // -200 px would give 2.67 but stays at 2.0.
    struct Case {
        Qt::LayoutDirection direction;
        int startPage, dx;
        double whileHeld;
        int endPage;
    };
    const std::vector<Case> cases = {
        {Qt::LeftToRight, 1, -120, 1.4, 2}, {Qt::LeftToRight, 1, 120, 0.6, 0},
        {Qt::LeftToRight, 1, -30, 1.1, 1},  {Qt::RightToLeft, 1, -120, 0.6, 0},
        {Qt::RightToLeft, 1, 120, 1.4, 2},  {Qt::LeftToRight, 2, -200, 2.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rtl " << (c.direction == Qt::RightToLeft) << " from "
                                          << c.startPage << " dx " << c.dx);
        core::ManualScheduler clock;
        auto carousel = threePages(clock, c.direction, c.startPage);
        QSignalSpy changed(carousel.get(), &PageCarousel::pageChanged);
        const QPoint from(150, 50);
        QTest::mousePress(carousel.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(carousel.get(), from + QPoint(c.dx, 0));
        // Read before the clock is advanced: a held drag moves the pages directly, and only the
        // settling after the release needs frames.
        EXPECT_NEAR(carousel->position(), c.whileHeld, 1e-9) << "the pages follow the finger";
        QTest::mouseRelease(carousel.get(), Qt::LeftButton, {}, from + QPoint(c.dx, 0));
        clock.advance(kPastSlide);
        EXPECT_EQ(carousel->position(), c.endPage);
        // A strip that springs back, or is held at its end, rests on the page it started from and
        // reports no change.
        EXPECT_EQ(changed.count(), c.endPage != c.startPage ? 1 : 0);
    }
}

namespace {

// Where each copy's ink begins after a blank run longer than any word gap.
std::vector<int> copyStarts(const QImage& img)
{
    // The top left pixel stands for the background, so the grabbed image must have no ink there.
    const QColor background = img.pixelColor(0, 0);
    std::vector<bool> ink(static_cast<std::size_t>(img.width()), false);
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y) {
            const QColor c = img.pixelColor(x, y);
            // The three channel differences are summed, and the threshold of 90 leaves out the
            // faint edge pixels of antialiased letters.
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                    + std::abs(c.blue() - background.blue())
                > 90)
                ink[static_cast<std::size_t>(x)] = true;
        }
    std::vector<int> starts;
    int blank = 0;
    for (int x = 0; x < img.width(); ++x) {
        if (ink[static_cast<std::size_t>(x)]) {
            // The blank run counts from the image's left edge, so a copy beginning in the first 20
            // columns is not reported. Callers have to leave such copies out of what they expect.
            if (blank >= 20)
                starts.push_back(x);
            blank = 0;
        } else {
            ++blank;
        }
    }
    return starts;
}

}  // namespace

TEST(MarqueeCaption, CopiesSlideOneCopyLeftEverySevenSecondsWhileShown)
{
    core::ManualScheduler clock;
    QWidget window;
    window.resize(400, 40);
    auto* caption = new MarqueeCaption(QStringLiteral("Immagine esplicativa"), clock, &window);
    caption->setGeometry(0, 10, 400, MarqueeCaption::kHeight);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(caption->isRunning());
    const int copy = caption->copyWidth();
    ASSERT_GT(copy, MarqueeCaption::kGap + 40);
    // Enough copies to cover the 400 px plus two to spare. A copy 150 px wide, for example, gives
    // ceil(2.67) + 2 = 5.
    EXPECT_EQ(caption->copies(), static_cast<int>(std::ceil(400.0 / copy)) + 2);

    const std::vector<int> atRest = copyStarts(caption->grab().toImage());
    ASSERT_GE(atRest.size(), 1u);
    // The first copy starts at the left edge, unseen here; the second one copy later.
    const int bearing = atRest[0] - copy;
    ASSERT_LE(std::abs(bearing), 3);
    for (int ms : {1750, 3500, 5600}) {
        SCOPED_TRACE(ms);
        // Advances to the given phase of the 7000 ms period and not by that amount: from 1750 to
        // 3500 the clock moves 1750 ms, then 2100 ms to reach 5600. The phases must stay in rising
        // order, or the difference would be negative.
        clock.advance(core::Milliseconds(ms) - core::Milliseconds(clock.monotonicMs() % 7000));
        // A quarter, a half and four fifths of a copy at the three phases.
        const double slid = copy * (ms % 7000) / 7000.0;
        EXPECT_NEAR(caption->offset(), slid, 0.01);
        const std::vector<int> starts = copyStarts(caption->grab().toImage());
        std::vector<int> expected;
        for (int i = 1; i < 8; ++i) {
            const double x = i * copy - slid + bearing;
            // Keeps the starts that copyStarts can report: past its 20 blank columns and inside
            // the 400 px window.
            if (x > 20 && x < 400)
                expected.push_back(static_cast<int>(std::lround(x)));
        }
        ASSERT_EQ(starts.size(), expected.size())
            << ::testing::PrintToString(starts) << " expected " << ::testing::PrintToString(expected)
            << " copy " << copy << " rest " << ::testing::PrintToString(atRest);
        // Two pixels of tolerance take up the rounding of the slide and the softened edges of the
        // letters.
        for (std::size_t i = 0; i < starts.size(); ++i)
            EXPECT_NEAR(starts[i], expected[i], 2) << "copy " << i;
    }
    // Advances by what is left of the period, 1400 ms after the last phase of 5600.
    clock.advance(core::Milliseconds(7000 - clock.monotonicMs() % 7000));
    EXPECT_NEAR(caption->offset(), 0.0, 1e-9) << "one period later it reads as at the start";

    window.hide();
    EXPECT_FALSE(caption->isRunning()) << "no frames while out of sight";
    window.show();
    EXPECT_TRUE(caption->isRunning());
}

namespace {

// An editor on a clock moved by hand. The members are declared in the order they depend on each
// other, so on destruction the editor goes first, then the state, then the clock the state was
// built on.
struct EditorFixture : ::testing::Test {
    core::ManualScheduler clock;
    LatheState state{clock};
    std::unique_ptr<LatheToolEditor> editor;

    void SetUp() override
    {
        editor = std::make_unique<LatheToolEditor>(state, 3, 1, std::nullopt);
        editor->resize(760, 1100);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        settle();
    }
    // Looks a child up by object name and type at any depth. It gives null when nothing matches,
    // and most tests here use the result without checking it.
    template <typename T>
    T* find(const char* name) const
    {
        return editor->findChild<T*>(QLatin1String(name));
    }
    // Lets a running slide finish: the clock moves first, then the events that this has posted are
    // run.
    void pass()
    {
        clock.advance(kPastSlide);
        settle();
    }
};

}  // namespace

TEST_F(EditorFixture, TheHolderPickerSlidesUnderItsArrowsAndFollowsASwipe)
{
    auto& model = editor->model();
    // Only events run after this click, not the clock, so the slide has begun but the model still
    // holds the old page.
    find<QPushButton>("holderNext")->click();
    settle();
    EXPECT_EQ(model.holderPage(), 0) << "still sliding";
    ASSERT_TRUE(find<PageCarousel>("holderCarousel")->isSliding());
    pass();
    EXPECT_EQ(model.holderPage(), 1);
    EXPECT_EQ(find<QLabel>("holderTitle")->text(),
              core::tr(QString::fromStdString(tooling::holderTypeTitleKey(HolderType::frontaleInterno))));
    EXPECT_EQ(find<PageCarousel>("holderCarousel")->position(), 1.0) << "the new page rests in place";
    const auto internal = tooling::holderCatalogueFor(HolderType::frontaleInterno, builtInHolderCatalog());
    EXPECT_EQ(model.stickOut(), internal.front()->sporgenza)
        << "the shown holder's first tool sets the stick-out";
    EXPECT_EQ(model.holderType(), HolderType::frontaleEsterno) << "shown, not mounted";

    drag(find<PageCarousel>("holderCarousel"), -150);
    pass();
    EXPECT_EQ(model.holderPage(), 2) << "a swipe to the left shows the next holder";
    // The same gesture at 20 px instead of 150, too short to turn the page, so the model keeps
    // page 2.
    drag(find<PageCarousel>("holderCarousel"), 20);
    pass();
    EXPECT_EQ(model.holderPage(), 2) << "a short drag springs back";
    find<QPushButton>("holderPrev")->click();
    pass();
    EXPECT_EQ(model.holderPage(), 1);
}

TEST_F(EditorFixture, TheToolPickerSlidesThroughTheMountedHoldersRows)
{
    auto& model = editor->model();
    const auto rows = model.catalogue();
    // The test goes as far as the third row, and `rows` is indexed up to 2.
    ASSERT_GE(rows.size(), 3u);
    find<QPushButton>("toolNext")->click();
    pass();
    EXPECT_EQ(model.cataloguePage(), 1);
    EXPECT_EQ(model.stickOut(), rows[1]->sporgenza) << "an untouched stick-out follows the shown row";
    drag(find<PageCarousel>("toolCarousel"), -150);
    pass();
    EXPECT_EQ(model.cataloguePage(), 2);
    EXPECT_EQ(model.shownEntry()->id, rows[2]->id);
    EXPECT_EQ(model.chosenEntry(), nullptr) << "showing is not choosing";
    EXPECT_EQ(find<PageCarousel>("toolCarousel")->count(), static_cast<int>(rows.size()));
}

TEST_F(EditorFixture, TheStickOutCaptionRunsOnTheMachinesClock)
{
    auto* caption = find<MarqueeCaption>("marqueeCaption");
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->isRunning());
    EXPECT_EQ(caption->text(), core::tr(QStringLiteral("lathe.ts_explanatoryImage")));
    // The offset wraps once per 7000 ms, so the difference below is right only while no wrap falls
    // between the two readings. One second is a seventh of the period and moves the strip a
    // seventh of a copy.
    const double before = caption->offset();
    clock.advance(core::Milliseconds(1000));
    EXPECT_NEAR(caption->offset() - before, caption->copyWidth() / 7.0, 0.01);
}
