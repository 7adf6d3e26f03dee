// The STEP import flow over a screen that records its dialogs and answers
// them as the test says, with the real client and a stand-in server.

#include "app/cad/step/StepImportFlow.h"

#include "app/cad/step/tests/StepStandIn.h"
#include "app/core/base/PreferencesStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dorvilex::cad {
namespace {

using Json = nlohmann::ordered_json;
using dorvilex::testing::waitUntil;

// Stands in for the dialogs: a method logs its name and runs its callback before it returns, so
// the flow goes straight on to its next step. The wait dialog is the exception, as its callback is
// held until the model reports its end. The order of `log` is thus the order in which the flow
// opened its dialogs.
class ScriptedScreen final : public StepImportScreen {
public:
    bool alive() const override { return isAlive; }
    void showDisabled(std::function<void()> closed) override
    {
        log.push_back("disabled");
        closed();
    }
    void pickStepFile(std::function<void(std::optional<QString>)> picked) override
    {
        log.push_back("pick");
        picked(pick);
    }
    void askPrivacy(std::function<void(std::optional<StepPrivacyChoice>)> answered) override
    {
        log.push_back("privacy");
        answered(privacy);
    }
    void openWait(std::shared_ptr<StepWaitModel> model, std::function<void()> closed) override
    {
        log.push_back("wait");
        wait = model;
        // Closes itself once done, as the dialog does after its frame.
        model->onChange = [this, model, closed] {
            // onChange fires for the phase and the seconds too, so done() is checked; waitClosed
            // keeps `closed` to one run for each opened wait.
            if (model->done() && !waitClosed) {
                waitClosed = true;
                log.push_back("wait closed");
                closed();
            }
        };
        // Cleared for each opening, since a retry or a chosen body brings the wait dialog up again
        // on the same screen. onWait comes last, when the model is already wired to close.
        waitClosed = false;
        if (onWait)
            onWait(*model);
    }
    void showError(const StepImportException& e, std::function<void(bool)> answered) override
    {
        log.push_back("error " + e.code.toStdString());
        // Says "retry" for the first `retries` errors and "close" from then on: with 1, the first
        // answer is true and the second false.
        answered(retries-- > 0);
    }
    void chooseBody(const StepAnalysis& a, std::function<void(std::optional<StepBody>)> chosen) override
    {
        log.push_back("chooser " + std::to_string(a.bodies.size()));
        std::optional<StepBody> body;
        // `choose` is a position counted from 1, and 0 closes the chooser without a body. It is
        // reset after use, so a second assembly answer ends the flow instead of looping forever.
        if (choose > 0)
            body = a.bodies.at(static_cast<size_t>(choose - 1));
        choose = 0;
        chosen(body);
    }
    void showSummary(const StepAnalysis&, std::function<void(std::optional<bool>)> answered) override
    {
        log.push_back("summary");
        answered(accept);
    }
    void showReject(const StepAnalysis&, std::function<void()> closed) override
    {
        log.push_back("reject");
        closed();
    }

    bool isAlive = true;
    std::optional<QString> pick;
    // Accepts without ticking the box by default, so tests that don't care about consent still see
    // "privacy" in their log.
    std::optional<StepPrivacyChoice> privacy = StepPrivacyChoice{true, false};
    int retries = 0;
    int choose = 0;
    std::optional<bool> accept = true;
    std::function<void(StepWaitModel&)> onWait;
    std::shared_ptr<StepWaitModel> wait;
    bool waitClosed = false;
    std::vector<std::string> log;
};

class StepImportFlowTest : public ::testing::Test {
protected:
    StepImportFlowTest()
    {
        // Reads the member at call time, as the client's own token source does in run(); resetting
        // `token` in a test therefore signs both out.
        http.setSessionTokenProvider([this] { return token; });
        path = dir.filePath(QStringLiteral("shaft.stp"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The content only has to exist, because the server's answer is scripted and does not
        // depend on it.
        f.write("ISO-10303-21;");
    }

    // Starts a flow and returns once its `ended` callback has run, so the assertions that follow
    // see the final state. Without a file the flow goes through the picker. Results from an
    // earlier run are kept, and tests clear `log` or `imported` themselves when they need to.
    void run(std::optional<QString> file, bool enabled = true)
    {
        ended = false;
        StepImportFlow::start({screen, clock, &prefs, enabled,
                               [this](const QString& a) { crumbs.push_back(a.toStdString()); },
                               [this] {
                                   return std::make_unique<StepUploadClient>(StepUploadClient::Sources{
                                       http, [this] { return token; }, [] { return Json::object(); }});
                               },
                               [this](Json document, QString name) {
                                   imported = std::move(document);
                                   importedName = name;
                               },
                               [this] { ended = true; }},
                              file);
        EXPECT_TRUE(waitUntil([this] { return ended; }));
    }

    // The count goes on across server.reset(): three uploads with a reset before each are expected
    // to give 3.
    int uploads() const { return server.connections; }

    // A turned verdict with a one-line lathe profile, enough to reach the summary dialog. It has
    // no "name", so a name found in the imported document was put there by the flow.
    static constexpr char kTurned[] = R"({"verdetto":{"esito":"tornito"},"documento":{"format":
        "dorvilex_cadcam_lathe","version":1,"entities":[{"type":"line","pts":[{"x":0,"z":0},{"x":0,"z":15}]}]}})";
    core::ManualScheduler clock;
    core::HttpClient http{clock};
    std::optional<QString> token = QStringLiteral("tok");
    QTemporaryDir dir;
    QString path;
    core::PreferencesStore prefs{dir.filePath(QStringLiteral("prefs.json")), clock};
    testing::StandIn server;
    ScriptedScreen screen;
    std::vector<std::string> crumbs;
    std::optional<Json> imported;
    QString importedName;
    bool ended = false;
};

// The file is given and valid, so the switch alone stops the flow: not even a breadcrumb is left.
TEST_F(StepImportFlowTest, SwitchedOffShowsOnlyTheNotice)
{
    run(path, false);
    EXPECT_EQ(screen.log, (std::vector<std::string>{"disabled"}));
    EXPECT_EQ(uploads(), 0);
    EXPECT_TRUE(crumbs.empty());
}

TEST_F(StepImportFlowTest, ConsentIsAskedUntilKeptAndARefusalSendsNothing)
{
    // Refused with the box ticked: the box must count only together with acceptance, or a refusal
    // would silence the question for good. The preference therefore has to stay unset, not merely
    // false.
    screen.privacy = StepPrivacyChoice{false, true};
    screen.pick = path;
    run(std::nullopt);
    EXPECT_EQ(screen.log, (std::vector<std::string>{"pick", "privacy"}));
    EXPECT_EQ(crumbs, (std::vector<std::string>{"step.import"})) << "recorded even when refused";
    EXPECT_EQ(uploads(), 0);
    EXPECT_FALSE(prefs.getBool(QString::fromLatin1(StepImportFlow::kPrivacyKey)).has_value());

    // Accepted without the box: asked again next time; with it: never again.
    server.reset(200, kTurned);
    screen.privacy = StepPrivacyChoice{true, false};
    screen.log.clear();
    run(path);
    EXPECT_EQ(screen.log.front(), "privacy");
    screen.privacy = StepPrivacyChoice{true, true};
    screen.log.clear();
    server.reset(200, kTurned);
    run(path);
    EXPECT_EQ(screen.log.front(), "privacy");
    EXPECT_EQ(prefs.getBool(QString::fromLatin1(StepImportFlow::kPrivacyKey)), true);
    screen.log.clear();
    server.reset(200, kTurned);
    run(path);
    // With the consent stored, the given file leads directly to the upload, so the wait dialog is
    // the first one seen.
    EXPECT_EQ(screen.log.front(), "wait");
    EXPECT_EQ(uploads(), 3);
}

TEST_F(StepImportFlowTest, AcceptedSummaryHandsTheNamedCopyOfTheDocumentToThePage)
{
    server.reset(200, kTurned);
    run(path);
    EXPECT_EQ(screen.log, (std::vector<std::string>{"privacy", "wait", "wait closed", "summary"}));
    ASSERT_TRUE(imported.has_value());
    EXPECT_EQ((*imported)["name"], "shaft.stp");
    EXPECT_EQ((*imported)["format"], "dorvilex_cadcam_lathe");
    EXPECT_EQ(importedName, QStringLiteral("shaft.stp"));

    // Cancelled summary, and a turned part without a profile: nothing imported.
    imported.reset();
    // The upload still takes place; declining the summary only keeps the document from the page.
    screen.accept = false;
    server.reset(200, kTurned);
    run(path);
    EXPECT_FALSE(imported.has_value());
    screen.log.clear();
    // The verdict says turned, but the entity list is empty, so there is no profile to open and
    // the reject dialog replaces the summary.
    server.reset(
        200,
        R"({"verdetto":{"esito":"tornito"},"documento":{"format":"dorvilex_cadcam_lathe","entities":[]}})");
    run(path);
    EXPECT_EQ(screen.log.back(), "reject");
}

TEST_F(StepImportFlowTest, BusyErrorsOfferARetryOfTheSameUploadAndOthersOnlyClose)
{
    server.reset(409, R"({"message":"in corso"})");
    // One retry is granted, so the same 409 is seen twice and leaves two "step.failed"
    // breadcrumbs, one for each attempt.
    screen.retries = 1;
    run(path);
    // The retry went out, and its answer (the same 409) ended with a close.
    EXPECT_EQ(uploads(), 2);
    EXPECT_EQ(std::count(screen.log.begin(), screen.log.end(), "error busy_user"), 2);
    EXPECT_EQ(std::count(crumbs.begin(), crumbs.end(), "step.failed"), 2);

    // A failure at once still opens and closes the wait dialog; no retry for it.
    token.reset();
    screen.log.clear();
    // The screen would answer "retry" five times; a single error in the log shows that the flow
    // ignores that answer for an error that is not a busy one.
    screen.retries = 5;
    run(path);
    EXPECT_EQ(screen.log,
              (std::vector<std::string>{"privacy", "wait", "wait closed", "error not_authenticated"}));
    // Still the two uploads from before: without a token the client fails before it opens a
    // connection.
    EXPECT_EQ(uploads(), 2);
}

TEST_F(StepImportFlowTest, AssemblyChooserReuploadsNamingTheChosenBody)
{
    const char* assembly
        = R"({"verdetto":{"esito":"assieme"},"corpi":[{"nome":"A","indice":1},{"nome":"B","indice":2}]})";
    server.reset(200, assembly);
    // Picks the second body, B with index 2, once. The chooser after the re-upload finds 0 and
    // closes, which ends the run.
    screen.choose = 2;
    // The second answer is again an assembly; the chooser comes back and is closed.
    run(path);
    EXPECT_EQ(std::count(screen.log.begin(), screen.log.end(), "chooser 2"), 2);
    EXPECT_EQ(uploads(), 2);
    // The blank line ends the part's headers and the value follows, so this matches the form field
    // itself and not some other 2 in the request.
    EXPECT_TRUE(server.received.contains("name=\"body\"\r\n\r\n2\r\n")) << "the re-upload names body 2";
}

TEST_F(StepImportFlowTest, WaitShowsTheAppliedLimitAndItsCancelEndsTheImportSilently)
{
    // The server takes the request but leaves the call open, so the import can end only through
    // the cancel button.
    server.mode = testing::StandIn::Mode::silent;
    server.reset(200, "{}");
    screen.onWait = [this](StepWaitModel& model) {
        EXPECT_EQ(model.elapsedText().key, QStringLiteral("lathe.step_waitElapsed"));
        EXPECT_EQ(model.elapsedText().args.at(1).first, QStringLiteral("max"));
        EXPECT_EQ(model.elapsedText().args.at(1).second.text(), QStringLiteral("90"));
        EXPECT_EQ(StepWaitModel::maxSeconds() * 1000, StepUploadClient::kTimeLimit.count());
        // Three seconds of waiting, then the user cancels.
        QTimer::singleShot(0, [this, &model] {
            EXPECT_TRUE(waitUntil([this] { return server.answered; }));
            // The clock moves only when told to, so three seconds pass at once and the count must
            // be exactly 3. By now the request has been sent in full, hence the analysis phase.
            clock.advance(std::chrono::milliseconds(3'000));
            EXPECT_EQ(model.seconds(), 3);
            EXPECT_EQ(model.phaseText().key, QStringLiteral("lathe.step_waitAnalyzing"));
            model.cancel();
        });
    };
    run(path);
    // The client reports "cancelled" like any other failure, yet no error dialog may follow and no
    // "step.failed" may be recorded.
    EXPECT_EQ(screen.log, (std::vector<std::string>{"privacy", "wait", "wait closed"}));
    EXPECT_EQ(std::count(crumbs.begin(), crumbs.end(), "step.failed"), 0);
    // Cancelling must also drop the connection and not just ignore a late answer.
    EXPECT_TRUE(waitUntil([this] { return server.closedByClient; }));
}

TEST(StepErrorText, EachCodeHasItsTextAndTheServersWordsComeFirstOnce)
{
    StepImportException big;
    big.code = QStringLiteral("too_large");
    // One byte over the limit. In MiB, 31,457,281 / 1,048,576 is about 30.000001, so the size and
    // the limit both read "30".
    big.details = Json{{"bytes", 31'457'281}, {"maxBytes", 31'457'280}};
    const StepErrorText t = stepErrorText(big);
    EXPECT_EQ(t.text.key, QStringLiteral("lathe.step_errTooLargeLocal"));
    EXPECT_EQ(t.text.args.at(0).second.text(), QStringLiteral("30"));
    EXPECT_EQ(t.text.args.at(1).second.text(), QStringLiteral("30"));

    // The same code can lead to different texts: too_large with status 413 came from the server
    // and has no local figures to show. Codes without a text of their own, such as http_404 and
    // exception, share the generic one.
    const std::tuple<const char*, std::optional<int>, const char*> codes[] = {
        {"busy_server", 429, "lathe.step_errBusy"},           {"too_large", 413, "lathe.step_errTooLarge"},
        {"timeout", std::nullopt, "lathe.step_errTimeout"},   {"http_404", 404, "lathe.step_errGeneric"},
        {"exception", std::nullopt, "lathe.step_errGeneric"},
    };
    for (const auto& [code, status, key] : codes) {
        StepImportException e;
        e.code = QString::fromLatin1(code);
        e.httpStatus = status;
        EXPECT_EQ(stepErrorText(e).text.key, QString::fromLatin1(key)) << code;
    }
    StepImportException generic;
    generic.code = QStringLiteral("server_disco");
    generic.httpStatus = 500;
    // The generic text names the HTTP status, not the code, as its first argument.
    EXPECT_EQ(stepErrorText(generic).text.args.at(0).second.text(), QStringLiteral("500"));

    // Translates a single key and echoes the others, so a wrong key would show up in the message.
    const auto tr = [](const QString& key, const core::TrArgs&) {
        return key == "lathe.step_errBusy" ? QStringLiteral("Occupato") : key;
    };
    StepImportException busy;
    busy.code = QStringLiteral("busy_user");
    // Equal to the translated text once trimmed, so it appears once; the different message below
    // is trimmed and placed on a line above it.
    busy.message = QStringLiteral("  Occupato ");
    EXPECT_EQ(stepUserMessage(busy, tr), QStringLiteral("Occupato"));
    busy.message = QStringLiteral(" Un'analisi è in corso ");
    EXPECT_EQ(stepUserMessage(busy, tr), QStringLiteral("Un'analisi è in corso\nOccupato"));
}

}  // namespace
}  // namespace dorvilex::cad
