// What the screen shows (the X server's pixels, not a widget grab) when the
// sign-in page, a toast and the showcase's own card lie over a running 3D view.
#include "app/account/screens/LoginPage.h"
#include "app/account/session/AuthService.h"
#include "app/account/session/TokenStore.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/crash/ErrorHandlers.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/viewer/showcase/HomeShowcase.h"
#include "app/viewer/web/ViewerViews.h"
#include "app/viewer/web/tests/LiveViewerContext.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace dorvilex;
using namespace dorvilex::viewer;

namespace {

bool waitUntil(const std::function<bool()>& done, int ms = 30000, int every = 20)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QElapsedTimer step;
        step.start();
        while (step.elapsed() < every)
            QCoreApplication::processEvents(QEventLoop::AllEvents, every);
    }
    return true;
}

// The page paints this under its machine, so that every pixel of the 3D view
// is told apart from what the widgets draw.
const QColor kPageMark(255, 0, 255);

bool near(QRgb p, const QColor& c, int tolerance)
{
    return std::abs(qRed(p) - c.red()) <= tolerance && std::abs(qGreen(p) - c.green()) <= tolerance
           && std::abs(qBlue(p) - c.blue()) <= tolerance;
}

// The share of the pixels of `r` (window coordinates) for which `test` holds.
double share(const QImage& shot, const QRect& r, const std::function<bool(QRgb)>& test)
{
    const QRect in = r.intersected(shot.rect());
    if (in.isEmpty())
        return 0;
    int hits = 0;
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            hits += test(shot.pixel(x, y)) ? 1 : 0;
    return double(hits) / (in.width() * in.height());
}

bool pageMark(QRgb p) { return near(p, kPageMark, 60); }

QRect inWindow(const QWidget* w, const QWidget* window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

struct OverlayFixture : ::testing::Test, viewer::testing::LiveViewerContext {
    core::ScopedPreferences prefsScope{store};
    // The dark theme a first start has: the pages over the showcase take
    // their colours from it.
    ui::ThemeProvider theme{store};
    // The sign-in page needs a service in place; nothing here reaches a backend.
    core::HttpClient http{clock};
    account::MemoryTokenStore tokens;
    core::CrashReporting reporter{clock};
    std::unique_ptr<account::AuthService> auth = [this] {
        account::AuthService::Dependencies deps;
        deps.http = &http;
        deps.tokens = &tokens;
        deps.prefs = &store;
        return std::make_unique<account::AuthService>(clock, reporter, deps);
    }();
    account::ScopedAuthService authScope{*auth};

    // The application's frame: the root navigator with the home page, and the overlay above.
    QWidget window;
    ui::Navigator* nav = nullptr;
    HomeShowcase* showcase = nullptr;

    void SetUp() override
    {
        theme.setThemeMode(ui::ThemeMode::dark);
        ui::ProviderScope::provide(&window, &theme);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        nav = new ui::Navigator(QStringLiteral("app-root-navigator"), &window);
        column->addWidget(nav);
        new ui::RootOverlay(&window, clock);
        // The home page: the header above, the brand panel beside the showcase.
        auto* home = new QWidget;
        auto* rows = new QVBoxLayout(home);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        auto* header = new QWidget(home);
        header->setFixedHeight(56);
        rows->addWidget(header);
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        auto* brands = new QWidget(home);
        brands->setFixedWidth(280);
        row->addWidget(brands);
        showcase = new HomeShowcase(
            context, [](const MachineViewer&) {}, home);
        row->addWidget(showcase, 1);
        rows->addLayout(row, 1);
        nav->push(home, QStringLiteral("/home"));
        window.resize(1280, 760);
        window.show();
    }

    // What the X server shows in the window, as the user sees it.
    QImage screen() const { return window.screen()->grabWindow(window.winId()).toImage(); }
};

}  // namespace

TEST_F(OverlayFixture, TheSignInPageTheToastAndTheCardStandAboveTheRunning3dView)
{
    ShowcaseCarousel& carousel = showcase->carousel();
    ASSERT_TRUE(
        waitUntil([&] { return carousel.handle(0).runScript && showcase->viewer(0)->viewer().pageReady(); }));
    // A layer of the page under its machine; the document's own background
    // stays transparent, as the page has it.
    carousel.handle(0).run(
        QStringLiteral("var mark = document.createElement('div');"
                       "mark.style.cssText = 'position:fixed;inset:0;z-index:-1;background:%1';"
                       "document.body.prepend(mark);")
            .arg(kPageMark.name()));
    ASSERT_TRUE(
        waitUntil([&] { return share(screen(), inWindow(showcase, &window), pageMark) > 0.05; }, 30000, 250))
        << "the 3D page never showed";

    // The card's values are the card's, in its blue, on every row.
    QWidget* card = showcase->findChild<QWidget*>(QStringLiteral("showcaseFacts0"));
    ASSERT_NE(card, nullptr);
    const QImage home = screen();
    EXPECT_EQ(share(home, inWindow(card, &window).adjusted(12, 12, -12, -12), pageMark), 0.0);
    int values = 0;
    for (QLabel* l : card->findChildren<QLabel*>()) {
        if (!(l->alignment() & Qt::AlignRight))
            continue;
        ++values;
        EXPECT_GT(
            share(home, inWindow(l, &window), [](QRgb p) { return near(p, QColor(0x60, 0xa5, 0xfa), 40); }),
            0.02)
            << l->text().toStdString();
    }
    EXPECT_EQ(values, 8);

    // A toast over the view: its box is drawn in its colour, not under the page.
    ui::showTopToast(showcase, QStringLiteral("Programma salvato"), std::nullopt, core::MessageKind::info,
                     core::Milliseconds(20000));
    QWidget* toast = ui::TopToastEntry::current();
    ASSERT_NE(toast, nullptr);
    ASSERT_TRUE(waitUntil([&] { return ui::TopToastEntry::current()->animationValue() >= 1.0; }, 5000));
    waitUntil([] { return false; }, 300);
    // The strip inside the box's leading edge holds no icon or text.
    const QRect toastBox = inWindow(toast, &window).adjusted(12, 12, -12, -16);
    const QRect strip(toastBox.left() + 4, toastBox.top() + toastBox.height() / 4, 10, toastBox.height() / 2);
    EXPECT_GT(share(screen(), strip, [](QRgb p) { return near(p, QColor(0x15, 0x65, 0xc0), 24); }), 0.9);
    ui::TopToastEntry::current()->dismiss();

    // A short red error toast that runs its own course (stay, slide away)
    // leaves no box behind over the 3D view, and nothing of it stays in the overlay.
    const auto red = [](QRgb p) { return near(p, QColor(0xe5, 0x39, 0x35), 24); };
    ui::showTopToast(showcase, QStringLiteral("Nessuna connessione a Internet"), 0xFFE53935,
                     core::MessageKind::error, core::Milliseconds(1500));
    QPointer<ui::TopToastEntry> error = ui::TopToastEntry::current();
    ASSERT_NE(error, nullptr);
    ASSERT_TRUE(waitUntil([&] { return error && error->animationValue() >= 1.0; }, 5000));
    const QRect errorBox = inWindow(error, &window).adjusted(12, 12, -12, -16);
    const QRect errorStrip(errorBox.left() + 4, errorBox.top() + errorBox.height() / 4, 10,
                           errorBox.height() / 2);
    ASSERT_TRUE(waitUntil([&] { return share(screen(), errorStrip, red) > 0.9; }, 1000, 50));
    ASSERT_TRUE(waitUntil([&] { return error.isNull(); }, 5000));
    EXPECT_EQ(ui::TopToastEntry::current(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return share(screen(), errorBox, red) == 0.0; }, 3000, 250))
        << "the error toast's box stayed on the screen";
    waitUntil([] { return false; }, 500);
    EXPECT_EQ(share(screen(), errorBox, red), 0.0);

    // The sign-in page over the running showcase: inside its e-mail field
    // only the page's own pixels, and the showcase pauses below it.
    const QImage before = screen();
    std::optional<bool> signedIn;
    account::showLoginDialog(showcase, [&](bool ok) { signedIn = ok; });
    auto* login = qobject_cast<account::LoginPage*>(nav->topPage());
    ASSERT_NE(login, nullptr);
    QLineEdit* email = login->emailField()->edit();
    ASSERT_TRUE(waitUntil([&] { return email->isVisible() && email->width() > 100; }, 5000));
    const QRect field = inWindow(email, &window).adjusted(3, 3, -3, -3);
    EXPECT_LT(share(before, field, [](QRgb p) { return near(p, QColor(0x0b, 0x13, 0x24), 3); }), 0.1)
        << "the 3D view lay where the field comes";
    // The field's fill, #0B1324, where no text, hint or icon is drawn.
    ASSERT_TRUE(waitUntil(
        [&] {
            return share(screen(), field, [](QRgb p) { return near(p, QColor(0x0b, 0x13, 0x24), 3); }) > 0.5;
        },
        5000, 250))
        << "the field's fill does not show";
    const QImage signIn = screen();
    EXPECT_EQ(share(signIn, field, pageMark), 0.0);
    EXPECT_EQ(share(signIn, inWindow(login, &window), pageMark), 0.0);
    EXPECT_TRUE(carousel.coveredByRoute());
    EXPECT_TRUE(showcase->viewer(0)->viewer().paused());

    login->closeWith(false);
    ASSERT_TRUE(waitUntil([&] { return signedIn.has_value(); }, 5000));
    EXPECT_FALSE(carousel.coveredByRoute());
    EXPECT_FALSE(showcase->viewer(0)->viewer().paused());
}
