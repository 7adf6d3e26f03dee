// importStepFile over a real window: the wait dialog, then the summary the
// user accepts, and the page gets the named copy of the profile; a busy
// service's retry through the real error dialog.

#include "app/cad/step_screens/StepImportDialogs.h"

#include "app/cad/step/tests/StepStandIn.h"
#include "app/cad/step_screens/StepFlowDialogs.h"
#include "app/cad/step_screens/StepResultDialogs.h"
#include "app/cad/step_screens/StepWaitDialog.h"
#include "app/core/base/PreferencesStore.h"
#include "tests/support/SourcePaths.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace dorvilex::cad {
namespace {

using Json = nlohmann::ordered_json;
using dorvilex::testing::waitUntil;

// Waits for a visible modal dialog of the given type. Another dialog in front casts to null and
// the wait goes on, so the wait dialog is passed over until its successor appears. After a timeout
// the result is whatever the last poll found, possibly null, hence the check after each call.
template <typename Dialog>
Dialog* shown()
{
    Dialog* found = nullptr;
    waitUntil([&] {
        found = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        return found && found->isVisible();
    });
    return found;
}

TEST(StepImportDialogs, AnImportGoesFromTheWaitToTheAcceptedSummaryAndABusyOneRetries)
{
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("albero.step"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ISO-10303-21;");
    f.close();
    core::HttpClient http(core::defaultScheduler());
    http.setSessionTokenProvider([] { return std::optional<QString>(QStringLiteral("tok")); });
    core::PreferencesStore prefs(dir.filePath(QStringLiteral("p.json")), core::defaultScheduler());
    // With the consent already stored, no privacy dialog comes before the upload.
    prefs.setBool(QString::fromLatin1(StepImportFlow::kPrivacyKey), true);
    testing::StandIn server;
    server.reset(200, R"({"verdetto":{"esito":"tornito"},"file":"albero.step","ingombro":{"diametroMax":30},
        "documento":{"format":"dorvilex_cadcam_lathe","version":1,"entities":[{"type":"line"}]}})");
    QWidget host;
    host.show();
    std::optional<Json> imported;
    QString name;
    // Makes a new set for each import, because importStepFile takes it by value. The client
    // factory refers to `http`, which must therefore outlive both imports.
    const auto services = [&] {
        return StepImportServices{core::defaultScheduler(), &prefs, true, nullptr, [&] {
                                      return std::make_unique<StepUploadClient>(StepUploadClient::Sources{
                                          http, [] { return std::optional<QString>(QStringLiteral("tok")); },
                                          [] {
                                              return Json{{"platform", "windows"}};
                                          }});
                                  }};
    };
    importStepFile(
        &host, services(), [&](Json doc, QString n) { imported = std::move(doc), name = n; }, path);
    auto* summary = shown<StepImportSummaryDialog>();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->lines().at(0), QStringLiteral("albero.step"));
    QTest::mouseClick(summary->openButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return imported.has_value(); }));
    // The reply's document has no name, so the flow must have put the file's name into it, besides
    // passing it as the second argument.
    EXPECT_EQ((*imported)["name"], "albero.step");
    EXPECT_EQ(name, QStringLiteral("albero.step"));

    server.reset(429, R"({"message":"coda"})");
    // Taken before the second import: the refused upload and its retry open one connection each,
    // which makes before + 2.
    const int before = server.connections;
    // Cleared so that the last check speaks for the second import and not for the document left by
    // the first.
    imported.reset();
    importStepFile(
        &host, services(), [&](Json doc, QString) { imported = std::move(doc); }, path);
    auto* busy = shown<StepErrorDialog>();
    ASSERT_NE(busy, nullptr);
    ASSERT_NE(busy->retryButton(), nullptr);
    // The new reply must be in place before the click, as the retry may connect straight away and
    // would otherwise get 429 again.
    server.reset(200, R"({"verdetto":{"esito":"nonTornito","motivi":[{"codice":"noAxis"}]}})");
    QTest::mouseClick(busy->retryButton(), Qt::LeftButton);
    auto* reject = shown<StepRejectDialog>();
    ASSERT_NE(reject, nullptr);
    EXPECT_EQ(server.connections, before + 2) << "the retry uploaded the file again";
    // Closing the refusal lets the flow end while the host and the server still exist; no document
    // may have been delivered by then.
    reject->accept();
    EXPECT_FALSE(imported.has_value());
}

}  // namespace
}  // namespace dorvilex::cad
