// The lathe sketch's STEP import from its side panel to the page: the real
// flow and dialogs, the real client over HTTP to the local backend with its
// worker, and the real page in Qt WebEngine.

#include "app/cad/sketcher_view/CadCamSidePanel.h"
#include "app/cad/sketcher_view/CadCamSketchScreen.h"
#include "app/cad/step/StepUploadClient.h"
#include "app/cad/step_screens/StepFlowDialogs.h"
#include "app/cad/step_screens/StepResultDialogs.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/updates/UpdateCheck.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/LocalBackendUsers.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"
#include "tools/local_backend/LocalBackend.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace dorvilex::tools {
namespace {

using Json = nlohmann::ordered_json;

// Members are destroyed in reverse order of declaration, so the window, with the screen it owns,
// goes before l10n, features, http and the backend. Keep the window declared after everything the
// screen may use.
struct StepSketchImport : viewer::testing::ViewerFixture {
    dorvilex::testing::TempHome home;
    core::CrashReporting reporter{clock};
    core::Services services = dorvilex::testing::servicesOver(clock, store, reporter);
    QTemporaryDir dataDir;
    std::unique_ptr<LocalBackend> backend;
    std::unique_ptr<testing::ScopedEnv> env;
    core::HttpClient http{core::defaultScheduler()};
    QString token;
    core::AppFeatures features{store};
    std::optional<core::LocalizationProvider> l10n;
    QWidget window;
    // Null until open() runs; the window owns it through Qt's parent link, so it is never deleted
    // by hand.
    cad::CadCamSketchScreen* screen = nullptr;

    // The lathe's sketch screen in a window with the toasts' overlay, its page loaded.
    void open()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new cad::CadCamSketchScreen(cad::SketchHost::lathe, services, context, &window);
        layout->addWidget(screen);
        // Parented to the window, which deletes it; the tests look for the import's toast.
        new ui::RootOverlay(&window, clock);
        window.resize(1280, 760);
        window.show();
        cad::CadCamViewer* viewer = screen->sketcher()->viewer();
        // The page loads asynchronously, so the wait keeps the event loop running for up to 30
        // seconds. A failed ASSERT leaves only open(), hence the ASSERT_NO_FATAL_FAILURE around
        // each call to it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->pageLoaded(); }, 30000))
            << viewer->startError().value_or(QString()).toStdString();
    }
    // Counts the factory calls made by the import flow: 0 means that no upload client was built, 1
    // that a single import asked for one.
    int clientsMade = 0;

    void SetUp() override
    {
        // The application's English texts.
        l10n.emplace(dorvilex::testing::sourceAssets());
        // The provider must be ready before a language is loaded, and the load must settle before
        // a text is compared, since a toast's message is checked word for word.
        ASSERT_TRUE(l10n->waitUntilReady(10000));
        l10n->load(QStringLiteral("en"), false);
        ASSERT_TRUE(l10n->waitUntilSettled(10000));
        services.translator
            = [this](const QString& key, const core::TrArgs& args) { return l10n->translate(key, args); };
        // answerDialogs() finds and drives the file picker as a QFileDialog widget, which a native
        // platform dialog would not allow.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        ui::setAssetRoot(dorvilex::testing::sourceAssets());
        LocalBackendOptions options = testing::localBackendOptions(dataDir.path());
        options.step.program = QStringLiteral(DORVILEX_STEP_WORKER);
        backend = std::make_unique<LocalBackend>(options);
        QString error;
        // The backend has to be running before its base URL is put into the environment, and both
        // come before the user registration, which already talks to it over HTTP.
        ASSERT_TRUE(backend->start(0, &error)) << error.toStdString();
        env = std::make_unique<testing::ScopedEnv>("DORVILEX_BACKEND_URL", backend->baseUrl().toUtf8());
        token = testing::registerLocalUser(http, "anna@example.org");
        ASSERT_FALSE(token.isEmpty());
        // The lambda reads the token member at each call, so it gives whatever the fixture holds
        // at that time.
        http.setSessionTokenProvider([this] { return std::optional<QString>(token); });
        // The installed import outlives this call and holds the address of features and a factory
        // that captures the fixture; TearDown() must replace it before the fixture is destroyed.
        cad::installSketchStepImport({&features, [this] {
                                          ++clientsMade;
                                          return std::make_unique<cad::StepUploadClient>(
                                              cad::StepUploadClient::Sources{
                                                  http, [this] { return std::optional<QString>(token); },
                                                  [] { return core::deviceInfoFields(nullptr); }, &reporter});
                                      }});
    }

    void TearDown() override
    {
        // Drops the pointers into this fixture before its members go.
        cad::installSketchStepImport({});
        // The current toast is reached through a static call, so one left over could be taken by
        // the next test for its own; one test expects none at all.
        if (auto* t = ui::TopToastEntry::current())
            t->dismiss();
        // Carries out pending deleteLater() calls now, while the fixture's members still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Answers the flow's dialogs as a user would: consent, the file, the summary;
// says which one it answered, empty for none.
QString answerDialogs(const QString& path)
{
    // Handles at most one dialog per call and returns at once, because a click may open or close
    // others. Callers poll it until the flow is through.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Top-level widgets include hidden ones, such as a dialog already answered but not yet
        // deleted.
        if (!w->isVisible())
            continue;
        if (auto* privacy = qobject_cast<cad::StepPrivacyDialog*>(w)) {
            privacy->continueButton()->click();
            return QStringLiteral("privacy");
        }
        if (auto* files = qobject_cast<QFileDialog*>(w)) {
            files->selectFile(path);
            // accept() is protected in QFileDialog, so it is invoked by name through the
            // meta-object.
            QMetaObject::invokeMethod(files, "accept");
            return QStringLiteral("file");
        }
        if (auto* summary = qobject_cast<cad::StepImportSummaryDialog*>(w)) {
            if (summary->openButton())
                summary->openButton()->click();
            return QStringLiteral("summary");
        }
        if (auto* failed = qobject_cast<cad::StepErrorDialog*>(w)) {
            // Marks the test as failed but lets it run on, so the dialog still gets closed.
            ADD_FAILURE() << failed->message().toStdString();
            failed->closeButton()->click();
            return QStringLiteral("error");
        }
    }
    return QString();
}

TEST_F(StepSketchImport, TheSidePanelsStepActionPutsTheBackendsProfileIntoThePage)
{
    ASSERT_NO_FATAL_FAILURE(open());
    cad::CadCamViewer* viewer = screen->sketcher()->viewer();

    // Off until the backend's features say otherwise; the panel follows the switch.
    QPushButton* action = screen->sketcher()->sidePanel()->stepImportButton();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->objectName(), QStringLiteral("cad_import_step"));
    EXPECT_FALSE(action->isVisible());
    // The button is checked right after this with no wait, so the panel has to follow the switch
    // synchronously.
    features.apply(Json{{"step_import", true}});
    EXPECT_TRUE(action->isVisible());
    ASSERT_TRUE(screen->sketcher()->report().entities.empty());

    const QString path
        = dorvilex::testing::sourceAssets() + QStringLiteral("/examples/step/boccola_gole_seeger.step");
    action->click();
    // The predicate both drives the flow and tests for its end: each poll answers one open dialog,
    // then looks for the toast.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            answerDialogs(path);
            return ui::TopToastEntry::current() != nullptr;
        },
        60000))
        << "no profile reached the page";
    EXPECT_EQ(clientsMade, 1);
    // The page's own report of what it holds: the profile's segments.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->sketcher()->report().entities.empty(); }, 10000));
    EXPECT_GE(screen->sketcher()->report().entities.size(), 12u);
    EXPECT_EQ(ui::TopToastEntry::current()->message(),
              QStringLiteral("Profile of boccola_gole_seeger.step opened in CAD-CAM"));
    // Empty until the page first answers, which value_or(0) turns into 0 so that polling goes on.
    // A script without a value gives -1, also not above 0; -2 in the failure message means that no
    // answer came at all.
    std::optional<int> count;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            viewer->runJs(QStringLiteral("window.__sketchProbe.state().entities.length"),
                          [&](viewer::ScriptValue v) { count = v ? v->toInt() : -1; });
            // Runs the event loop so that the script's answer can arrive before count is read.
            QTest::qWait(50);
            return count.value_or(0) > 0;
        },
        10000))
        << count.value_or(-2);
    // Screenshots are optional: with the variable unset or empty, nothing is written.
    const QByteArray shots = qgetenv("DORVILEX_SHOT_DIR");
    if (!shots.isEmpty()) {
        QTest::qWait(500);
        QDir().mkpath(QString::fromUtf8(shots));
        window.grab().save(QString::fromUtf8(shots) + QStringLiteral("/lathe_step_imported.png"));
    }
}

// With the switch off the action is not offered and nothing is sent.
TEST_F(StepSketchImport, SwitchedOffTheImportShowsOnlyItsNotice)
{
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_FALSE(screen->sketcher()->sidePanel()->stepImportButton()->isVisible());
    // Calls the import directly, since the hidden button cannot be clicked by a user; the switch
    // must hold here too.
    screen->importStep(dorvilex::testing::sourceAssets()
                       + QStringLiteral("/examples/step/boccola_gole_seeger.step"));
    cad::StepDisabledDialog* notice = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<cad::StepDisabledDialog*>(w); d && d->isVisible())
                    notice = d;
            return notice != nullptr;
        },
        5000));
    notice->accept();
    // The notice came up without a client being built, so nothing could be uploaded through one.
    EXPECT_EQ(clientsMade, 0);
}

// A page that refuses the profile gets no toast and no name.
TEST_F(StepSketchImport, APageThatRefusesTheProfileShowsNoToast)
{
    ASSERT_NO_FATAL_FAILURE(open());
    features.apply(Json{{"step_import", true}});
    cad::CadCamViewer* viewer = screen->sketcher()->viewer();
    std::optional<bool> replaced;
    // The script's last expression, true, is its result and confirms that the replacement ran. It
    // has to be in place before the import starts.
    viewer->runJs(QStringLiteral("window.importDocument = () => false; true"),
                  [&](viewer::ScriptValue v) { replaced = v && v->toBool(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return replaced.has_value(); }, 5000));
    ASSERT_TRUE(*replaced);
    // The examples' gallery form: the file is given, no picker.
    const QString path
        = dorvilex::testing::sourceAssets() + QStringLiteral("/examples/step/albero_sede_cuscinetto.step");
    screen->importStep(path);
    QStringList answered;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Each answer is kept in order, both to show how far the flow got on a timeout and to
            // prove below that no file picker appeared.
            if (const QString a = answerDialogs(path); !a.isEmpty())
                answered << a;
            return answered.contains(QStringLiteral("summary"));
        },
        60000))
        << answered.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(answered.contains(QStringLiteral("file")));
    // The absence of a toast cannot be awaited, so a fixed second gives a wrong one time to
    // appear.
    QTest::qWait(1000);
    EXPECT_EQ(ui::TopToastEntry::current(), nullptr);
    EXPECT_TRUE(screen->sketcher()->report().entities.empty());
    // One client was made, so the import did run and was stopped only at the page.
    EXPECT_EQ(clientsMade, 1);
}

}  // namespace
}  // namespace dorvilex::tools
