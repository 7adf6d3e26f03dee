#include "app/ui/widgets/RuntimeNotices.h"
#include "app/ui/widgets/SmallViews.h"
#include "app/ui/widgets/UpdateNotice.h"

#include "app/core/backend/BackendConfig.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/backend/tests/PointedStandIn.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/widgets/tests/ThemeLooks.h"
#include "tests/support/ScopedPreferencesFile.h"
#include "tests/support/SourcePaths.h"
#include "tools/backend_standin/BackendStandIn.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::ui;
using dorvilex::testing::PointedStandIn;
using dorvilex::testing::ScopedEnv;
using dorvilex::testing::waitUntil;
using Json = nlohmann::ordered_json;

namespace {

struct NoticeFixture : ::testing::Test, dorvilex::testing::ScopedPreferencesFile {
    core::ScopedPlatformLocales locales{{{"en", "GB"}}};
    std::unique_ptr<core::LocalizationProvider> i18n;
    core::ManualScheduler clock;
    core::UpdateNotifier notifier;
    std::vector<QUrl> opened;
    bool openerAnswers = true;

    void SetUp() override
    {
        setAssetRoot(dorvilex::testing::sourceAssets());
        i18n = std::make_unique<core::LocalizationProvider>(dorvilex::testing::sourceAssets());
        ASSERT_TRUE(i18n->waitUntilReady(10'000));
        setUrlOpener([this](const QUrl& u) {
            opened.push_back(u);
            return openerAnswers;
        });
        UpdateNotice::setReducedMotion(false);
    }
    void TearDown() override { setUrlOpener({}); }
};

core::UpdateInfo update(const QString& url = "https://downloads.example.com/dorvilex-3.2.0.exe")
{
    return {"3.2.0", 45, url};
}

}  // namespace

TEST_F(NoticeFixture, ThePillAppearsFromAStandInAnswer)
{
    PointedStandIn standIn;
    ASSERT_TRUE(standIn.start());
    standIn.route("POST", "/api/v1/app/check-update", [](const tools::StandInRequest&) {
        return tools::StandInReply::json(200, {{"update_available", true},
                                               {"download_url", "https://downloads.example.com/d.exe"},
                                               {"latest_version", "3.2.0"},
                                               {"latest_version_code", 45}});
    });
    core::HttpClient http(clock);
    core::AppFeatures features(store);
    core::CrashReporting reporter(clock);
    core::UpdateCheck check(http, clock, notifier, features, store, reporter);
    QWidget window;
    window.resize(800, 400);
    auto* pill = new UpdateNotice(notifier, clock, &window);
    EXPECT_EQ(pill->sizeHint(), QSize(0, 0));
    EXPECT_FALSE(pill->isPulsing());
    bool done = false;
    check.checkForUpdate(true, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_GT(pill->sizeHint().width(), 0);
    EXPECT_TRUE(pill->isPulsing());
    EXPECT_EQ(pill->text(), "New version v3.2.0.45 available · Update");
    EXPECT_EQ(pill->color(), QColor("#F97316"));

    notifier.setValue(std::nullopt);  // gone while pulsing
    EXPECT_FALSE(pill->isPulsing());
    EXPECT_EQ(pill->sizeHint(), QSize(0, 0));
}

TEST_F(NoticeFixture, NarrowWindowsShowTheShortForm)
{
    notifier.setValue(update());
    QWidget window;
    auto* pill = new UpdateNotice(notifier, clock, &window);
    window.resize(599, 300);
    EXPECT_EQ(pill->text(), "▲ v3.2.0.45 · Update");
    window.resize(600, 300);
    EXPECT_EQ(pill->text(), "New version v3.2.0.45 available · Update");
}

TEST_F(NoticeFixture, ReducedMotionDrawsAtFullStrength)
{
    UpdateNotice::setReducedMotion(true);
    notifier.setValue(update());
    UpdateNotice pill(notifier, clock);
    EXPECT_FALSE(pill.isPulsing());
    EXPECT_DOUBLE_EQ(pill.backgroundOpacity(), 0.24);
    EXPECT_DOUBLE_EQ(pill.borderOpacity(), 1.0);
    UpdateNotice::setReducedMotion(false);
}

TEST_F(NoticeFixture, AFailedOpenShowsTheRetryTextInRedForThreeSeconds)
{
    notifier.setValue(update());
    QWidget window;
    window.resize(800, 300);
    auto* pill = new UpdateNotice(notifier, clock, &window);
    openerAnswers = false;
    pill->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(pill->openFailed());
    EXPECT_EQ(pill->color(), QColor("#D32F2F"));
    EXPECT_EQ(pill->text(), "Could not open, try again");
    clock.advance(core::Milliseconds(2000));
    pill->click();  // within the 3 s: tries again
    EXPECT_EQ(opened.size(), 2u);
    clock.advance(core::Milliseconds(2999));
    EXPECT_TRUE(pill->openFailed());
    clock.advance(core::Milliseconds(1));
    EXPECT_FALSE(pill->openFailed());
    EXPECT_EQ(pill->color(), QColor("#F97316"));
}

TEST_F(NoticeFixture, OnlyHttpsDownloadsReachTheSystemOpener)
{
    for (const char* url : {"http://downloads.example.com/d.exe", "file:///usr/bin/sh", "javascript:alert(1)",
                            "smb://share/setup.exe"}) {
        const auto error = openUpdateDownload(update(url));
        ASSERT_TRUE(error) << url;
        EXPECT_EQ(*error, QString("Impossibile aprire ") + url);
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(openUpdateDownload(update()));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("https://downloads.example.com/dorvilex-3.2.0.exe"));
}

TEST_F(NoticeFixture, TheFooterCarriesThePill)
{
    notifier.setValue(update());
    QWidget page;
    auto* footer = new AboutFooter("V1.2.3", notifier, clock, &page);
    ASSERT_NE(footer->updateNotice(), nullptr);
    EXPECT_GT(footer->updateNotice()->sizeHint().width(), 0);
    EXPECT_FALSE(core::updateNotifier().value()) << "the footer's own notifier, not the application's";
}

TEST_F(NoticeFixture, RuntimeNoticeCardsByReason)
{
    struct Case {
        WebviewCartelloMotivo reason;
        bool retry;
        const char* title;
        QStringList buttons;
    };
    const Case cases[] = {
        {WebviewCartelloMotivo::runtimeMancante,
         false,
         "The component for the 3D views is missing",
         {"Download the component", "Copy the link"}},
        {WebviewCartelloMotivo::vistaNonCreata,
         true,
         "The web view could not be created",
         {"Retry", "Download the component"}},
        {WebviewCartelloMotivo::vistaNonCreata,
         false,
         "The web view could not be created",
         {"Download the component"}},
        {WebviewCartelloMotivo::webviewVecchia, true, "Web component needs an update", {"Update", "Retry"}},
    };
    for (const Case& c : cases) {
        WebviewNotice card(store, c.reason, false,
                           c.retry ? std::function<void()>([] {}) : std::function<void()>());
        EXPECT_EQ(card.titleText().toStdString(), c.title);
        EXPECT_EQ(card.buttonTexts(), c.buttons);
        EXPECT_FALSE(card.bodyText().isEmpty());
    }
    WebviewNotice compact(store, WebviewCartelloMotivo::runtimeMancante, true);
    EXPECT_TRUE(compact.bodyText().isEmpty());
}

TEST_F(NoticeFixture, RuntimeLinksOpenOrAreCopied)
{
    ScopedEnv url("DORVILEX_WEBVIEW_RUNTIME_URL", "https://runtime.example.org/webengine");
    WebviewNotice card(store, WebviewCartelloMotivo::runtimeMancante);
    openWebViewRuntimeDownload(&card);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("https://runtime.example.org/webengine"));
    QApplication::clipboard()->clear();
    openerAnswers = false;  // opening fails: the link is copied instead
    openWebViewRuntimeDownload(&card);
    EXPECT_EQ(QApplication::clipboard()->text(), "https://runtime.example.org/webengine");

    ScopedEnv storeBase("DORVILEX_WEBVIEW_STORE_URL", "https://store.example.org");
    EXPECT_EQ(webViewStoreUrl(store, "120.0.6099.144 (stable)").toString(),
              "https://store.example.org/store/apps/details?id=120.0.6099.144");
    EXPECT_EQ(webViewStoreUrl(store, "ASSENTE").toString(),
              "https://store.example.org/store/apps/details?id=com.google.android.webview");
    EXPECT_EQ(webViewStoreUrl(store, "120").toString(),
              "https://store.example.org/store/apps/details?id=com.google.android.webview");
}

TEST_F(NoticeFixture, RuntimeLinksComeFromTheStoreTheCardIsGiven)
{
    // Not the process's store: a card given another store reads its settings there.
    core::PreferencesStore own(dir.filePath("own.json"), clock);
    own.setString("webview_runtime_download_url", "https://mirror.example.org/runtime");
    own.setString("webview_store_base_url", "https://apps.example.org");
    store.setString("webview_runtime_download_url", "https://process.example.org/runtime");
    EXPECT_EQ(WebviewNotice(own, WebviewCartelloMotivo::runtimeMancante).link(),
              QUrl("https://mirror.example.org/runtime"));
    WebviewNotice old(own, WebviewCartelloMotivo::webviewVecchia);
    old.setRecordedVersion("120.0.6099.144");
    EXPECT_EQ(old.link(), QUrl("https://apps.example.org/store/apps/details?id=120.0.6099.144"));
    // The environment still wins over either store.
    ScopedEnv url("DORVILEX_WEBVIEW_RUNTIME_URL", "https://env.example.org/runtime");
    EXPECT_EQ(webViewRuntimeDownloadUrl(own), QUrl("https://env.example.org/runtime"));
}

TEST_F(NoticeFixture, HardwareNoticeLines)
{
    core::HardwareReport r;
    r.warnings = {"gpu", "cores", "ram"};
    r.cores = 2;
    r.ramGb = 4;
    const QStringList lines = hardwareNoticeLines(r);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith("•  3D graphics are drawn by the processor"));
    EXPECT_EQ(lines[1], "•  The processor has 2 cores (at least 4 recommended).");
    EXPECT_EQ(lines[2], "•  The memory is 4 GB (at least 8 GB recommended).");
    EXPECT_EQ(lines[3],
              "Update the graphics card drivers and check that hardware acceleration is turned on.");
    r.warnings = {"ram"};
    EXPECT_EQ(hardwareNoticeLines(r).size(), 3) << "no driver tip without a gpu warning";
}

TEST_F(NoticeFixture, TheHardwareNoticeOpensOnceOverItsView)
{
    store.setString("hw_gpu_v1", "Google SwiftShader");
    core::HardwareCheck check(store, {[] { return 8; }, [] { return std::optional<qint64>(16000); }});
    QWidget view;
    maybeShowHardwareNotice(&view, check);
    auto dialogs = view.findChildren<QDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(check.isShowing());
    dialogs[0]->accept();
    EXPECT_FALSE(check.isShowing());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    maybeShowHardwareNotice(&view, check);  // "gpu" was shown once already
    EXPECT_TRUE(view.findChildren<QDialog*>().isEmpty());
}

namespace {

QDialog* shownDialog(QWidget& view, const char* name)
{
    QApplication::processEvents();
    for (auto* d : view.findChildren<QDialog*>(QString::fromLatin1(name)))
        if (d->isVisible())
            return d;
    return nullptr;
}

}  // namespace

// The notices that open over a view at start (notifications, a weak machine)
// are windows of their own: each takes the theme of the application below it,
// follows a switch while it is open, and no answer's text is cut.
TEST_F(NoticeFixture, TheStartNoticesTakeTheApplicationsThemeAndFollowASwitch)
{
    using namespace dorvilex::ui::testing;
    struct Notice {
        const char* dialog;
        std::function<void(QWidget*)> show;
        std::vector<const char*> buttons;
    };
    const std::vector<Notice> notices{
        {"notificationPrompt",
         [](QWidget* v) { showNotificationPrompt(v, {}); },
         {"notificationsLater", "notificationsEnable"}},
        {"hardwareNotice",
         [](QWidget* v) {
             core::HardwareReport r;
             r.warnings = {QStringLiteral("gpu")};
             showHardwareNotice(v, r, {});
         },
         {"noticeOk"}},
    };
    for (const Notice& notice : notices)
        for (const auto& [first, then] :
             {std::pair{kDarkLook, kLightLook}, std::pair{kLightLook, kDarkLook}}) {
            SCOPED_TRACE(std::string(notice.dialog) + " " + first.name + " then " + then.name);
            ThemedWindow shown(store, first.mode, {700, 500});
            notice.show(shown.root);
            QDialog* d = shownDialog(*shown.root, notice.dialog);
            ASSERT_NE(d, nullptr);
            QLabel* text = nullptr;
            for (auto* l : d->findChildren<QLabel*>())
                if (l->wordWrap() && !l->text().isEmpty() && l->text().size() > 6)
                    text = l;
            ASSERT_NE(text, nullptr);
            for (const ThemeLook& look : {first, then}) {
                SCOPED_TRACE(look.name);
                shown.theme.switchTo(look.mode);
                expectReads(text, look.page, look.ink);
                for (const char* name : notice.buttons) {
                    auto* b = d->findChild<QPushButton*>(QString::fromLatin1(name));
                    expectTextFits(b);
                }
            }
            // The raised answer: white on the theme's blue in both themes.
            auto* last = d->findChild<QPushButton*>(QString::fromLatin1(notice.buttons.back()));
            expectReads(last, QColor(0x19, 0x76, 0xD2), QColor(0xFF, 0xFF, 0xFF),
                        QPoint(last->width() / 2, 3));
            d->reject();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
}
