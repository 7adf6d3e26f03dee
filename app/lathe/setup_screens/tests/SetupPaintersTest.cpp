// The set-up painters drawn into images: what each shows for the inputs the
// wizard and the axes dialog give, and what they leave blank.

#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/setup_screens/AxisDiagram.h"
#include "app/lathe/setup_screens/BarFeedAxesPainter.h"
#include "app/lathe/setup_screens/ChuckFacePainter.h"
#include "app/lathe/setup_screens/StockPainter.h"
#include "app/lathe/setup_screens/WorkholdingPainter.h"
#include "tests/support/SourcePaths.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace dorvilex::lathe::setup_screens {
namespace {

// Every image is filled with one of these grounds first. A pixel the painter leaves alone keeps
// exactly that colour, which is how the tests tell open space from drawn parts.
const QColor kWhite(Qt::white);
const QColor kDarkGround(0x20, 0x20, 0x20);

// A new QImage holds undefined pixels, so the fill has to come before any painting, or the tests
// would read garbage. The painter is ended before the image is handed back, so all drawing is
// finished when pixels are read.
QImage draw(QSize canvas, const std::function<void(QPainter&)>& paint, const QColor& ground = kWhite)
{
    QImage image(canvas, QImage::Format_ARGB32);
    image.fill(ground);
    QPainter p(&image);
    paint(p);
    p.end();
    return image;
}

// Compares channel by channel with the bounds included, and leaves alpha out. With the default 24
// a red value of 158 accepts 134 to 182, which leaves room for softened edges but still keeps the
// palette's colours apart.
bool near(const QColor& a, const QColor& b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Any pixel of the box in that colour.
bool anyIn(const QImage& image, QRect box, const QColor& colour)
{
    // Clipping keeps pixelColor() inside the image. A box wholly outside becomes empty, the loops
    // do not run and the answer is false, so a misplaced box would satisfy a "not drawn"
    // expectation without testing anything.
    box &= image.rect();
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (near(image.pixelColor(x, y), colour))
                return true;
    return false;
}

// Exact comparison on purpose, unlike near(): a single faintly tinted pixel is enough to make the
// image count as drawn on. The ground passed here must be the one given to draw().
bool blank(const QImage& image, const QColor& ground = kWhite)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != ground)
                return false;
    return true;
}

setup::AxisRow row(const char* name, const char* function, bool positive = true)
{
    return {name, function, positive};
}

// Colours the searches look for, as the cases below use them: red for X, green for Z, blue for Y,
// grey for X2 and pink for the bar feed.
const QColor kRed(0xF4, 0x43, 0x36), kGreen(0x4C, 0xAF, 0x50), kGrey(0x9E, 0x9E, 0x9E),
    kPink(0xDB, 0x1B, 0x95), kBlue(0x21, 0x96, 0xF3);

enum class Diagram { axes, barFeed };

// The canvas serves both as image size and as the size the painter lays itself out in, so one
// diagram unit is one pixel and the boxes in the tests can be worked out from the layout.
QImage diagram(Diagram kind, const AxisDiagramInput& input, QSize canvas)
{
    return draw(canvas, [&](QPainter& p) {
        if (kind == Diagram::axes)
            paintAxisDiagram(p, QSizeF(canvas), input);
        else
            BarFeedAxesPainter(input).paint(p, QSizeF(canvas));
    });
}

// Canvas 400 wide: the dialog's diagram is 130 high (axis at 65, arrows 40
// long), the wizard's 160 high (axis at 84, arrows 56 long).
struct ArrowCase {
    const char* what;
    Diagram kind;
    int axisCount;
    std::vector<setup::AxisRow> axes;
    // Left, top, width and height. With no bar feed the origin is at half the width, x 200, so the
    // dialog's +Z arrow covers about 160 to 200 and the box 170 to 179 lies on its shaft; rows 63
    // to 66 straddle the axis at 65.
    QRect where;
    QColor colour;
    // False demands that no pixel of the box comes near the colour; other colours may still be
    // there.
    bool drawn;
};

TEST(AxisDiagrams, EachArrowPointsWhereItsDiagramPutsIt)
{
    const QSize dialog(400, 130), wizard(400, 160);
    // Most absences are paired with a presence: the green missing on one side is found on the
    // other, and the Y hidden for one axis count is found for another. When adding a case that
    // expects nothing, add its counterpart too, so that a wrong box cannot pass as a hidden arrow.
    const std::vector<ArrowCase> cases = {
        {"+Z points left", Diagram::axes, 2, {row("Z", "longitudinale")}, {170, 63, 10, 4}, kGreen, true},
        {"a negative Z turns right in the dialog",
         Diagram::axes,
         2,
         {row("Z", "longitudinale", false)},
         {220, 63, 10, 4},
         kGreen,
         true},
        {"nor to the left then",
         Diagram::axes,
         2,
         {row("Z", "longitudinale", false)},
         {170, 63, 10, 4},
         kGreen,
         false},
        {"the wizard keeps a negative Z to the left",
         Diagram::barFeed,
         2,
         {row("Z", "longitudinale", false)},
         {160, 82, 10, 4},
         kGreen,
         true},
        {"and never to the right",
         Diagram::barFeed,
         2,
         {row("Z", "longitudinale", false)},
         {215, 82, 10, 4},
         kGreen,
         false},
        {"the wizard's X is 10 px shorter",
         Diagram::barFeed,
         2,
         {row("X", "radiale")},
         {198, 60, 4, 4},
         kRed,
         true},
        {"a lower-case x is red", Diagram::axes, 2, {row("x", "radiale")}, {198, 40, 4, 10}, kRed, true},
        {"X2 is grey", Diagram::axes, 2, {row("X2", "radiale")}, {198, 40, 4, 10}, kGrey, true},
        {"rotary axes get no arrow",
         Diagram::axes,
         3,
         {row("C", "rotazione_mandrino"), row("B", "custom")},
         {150, 20, 100, 90},
         QColor(0x9C, 0x27, 0xB0),
         false},
        {"the dialog hides Y on two axes",
         Diagram::axes,
         2,
         {row("Y", "verticale")},
         {170, 66, 12, 12},
         kBlue,
         false},
        {"and shows it on three", Diagram::axes, 3, {row("Y", "verticale")}, {175, 70, 12, 12}, kBlue, true},
        {"the wizard hides Y only on exactly two",
         Diagram::barFeed,
         2,
         {row("Y", "verticale")},
         {165, 90, 12, 12},
         kBlue,
         false},
        {"so it shows Y on one",
         Diagram::barFeed,
         1,
         {row("Y", "verticale")},
         {165, 90, 12, 12},
         kBlue,
         true},
        {"the later of two arrows on one path ends on top",
         Diagram::axes,
         3,
         {row("X", "radiale"), row("Z2", "radiale")},
         {199, 45, 2, 10},
         kRed,
         false},
    };
    for (const ArrowCase& c : cases) {
        // A fresh input for each case: the bar feed keeps its defaults and no axes carry over from
        // the case before.
        AxisDiagramInput input;
        input.axisCount = c.axisCount;
        input.axes = c.axes;
        const QImage image = diagram(c.kind, input, c.kind == Diagram::axes ? dialog : wizard);
        EXPECT_EQ(anyIn(image, c.where, c.colour), c.drawn) << c.what;
    }
}

TEST(AxisDiagrams, TheBarFeedMovesTheOriginAndTheWizardAlwaysFeedsRight)
{
    AxisDiagramInput input;
    input.axisCount = 3;
    // The bar feed is present, named A and negative. The axis list stays empty, so no axis arrow
    // can cover the dots or the pink arrow.
    input.barFeed = {true, "A", false};
    for (Diagram kind : {Diagram::axes, Diagram::barFeed}) {
        const QSize canvas(400, kind == Diagram::axes ? 130 : 160);
        const int cy = kind == Diagram::axes ? 65 : 84;
        const QImage image = diagram(kind, input, canvas);
        // Only the two dots and the pink arrow: the origin sits at 0.6 of the width.
        EXPECT_TRUE(anyIn(image, {239, cy - 1, 3, 3}, Qt::black));
        // 0.6 of 400 is 240, so the box from 239 to 241 above must hold the black dot. This one
        // surrounds x 200, where the origin sits without a bar feed, and must be free of it.
        EXPECT_FALSE(anyIn(image, {199, cy - 1, 3, 3}, Qt::black));
        // The two boxes lie on either side of the point the feed arrow starts from, so exactly one
        // of them may hold pink, and which one gives the direction.
        const bool right = anyIn(image, {80, cy - 1, 10, 3}, kPink);
        const bool left = anyIn(image, {20, cy - 1, 10, 3}, kPink);
        if (kind == Diagram::axes)
            EXPECT_TRUE(left && !right) << "the dialog points a negative bar feed back";
        else
            EXPECT_TRUE(right && !left) << "the wizard points it right, its label says minus";
    }
    // No bar feed here, so the origin is back at x 200, with the wizard's axis at y 84.
    AxisDiagramInput dark;
    dark.dark = true;
    const QImage image = draw(
        {400, 160},
        [&](QPainter& p) {
            BarFeedAxesPainter(dark).paint(p, {400, 160});
        },
        kDarkGround);
    EXPECT_TRUE(anyIn(image, {199, 83, 3, 3}, Qt::white)) << "a white origin on a dark ground";
}

TEST(AxisDiagrams, TheWizardRepaintsForWhatItShows)
{
    AxisDiagramInput a;
    a.axisCount = 2;
    a.axes = {row("X", "radiale"), row("Z", "longitudinale")};
    AxisDiagramInput b = a;
    // The two inputs are separate copies with equal contents, so the comparison has to go by value
    // and not by identity.
    EXPECT_FALSE(BarFeedAxesPainter(b).shouldRepaint(BarFeedAxesPainter(a)));
    // The wizard draws a negative Z to the left just like a positive one, yet the sign alone must
    // still cause a repaint.
    b.axes[1].isPositive = false;
    EXPECT_TRUE(BarFeedAxesPainter(b).shouldRepaint(BarFeedAxesPainter(a)));
    // Back to an equal copy, so that the changed sign cannot hide a name that is left out of the
    // comparison.
    b = a;
    b.barFeed.name = "U";
    EXPECT_TRUE(BarFeedAxesPainter(b).shouldRepaint(BarFeedAxesPainter(a)));
}

// The painters' texts in English, as the wizard shows them.
struct TranslatedPainters : ::testing::Test {
    // Member order matters: the store's file lies in this directory, and the scopes for
    // preferences and locale are in place before SetUp() builds the provider. Destruction runs the
    // other way, so the provider goes first and the directory last.
    QTemporaryDir dir;
    core::PreferencesStore store{dir.filePath("prefs.json"), core::defaultScheduler()};
    core::ScopedPreferences prefsScope{store};
    // Pins the platform's language, so the expected English texts do not depend on the machine the
    // tests run on.
    core::ScopedPlatformLocales locales{{{"en", "GB"}}};
    std::unique_ptr<core::LocalizationProvider> i18n;

    void SetUp() override
    {
        i18n = std::make_unique<core::LocalizationProvider>(dorvilex::testing::sourceAssets());
        // ASSERT_TRUE leaves the enclosing void function, which is why the wait sits in SetUp()
        // and not in a constructor. If the texts do not become ready, gtest skips the test body
        // instead of comparing unloaded texts.
        ASSERT_TRUE(i18n->waitUntilReady(10'000));
    }
};

TEST_F(TranslatedPainters, TheWorkZeroSchemaWritesItsValuesIntoTheTexts)
{
    // The stick-out is the part less the grip: 100 - 30 = 70.
    EXPECT_EQ(WorkholdingPainter(false, 100, false, 30).labels(),
              (QStringList{"Grip 30 mm", "Stick-out 70 mm", "Part 100 mm", "Jaws"}));
    // A grip longer than the part is not clamped: 100 - 120 is shown as -20.
    EXPECT_EQ(WorkholdingPainter(false, 100, false, 120).labels()[1], QStringLiteral("Stick-out -20 mm"));
    // The distance from the collet adds up to 100 + 25 + 4 = 129, so only one of the two 4 mm
    // arguments goes into it. The grip of 0 plays no part in these texts.
    EXPECT_EQ(WorkholdingPainter(false, 100, true, 0, 25, 4, 4).labels(),
              (QStringList{"From collet 129 mm", "4mm", "25mm", "Collet", "Guide bush"}));
}

TEST(WorkholdingPainter, DrawsNothingWithoutAFiniteCanvas)
{
    // NaN makes every ordered comparison false, so a test for "zero or less" alone would let it
    // through; infinity passes such a test as well. Both need a check of their own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Only the size handed to the painter is bad. The image itself is a real 200 x 100, so any
    // stray ink would show up.
    for (const QSizeF size : {QSizeF(0, 100), QSizeF(200, 0), QSizeF(-5, 100), QSizeF(nan, 100),
                              QSizeF(200, nan), QSizeF(inf, 100)})
        for (bool bush : {false, true})
            EXPECT_TRUE(blank(draw(
                {200, 100},
                [&](QPainter& p) { WorkholdingPainter(false, 100, bush, 30, 25, 4, 4).paint(p, size); })))
                << size.width() << " x " << size.height();
}

struct SchemaProbe {
    const char* what;
    bool guideBush;
    bool dark;
    QPoint offset;  // from (0, cy)
    // Written without alpha. QColor::fromRgb() ignores the alpha bits and gives an opaque colour,
    // so the short form is enough.
    QRgb colour;
};

TEST(WorkholdingPainter, EachPartOfTheHoldingKeepsItsPlaceAndColour)
{
    // Some probes check the painting order as well as the place. At x 40 the jaw's grey is read at
    // y 30, but six pixels lower, at y 36, the orange of the stock must lie on top. Changing the
    // order in which the parts are painted breaks those probes first.
    const std::vector<SchemaProbe> probes = {
        {"chuck body", false, false, {15, -25}, 0xBDBDBD},
        {"chuck body, dark", false, true, {15, -25}, 0x757575},
        {"upper jaw", false, false, {40, -20}, 0xBDBDBD},
        {"the gripped stock lies over the jaws' inner edges", false, false, {40, -14}, 0xFFCC80},
        {"gripped stock, dark", false, true, {40, -8}, 0xEF6C00},
        {"stick-out stock", false, false, {95, -8}, 0x64B5F6},
        {"stick-out stock, dark", false, true, {95, -8}, 0x1976D2},
        {"the zero on the part's face", false, false, {138, -3}, 0xFF9800},
        {"bar", true, false, {130, -5}, 0x66BB6A},
        {"bar, dark", true, true, {130, -5}, 0x388E3C},
        {"the collet body lies over the bar's end", true, false, {10, -5}, 0xBA68C8},
        {"collet jaw", true, true, {30, -18}, 0x7B1FA2},
        {"guide bush", true, false, {90, -15}, 0xBDBDBD},
        {"the zero on the bar's face", true, false, {156, -3}, 0xFF9800},
    };
    // The same offsets must hold on both widths, so the holding is measured from the left edge and
    // does not stretch with the canvas.
    for (const int width : {200, 420}) {
        const QSize canvas(width, 100);
        for (const SchemaProbe& probe : probes) {
            const QColor ground = probe.dark ? kDarkGround : kWhite;
            const QImage image = draw(
                canvas,
                [&](QPainter& p) {
                    WorkholdingPainter(probe.dark, 100, probe.guideBush, 30, 25, 4, 4)
                        .paint(p, QSizeF(canvas));
                },
                ground);
            // The canvas is 100 high, so the middle line is y 50 and an offset of (15, -25) reads
            // pixel (15, 25). The tolerance is 6 instead of 24 because the probes sit inside
            // filled areas.
            EXPECT_TRUE(
                near(image.pixelColor(probe.offset + QPoint(0, 50)), QColor::fromRgb(probe.colour), 6))
                << probe.what << " on " << width
                << " px: " << image.pixelColor(probe.offset + QPoint(0, 50)).name().toStdString();
        }
    }
    EXPECT_FALSE(
        WorkholdingPainter(false, 100, false, 30).shouldRepaint(WorkholdingPainter(false, 100, false, 30)));
    // The two painters differ only in arguments that the second leaves to their defaults. That is
    // enough for a repaint, even with the guide bush off.
    EXPECT_TRUE(WorkholdingPainter(false, 100, false, 30, 0, 0, 1)
                    .shouldRepaint(WorkholdingPainter(false, 100, false, 30)));
}

TEST(StockPainter, ATubeIsLabelledWithBothDiametersAndItsLength)
{
    EXPECT_EQ(StockPainter(50, 100, false, false, 20).labels(), (QStringList{"Ø50.0", "ø20.0", "100.0 mm"}));
    // The fourth argument makes the bar solid: the bore of 20 is still passed in, but its label is
    // left out.
    EXPECT_EQ(StockPainter(50, 100, false, true, 20).labels(), (QStringList{"Ø50.0", "100.0 mm"}));
    // One decimal, rounded: 12.34 gives 12.3 and 99.96 goes up to 100.0.
    EXPECT_EQ(StockPainter(12.34, 99.96, false, true).labels(), (QStringList{"Ø12.3", "100.0 mm"}));
}

TEST(StockPainter, DrawsNothingOnACanvasTooSmallOrOnABarWithoutSize)
{
    // Each canvas fails in one direction at least: a width of 70 or less, or a height of 30 or
    // less, leaves no room for the bar.
    for (const QSize canvas : {QSize(70, 200), QSize(300, 30), QSize(19, 200)})
        EXPECT_TRUE(blank(draw(canvas, [&](QPainter& p) { StockPainter(50, 100).paint(p, QSizeF(canvas)); })))
            << canvas.width() << " x " << canvas.height();
    for (const StockPainter& empty : {StockPainter(0, 0), StockPainter(0, 100), StockPainter(-5, 100)})
        EXPECT_TRUE(blank(draw({300, 200}, [&](QPainter& p) { empty.paint(p, {300, 200}); })));
    // One pixel beyond both limits already draws something, which fixes the limits at exactly 70
    // and 30.
    EXPECT_FALSE(blank(draw({71, 31}, [&](QPainter& p) { StockPainter(50, 100).paint(p, {71, 31}); })));
}

TEST(StockPainter, ASolidBarIsFilledWhereATubeShowsItsBore)
{
    // 300 x 200 and 50 x 100 mm: scale 2.3, the bar from x 40 to 270, y 42.5
    // to 157.5; a 20 mm bore leaves walls down to 77 and up from 123.
    const QRectF bar = StockPainter(50, 100).barRect({300, 200});
    // The length decides the scale: 40 px on the left and 30 on the right leave 230 px for 100 mm.
    // At 2.3 px per mm the 50 mm diameter is 115 px high, and centred on y 100 it starts at 42.5.
    EXPECT_DOUBLE_EQ(bar.left(), 40.0);
    EXPECT_DOUBLE_EQ(bar.top(), 42.5);
    EXPECT_DOUBLE_EQ(bar.width(), 230.0);
    for (bool dark : {false, true}) {
        const QColor ground = dark ? kDarkGround : kWhite;
        const QImage solid = draw(
            {300, 200},
            [&](QPainter& p) {
                StockPainter(50, 100, dark, true).paint(p, {300, 200});
            },
            ground);
        const QImage tube = draw(
            {300, 200},
            [&](QPainter& p) {
                StockPainter(50, 100, dark, false, 20).paint(p, {300, 200});
            },
            ground);
        // Pixel (155, 95) is in the middle of the length and inside the bore, which spans y 77 to
        // 123. The solid bar must cover it, while the tube must show the bare ground there.
        EXPECT_NE(solid.pixelColor(155, 95), ground);
        EXPECT_EQ(tube.pixelColor(155, 95), ground) << "the bore is open";
        // y 60 lies between the bar's top edge at 42.5 and the bore's at 77, hence in the upper
        // wall.
        EXPECT_NE(tube.pixelColor(155, 60), ground) << "the wall is filled";
        // The bore's label in orange right of the bar; none on the solid bar.
        EXPECT_TRUE(anyIn(tube, {275, 92, 25, 16}, QColor(0xF5, 0x7C, 0x00)));
        EXPECT_FALSE(anyIn(solid, {275, 92, 25, 16}, QColor(0xF5, 0x7C, 0x00)));
        // The labels read on their ground: dark ink on light, light on dark.
        bool readable = false;
        // Searches below the bar, around its middle, where the length label stands. The light
        // ground has lightness 255 and the dark one 32, so neither can meet its own threshold and
        // only ink can make this true.
        for (int y = 160; y < 180 && !readable; ++y)
            for (int x = 130; x < 180 && !readable; ++x)
                readable = dark ? tube.pixelColor(x, y).lightness() > 150
                                : tube.pixelColor(x, y).lightness() < 110;
        EXPECT_TRUE(readable) << (dark ? "dark" : "light");
    }
    EXPECT_TRUE(
        StockPainter(50, 100, false, false, 20).shouldRepaint(StockPainter(50, 100, false, false, 21)));
    EXPECT_FALSE(StockPainter(50, 100, true).shouldRepaint(StockPainter(50, 100, true)));
}

// An Arabic screen hands its painters a right-to-left painter: signs, axis
// names, diameters and units still read left to right.
TEST(SetupPainters, ARightToLeftScreenDrawsTheSamePicture)
{
    AxisDiagramInput axes;
    axes.axisCount = 3;
    axes.axes = {row("X", "radiale"), row("Z", "longitudinale", false)};
    axes.barFeed = {true, "A", false};
    // The inputs are lopsided on purpose, with a negative Z and a negative bar feed, so a mirrored
    // picture cannot equal the original.
    const std::vector<std::function<void(QPainter&)>> painters = {
        [&](QPainter& p) {
            BarFeedAxesPainter(axes).paint(p, {400, 160});
        },
        [&](QPainter& p) {
            paintAxisDiagram(p, {400, 160}, axes);
        },
        [](QPainter& p) {
            StockPainter(50, 100, false, false, 20).paint(p, {400, 160});
        },
        [](QPainter& p) {
            WorkholdingPainter(false, 100, true, 0, 25, 4, 4).paint(p, {400, 160});
        },
    };
    for (std::size_t i = 0; i < painters.size(); ++i) {
        const QImage ltr = draw({400, 160}, painters[i]);
        const QImage rtl = draw({400, 160}, [&](QPainter& p) {
            // The direction is the only thing that differs between the two runs. The images are
            // compared pixel for pixel, so even a label shifted by one pixel fails.
            p.setLayoutDirection(Qt::RightToLeft);
            painters[i](p);
        });
        EXPECT_EQ(ltr, rtl) << "painter " << i;
    }
}

TEST(SetupPainters, TheHostRedrawsOnlyForAPainterThatDiffers)
{
    WorkholdingView view;
    view.resize(300, 100);
    view.setPainter(WorkholdingPainter(false, 100, false, 30));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Showing a window can paint it more than once. The pause lets that settle before the count is
    // taken as the baseline.
    QTest::qWait(50);
    const int shown = view.repaints();
    ASSERT_GT(shown, 0);
    view.setPainter(WorkholdingPainter(false, 100, false, 30));
    // Gives an unwanted repaint time to arrive; comparing straight after setPainter() would miss
    // one that is still queued.
    QTest::qWait(50);
    EXPECT_EQ(view.repaints(), shown) << "the same inputs draw nothing again";
    view.setPainter(WorkholdingPainter(false, 100, false, 35));
    // Polls for up to 40 x 10 = 400 ms and stops at the first repaint, so a slow machine gets time
    // without slowing a fast one.
    for (int i = 0; i < 40 && view.repaints() == shown; ++i)
        QTest::qWait(10);
    EXPECT_EQ(view.repaints(), shown + 1);
    EXPECT_EQ(view.height(), 100);
}

}  // namespace
}  // namespace dorvilex::lathe::setup_screens

// The chuck's size label under the drawing stays inside the picture the
// panel gives it (120 px square): painted on a taller canvas, nothing falls below.
TEST(ChuckFace, TheSizeLabelStaysInsideThePicture)
{
    for (const double chuck : {100.0, 1000.0}) {
        // The image is 80 rows taller than the 120 px the painter is told about, so ink that
        // spills over is caught and not cut off by the image's edge.
        QImage canvas(120, 200, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            // The inner block destroys the painter before the canvas is read.
            QPainter p(&canvas);
            dorvilex::lathe::setup_screens::ChuckFacePainter(chuck, 50.0, 3.0, 58.0)
                .paint(p, QSizeF(120, 120));
        }
        int below = 0, labelRows = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            // The ground is transparent, so any alpha above zero counts as ink, even a faint edge.
            int ink = 0;
            for (int x = 0; x < canvas.width(); ++x)
                ink += qAlpha(canvas.pixel(x, y)) > 0 ? 1 : 0;
            if (y >= 120)
                below += ink;
            else if (y >= 100 && ink > 0)
                ++labelRows;
        }
        EXPECT_EQ(below, 0) << "Ø" << chuck;
        // Guards the check above: a label that was not drawn at all would also leave nothing
        // below. At least six of the rows 100 to 119 must carry ink.
        EXPECT_GE(labelRows, 6) << "the label is drawn, under the chuck";
    }
}
