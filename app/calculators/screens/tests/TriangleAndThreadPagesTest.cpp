// The triangle solver and the thread page driven through their controls.

#include "app/calculators/screens/ThreadCalculatorPage.h"
#include "app/calculators/screens/ToleranceCalculatorScreen.h"
#include "app/calculators/screens/TriangleCalculatorPage.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/widgets/tests/ThemeLooks.h"
#include "tests/support/InkContrast.h"
#include "tests/support/Pump.h"
#include "tests/support/SourcePaths.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::calculators::screens;

namespace {

void pump(int ms = 30) { dorvilex::testing::pumpEvents(ms); }

// The source tree's texts, loaded before anything reads them.
struct SourceTexts {
    core::LocalizationProvider l10n{dorvilex::testing::sourceAssets()};
    SourceTexts() { l10n.waitUntilReady(10000); }
};

// A page in those texts, shown at `size` with its first layout done.
template <typename Page>
struct ShownPage : SourceTexts {
    Page page;
    explicit ShownPage(QSize size)
    {
        page.resize(size);
        page.show();
        pump();
    }
};

QString rowValue(const QWidget* page, const char* name)
{
    const auto* row = page->findChild<QWidget*>(QLatin1String(name));
    const auto* value = row ? row->findChild<QLabel*>(QStringLiteral("value")) : nullptr;
    return value ? value->text() : QString();
}

TEST(TrianglePage, SolvesFromTheFieldsAndRefusesImpossibleTriangles)
{
    ShownPage<TriangleCalculatorPage> shown(QSize(480, 900));
    TriangleCalculatorPage& page = shown.page;
    QTest::keyClicks(page.field(0), QStringLiteral("10"));
    QTest::keyClicks(page.field(1), QStringLiteral("3"));
    QTest::keyClicks(page.field(5), QStringLiteral("30"));
    page.findChild<QPushButton*>(QStringLiteral("tri_calculate"))->click();
    pump();
    EXPECT_EQ(rowValue(&page, "tri_c"), QStringLiteral("7.55 mm"));
    EXPECT_EQ(rowValue(&page, "tri_alpha"), QStringLiteral("138.54 °"));
    EXPECT_EQ(rowValue(&page, "tri_area"), QStringLiteral("7.50 mm²"));

    // Angles that reach 180° are refused and the previous result stays.
    page.findChild<QPushButton*>(QStringLiteral("tri_reset"))->click();
    pump();
    EXPECT_FALSE(page.solution());
    QTest::keyClicks(page.field(0), QStringLiteral("5"));
    QTest::keyClicks(page.field(3), QStringLiteral("100"));
    QTest::keyClicks(page.field(4), QStringLiteral("80"));
    page.solve();
    EXPECT_EQ(page.lastError(), core::tr(QStringLiteral("calculator.triangleInvalidValues")));
    EXPECT_FALSE(page.solution());
    page.field(3)->setText(QStringLiteral("2,5"));  // a decimal comma counts as empty
    page.solve();
    EXPECT_EQ(page.lastError(), core::tr(QStringLiteral("calculator.triangleMinValues")));

    // A tap on the page outside the fields takes the focus away from them.
    page.activateWindow();
    page.field(0)->setFocus();
    pump();
    ASSERT_TRUE(page.field(0)->hasFocus());
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(page.width() / 2, page.height() - 5));
    EXPECT_FALSE(page.field(0)->hasFocus());
}

TEST(TrianglePage, DrawingShowsTheThreeSidesInTheirColours)
{
    QImage image(400, 180, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    paintTriangle(p, QSizeF(400, 160), false);
    p.end();
    // Side b runs along the base y = 140 from x 40 to 360: blue.
    const QColor base = image.pixelColor(200, 140);
    EXPECT_GT(base.blue(), 150);
    EXPECT_LT(base.red(), 120);
    // Side a from B (152, 36) to C (360, 140): red at its middle.
    const QColor a = image.pixelColor(256, 88);
    EXPECT_GT(a.red(), 150);
    EXPECT_LT(a.blue(), 120);
}

TEST(ThreadPage, M10BoltAndNut)
{
    ShownPage<ThreadCalculatorPage> shown(QSize(520, 1000));
    ThreadCalculatorPage& page = shown.page;
    EXPECT_EQ(page.pitchText(), QStringLiteral("-"));
    EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("thr_table")));

    auto* sizes = page.findChild<QComboBox*>(QStringLiteral("thr_size"));
    const int m10 = sizes->findData(10.0);
    ASSERT_GT(m10, 0);
    sizes->setCurrentIndex(m10);
    emit sizes->activated(m10);
    pump();
    EXPECT_EQ(page.pitchText(), QStringLiteral("1.5"));
    EXPECT_TRUE(page.findChild<QWidget*>(QStringLiteral("thr_profile")));
    auto values = [&] {
        QStringList out;
        for (const auto& row : page.rows())
            out << row[1] + QLatin1Char('=') + row[2];
        return out;
    };
    EXPECT_EQ(values(), (QStringList{"=M10×1.5", "d = D=10", "P=1.5", "d2 = D2=9.026", "d3=8.16", "D1=-",
                                     "h3=0.92", "H1=-", "r=0.217", "max=8.994", "min=8.862", "max=9.206",
                                     "min=9.026", "max=9.968", "min=9.732"}));

    page.findChild<QPushButton*>(QStringLiteral("thr_nut"))->click();
    pump();
    EXPECT_EQ(values(), (QStringList{"=M10×1.5", "d = D=10", "P=1.5", "d2 = D2=9.026", "d3=-", "D1=8.376",
                                     "h3=-", "H1=0.812", "r=0.217", "max=8.994", "min=8.862", "max=9.206",
                                     "min=9.026", "max=8.676", "min=8.376"}));

    // Another standard clears the size and the table.
    page.selectStandard(QStringLiteral("UNC"));
    pump();
    EXPECT_EQ(page.pitchText(), QStringLiteral("-"));
    EXPECT_FALSE(page.result());
    page.selectSize(6.35);
    pump();
    EXPECT_EQ(page.rows().front()[2], QStringLiteral("1/4-20 UNC"));
}

}  // namespace

namespace {

// The plain combo boxes of the thread page and of the tolerance screen, and
// the lists they open, read on the theme's surface in both themes and follow
// a switch at once: they were the platform's white boxes on the dark page,
// and the thread list's section headers were the disabled grey on white.
TEST(CalculatorCombos, TheBoxesAndTheirListsTakeTheThemeAndFollowASwitch)
{
    using namespace ui::testing;
    const SourceTexts texts;
    QTemporaryDir dir;
    core::PreferencesStore prefs(dir.filePath(QStringLiteral("prefs.json")), core::defaultScheduler());
    ThemeHost theme(prefs, ui::ThemeMode::dark);
    QWidget window;
    theme.attach(&window);
    auto* layout = new QHBoxLayout(&window);
    auto* threads = new ThreadCalculatorPage(&window);
    auto* tolerances = new ToleranceCalculatorScreen(&window, dorvilex::testing::sourceAssets());
    layout->addWidget(threads);
    layout->addWidget(tolerances);
    window.resize(1000, 900);
    window.show();
    QElapsedTimer t;
    t.start();
    while (!tolerances->isInitialized() && t.elapsed() < 5000)
        pump(10);
    pump();
    for (const auto& [first, then] : {std::pair{kDarkLook, kLightLook}, std::pair{kLightLook, kDarkLook}})
        for (const ThemeLook& look : {first, then}) {
            SCOPED_TRACE(std::string(first.name) + " then " + look.name);
            theme.switchTo(look.mode);
            pump();
            QList<QComboBox*> boxes = threads->findChildren<QComboBox*>();
            for (QComboBox* b : tolerances->findChildren<QComboBox*>())
                boxes.push_back(b);
            // Standards and size on the thread page; standard, position and grade on the tolerances'.
            ASSERT_GE(boxes.size(), 5);
            for (QComboBox* box : boxes) {
                SCOPED_TRACE(box->objectName().toStdString() + " " + box->currentText().toStdString());
                const QImage drawn = rendered(box);
                EXPECT_LE(colorDistance(drawn.pixelColor(drawn.width() / 2, 3), look.surface), 6)
                    << drawn.pixelColor(drawn.width() / 2, 3).name().toStdString();
                if (!box->currentText().isEmpty()) {
                    EXPECT_GE(
                        dorvilex::testing::inkContrast(drawn.copy(0, 0, drawn.width() - 24, drawn.height()))
                            .contrast,
                        4.5);
                }
            }
            // The thread standards' list, a section header among its rows.
            auto* standards = threads->findChild<QComboBox*>(QStringLiteral("thr_standard"));
            ASSERT_NE(standards, nullptr);
            standards->showPopup();
            pump(100);
            QAbstractItemView* list = standards->view();
            ASSERT_TRUE(list->isVisible());
            const QImage rows = list->viewport()->grab().toImage();
            const QModelIndex header = standards->model()->index(0, 0);
            ASSERT_FALSE(standards->model()->flags(header) & Qt::ItemIsEnabled) << "a section header";
            const QRect headerRect = list->visualRect(header);
            const QImage headerRow = rows.copy(headerRect);
            EXPECT_LE(colorDistance(headerRow.pixelColor(headerRow.width() - 3, headerRow.height() / 2),
                                    look.surface),
                      6)
                << headerRow.pixelColor(headerRow.width() - 3, headerRow.height() / 2).name().toStdString();
            // WCAG's floor for large text: the header is small, bold and in the secondary ink.
            EXPECT_GE(dorvilex::testing::inkContrast(headerRow).contrast, 3.0);
            const QImage row = rows.copy(list->visualRect(standards->model()->index(4, 0)));
            EXPECT_GE(dorvilex::testing::inkContrast(row).contrast, 4.5) << "a standard's row";
            standards->hidePopup();
            pump();
        }
}

}  // namespace
