// Renders the support page in a language and theme to PNG files, for a look by eye:
//   support_screenshots <out-dir> <lang> <light|dark>
// Against a local backend of its own: a signed-in user sends a request with a
// picture, the team answers, and the page shows the form, the conversations
// and the opened conversation.
#include "app/support/screens/SupportConversationsScreen.h"
#include "app/support/screens/SupportRequestForm.h"
#include "app/support/screens/SupportTicketCardView.h"

#include "app/core/backend/HttpClient.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/language_picker/LanguagePicker.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/theme/ThemeProvider.h"
#include "tools/local_backend/LocalBackend.h"
#include "tools/local_backend/SupportEndpoints.h"
#include "tools/shots/ShotBackend.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

using namespace dorvilex;

// Plays one support request from end to end and shoots the page at each stage. It starts the
// backend, registers a user over HTTP, then builds the service, the store and the form on that one
// client. After the form has sent the request, the store knows its ticket number, and that number
// leads to the staff reply and to the conversation card. Answers arrive asynchronously, so waits
// with a time limit stand between the steps. It returns 3 if the backend does not start and 4 if
// no ticket is known after sending.
int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    const bool dark = app.args.dark();
    // Chooses the sample names and messages only: Arabic for ar, Italian for any other language,
    // so a run with de still shows Giulia Conti.
    const bool ar = app.args.lang == QLatin1String("ar");
    tools::ShotHome home(app.args, {.storeChoices = true});
    core::PreferencesStore& prefs = home.prefs();
    prefs.setString("app_theme_mode", dark ? "dark" : "light");
    core::LocalizationProvider& l10n = home.l10n();
    auto direction = core::followLayoutDirection(l10n);

    const std::unique_ptr<tools::LocalBackend> backend
        = tools::startShotBackend(home.path() + "/backend", true);
    if (!backend)
        return 3;
    core::HttpClient& http = core::backendHttp();
    core::HttpRequest reg;
    reg.method = "POST";
    reg.url = QStringLiteral("/api/v1/auth/register");
    reg.jsonBody = core::HttpRequest::Json{{"first_name", ar ? "ليلى" : "Giulia"},
                                           {"last_name", ar ? "حداد" : "Conti"},
                                           {"email", "giulia@example.org"},
                                           {"password", "tornio-cnc-2026"},
                                           {"password_confirmation", "tornio-cnc-2026"},
                                           {"customer_type", "private"}};
    // Serves as result and as finish flag: it stays empty until the answer has come. A data object
    // without a token gives an empty string, which also ends the wait.
    std::optional<QString> token;
    http.send(reg, [&](const core::HttpResponse& r) {
        token = QString::fromStdString(
            nlohmann::json::parse(r.body.toStdString(), nullptr, false)["data"].value("token",
                                                                                      std::string()));
    });
    tools::waitFor([&] { return token.has_value(); }, 30000);
    // Reads the local by reference whenever the client asks, so token has to outlive the requests.
    http.setSessionTokenProvider([&] { return token; });

    support::SupportTicketService service(http);
    // The ports call the service by reference; declared after it, the store is destroyed first.
    support::SupportTicketStore store(support::SupportTicketStore::Ports{
        &prefs,
        [&](const auto& tickets, const auto& seen, auto done) {
            service.fetchUnread(tickets, seen, std::move(done));
        },
        [&](const QString& n, std::int64_t id, const QString& e) { service.markSeen(n, e, id, {}); },
        nullptr});
    const QString picture = home.filePath("truciolo_lungo.png");
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(0xFF607D8B));
    image.save(picture, "PNG");
    support::SupportEnvironment env;
    env.store = &store;
    env.clock = &core::defaultScheduler();
    env.http = &http;
    env.prefs = &prefs;
    // The same person as registered above; email and names are written out in both places and have
    // to be changed together.
    env.currentUser = [ar] {
        return std::optional<support::SupportUser>(
            support::SupportUser{"giulia@example.org", ar ? QStringLiteral("ليلى") : QStringLiteral("Giulia"),
                                 ar ? QStringLiteral("حداد") : QStringLiteral("Conti"), false});
    };
    // Answers with the prepared picture at once, so no file dialog opens and stops the run.
    env.pickFile = [&](QWidget*, bool) { return picture; };

    tools::ShotRoot shotRoot(prefs, l10n, dark);
    QWidget& root = shotRoot.widget();
    ui::Navigator* nav = &shotRoot.nav();
    root.resize(900, 1000);
    root.show();
    const QString prefix = app.args.prefix();
    const tools::Shooter shot(root, prefix, 400);

    auto* form = new support::SupportRequestForm(env);
    nav->push(form, "support");
    // The first load has to be over, or the pictures could catch the conversation list still
    // loading.
    tools::waitFor([&] { return form->conversations()->model().loadedOnce(); }, 20000);
    support::SupportRequestFields f = form->fields();
    f.message = ar ? QStringLiteral("المغزل يهتز فوق 3000 دورة في الدقيقة عند الخراطة الخارجية.")
                   : QStringLiteral("Il mandrino vibra oltre 3000 giri/min in tornitura esterna.");
    form->setFields(f);
    form->submit();  // no reason yet: the warning
    shot("form_empty_reason");
    // f still holds the message from the first attempt, so only the reason is added before the
    // fields are set again.
    f.reason = QStringLiteral("problems");
    form->setFields(f);
    form->addAttachment(picture);
    shot("form");
    form->submit();
    tools::waitFor([&] { return !form->isSending(); }, 20000);
    // Sending ends first and the dialog is awaited separately, found by its object name.
    tools::waitFor([&] { return form->findChild<QMessageBox*>("supportSuccessDialog") != nullptr; }, 5000);
    // The box is grabbed by itself instead of through shot, then accepted so that it does not stay
    // open over the later pictures. Without a box this picture is left out and the run goes on.
    if (auto* box = form->findChild<QMessageBox*>("supportSuccessDialog")) {
        tools::settle(300);
        box->grab().save(prefix + "success_dialog.png");
        box->accept();
    }
    // The form and this code share the store, so the sent request shows up here; the [0] below
    // needs at least one entry.
    if (store.knownTickets().empty())
        return 4;
    const QString number = store.knownTickets()[0].ticketNumber;
    // Goes directly to the backend object, not through the client, so the page learns of the reply
    // only by the reload below.
    backend->support().postStaffReply(
        number, ar ? QStringLiteral("شكرًا. تحقّق من ربط الظرف وطول البروز.")
                   : QStringLiteral("Grazie. Controlli il serraggio della pinza e la sporgenza del pezzo."));
    auto& conversations = *form->conversations();
    conversations.reload();
    // The card can be null until the list is back, hence the check before its count is read. One
    // staff reply makes one unread message, so a count of 1 shows that the reply has arrived.
    tools::waitFor(
        [&] { return conversations.card(number) && conversations.card(number)->card().unreadCount == 1; },
        20000);
    shot("conversations");
    conversations.card(number)->card().onToggleExpanded();
    // Fills in the reply field for the picture; the reply is not sent.
    conversations.card(number)->setReplyText(ar ? QStringLiteral("شكرًا")
                                                : QStringLiteral("Grazie, provo subito"));
    shot("conversation");
    form->setExpanded(true);
    shot("conversation_and_form");
    std::printf("support screenshots: %s\n", qPrintable(prefix));
    return 0;
}
