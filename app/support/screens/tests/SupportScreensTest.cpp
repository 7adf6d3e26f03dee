// The support page end to end against the local backend: a signed-in user
// sends a request with a picture, the team answers, the badge counts the
// reply within a poll and opening the conversation clears it; another user
// never sees the ticket. Then the card's own rules.

#include "app/support/screens/SupportConversationsScreen.h"
#include "app/support/screens/SupportRequestForm.h"
#include "app/support/screens/SupportTicketCardView.h"
#include "app/support/screens/SupportUnreadBadge.h"
#include "app/support/tickets/SupportRequest.h"

#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/base/PreferencesStore.h"
#include "app/support/screens/SupportEnvironment.h"
#include "app/support/screens/SupportPlatform.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/SmallViews.h"
#include "tests/support/InkColumns.h"
#include "tests/support/InkContrast.h"
#include "tests/support/LocalBackendUsers.h"
#include "tests/support/SourcePaths.h"
#include "tools/local_backend/LocalBackend.h"
#include "tools/local_backend/SupportEndpoints.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace dorvilex::support {
namespace {

using testing::ScopedEnv;
using testing::sendAndWait;
using testing::waitUntil;

class SupportScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = std::make_unique<tools::LocalBackend>(
            dorvilex::testing::localBackendOptions(data.filePath("backend")));
        ASSERT_TRUE(backend->start());
        base.emplace("DORVILEX_BACKEND_URL", backend->baseUrl().toUtf8());
        http.setSessionTokenProvider([this] { return token; });
        env.store = &store;
        env.clock = &clock;
        env.http = &http;
        env.prefs = &prefs;
        env.currentUser = [this] { return user; };
        env.pickFile = [this](QWidget*, bool) { return picture; };
        env.openFile = [this](const QString& path) { opened = path; };
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(picture, "PNG"));
    }

    QString registerUser(const char* email) { return dorvilex::testing::registerLocalUser(http, email); }
    // The request form filling a side panel of `size`, shown.
    SupportRequestForm* formInPanel(QWidget& panel, QSize size)
    {
        panel.resize(size);
        auto* column = new QVBoxLayout(&panel);
        column->setContentsMargins(0, 0, 0, 0);
        auto* form = new SupportRequestForm(env);
        column->addWidget(form);
        panel.show();
        return form;
    }
    // Sends a problem report saying `message`; the number of its ticket, none
    // when it never arrives.
    std::optional<QString> sendProblem(SupportRequestForm* form, const QString& message)
    {
        SupportRequestFields f = form->fields();
        f.reason = QStringLiteral("problems");
        f.message = message;
        form->setFields(f);
        form->submit();
        if (!waitUntil([&] { return !form->isSending() && !store.knownTickets().empty(); }))
            return std::nullopt;
        return store.knownTickets()[0].ticketNumber;
    }

    QTemporaryDir data;
    QString picture = data.filePath("truciolo.png");
    std::unique_ptr<tools::LocalBackend> backend;
    std::optional<ScopedEnv> base;
    core::ManualScheduler clock;
    core::QtScheduler netClock;
    core::HttpClient http{netClock};
    core::PreferencesStore prefs{data.filePath("prefs.json"), clock};
    std::optional<QString> token;
    std::optional<SupportUser> user;
    SupportTicketService service{http};
    SupportTicketStore store{SupportTicketStore::Ports{
        &prefs,
        [this](const auto& tickets, const auto& seen, auto done) {
            service.fetchUnread(tickets, seen, std::move(done));
        },
        [this](const QString& n, std::int64_t id, const QString& e) { service.markSeen(n, e, id, {}); },
        nullptr}};
    SupportEnvironment env;
    QString opened;
};

TEST_F(SupportScreens, ARequestWithAPictureIsAnsweredCountedAndReadOnlyByItsSender)
{
    token = registerUser("anna@example.org");
    user = SupportUser{"anna@example.org", "Anna", "Verdi", false};
    int offered = 0;
    env.offerNotifications = [&](std::function<bool()> stillShown) {
        ++offered;
        EXPECT_TRUE(stillShown());
    };
    auto* form = new SupportRequestForm(env);
    form->resize(700, 900);
    form->show();
    EXPECT_EQ(offered, 1) << "notifications bring the replies: offered once the page shows";
    ASSERT_TRUE(waitUntil([&] { return form->conversations()->model().loadedOnce(); }));
    EXPECT_TRUE(form->isFormVisible()) << "no conversation yet: the whole form";
    EXPECT_EQ(form->fields().email, "anna@example.org") << "from the account";
    EXPECT_TRUE(form->findChild<QLabel*>("supportEmailFromAccount"));

    SupportRequestFields f = form->fields();
    f.message = QStringLiteral("Il mandrino vibra oltre 3000 giri");
    form->setFields(f);
    form->submit();
    EXPECT_FALSE(form->isSending()) << "no reason chosen: nothing sent";
    f.reason = QStringLiteral("problems");
    form->setFields(f);
    form->findChild<QPushButton*>("support_add_attachment")->click();
    ASSERT_EQ(form->fields().attachments.size(), 1);
    form->submit();
    EXPECT_TRUE(form->isSending());
    ASSERT_TRUE(waitUntil([&] { return !form->isSending(); }));
    ASSERT_TRUE(waitUntil([&] { return form->findChild<QMessageBox*>("supportSuccessDialog") != nullptr; }));
    {
        // Readable: its text stands out from its own background (it was white on light grey).
        QMessageBox* box = form->findChild<QMessageBox*>("supportSuccessDialog");
        box->ensurePolished();
        QLabel* text = nullptr;
        for (QLabel* l : box->findChildren<QLabel*>())
            if (l->text() == box->text())
                text = l;
        ASSERT_TRUE(text);
        text->ensurePolished();
        const QImage shot = box->grab().toImage();
        const auto luminance = [](QColor c) {
            const auto channel
                = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double fg = luminance(text->palette().color(QPalette::WindowText));
        const double bg = luminance(shot.pixelColor(2, 2));
        EXPECT_GT((std::max(fg, bg) + 0.05) / (std::min(fg, bg) + 0.05), 4.5)
            << "WCAG contrast of the confirmation";
    }
    ASSERT_EQ(store.knownTickets().size(), 1u);
    const QString number = store.knownTickets()[0].ticketNumber;
    EXPECT_EQ(*prefs.getString(SupportRequestForm::kNameKey), "Anna");

    SupportConversationsScreen& conversations = *form->conversations();
    ASSERT_TRUE(waitUntil([&] { return conversations.card(number) != nullptr; })) << "the list reloaded once";
    EXPECT_FALSE(form->isFormVisible()) << "one conversation: the form folds into its button";
    EXPECT_TRUE(form->findChild<QPushButton*>("support_new_request"));

    // The team answers; the next poll counts it and the badge shows it.
    ASSERT_TRUE(backend->support().postStaffReply(number, "<b>Serri</b> la pinza"));
    QWidget icon;
    icon.resize(40, 40);
    SupportUnreadBadge badge(store, &icon, [] { return QRectF(8, 8, 24, 24); });
    icon.show();
    store.startPolling(clock);
    clock.advance(SupportTicketStore::kPollPeriod);
    ASSERT_TRUE(waitUntil([&] { return store.unreadTotal() == 1; }));
    EXPECT_EQ(badge.text(), "1");
    // The badge shows a reply the list has not got: the list loads it by itself.
    ASSERT_TRUE(waitUntil([&] { return conversations.model().tickets().at(number).messages.size() == 2; }))
        << "the list follows the badge";
    SupportTicketCardView* card = conversations.card(number);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->card().unreadCount, 1);
    card->card().onToggleExpanded();
    EXPECT_EQ(store.unreadTotal(), 0);
    EXPECT_EQ(badge.text(), "");
    card = conversations.card(number);
    // The staff text shows as it was written, tags and all.
    bool literal = false;
    for (QLabel* label : card->findChildren<QLabel*>("supportMessageText"))
        literal
            = literal || (label->text() == "<b>Serri</b> la pinza" && label->textFormat() == Qt::PlainText);
    EXPECT_TRUE(literal);
    // A reply's picture meets the request's limit: 5 MiB goes, a byte more is refused.
    {
        const auto sized = [&](const char* name, qint64 bytes) {
            const QString path = data.filePath(QString::fromLatin1(name));
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(bytes));
            return path;
        };
        const QString kept = picture;
        const auto attach = [&] {
            card->findChild<QAbstractButton*>(QStringLiteral("support_reply_attach_") + number)->click();
            card = conversations.card(number);
            return card->pendingFiles().size();
        };
        new ui::RootOverlay(form, clock);  // where the refusal's toast shows
        picture = sized("troppo.png", 5 * 1024 * 1024 + 1);
        EXPECT_EQ(attach(), 0) << "over 5 MiB: refused";
        ASSERT_TRUE(ui::TopToastEntry::current());
        EXPECT_EQ(ui::TopToastEntry::current()->message(), "support.pictureTooLarge");
        picture = sized("giusto.png", 5 * 1024 * 1024);
        EXPECT_EQ(attach(), 1) << "exactly 5 MiB: taken";
        picture = kept;
    }
    // The picture opens from a private copy.
    const auto& first = conversations.model().tickets().at(number).messages[0];
    ASSERT_EQ(first.attachments.size(), 1u);
    card->findChild<QPushButton*>(QStringLiteral("support_attachment_%1").arg(first.attachments[0].id))
        ->click();
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_TRUE(opened.endsWith("/truciolo.png"));
    EXPECT_FALSE(QImage(opened).isNull());
    store.stopPolling();
    delete form;

    // Another account that knows the number and the address sees nothing.
    token = registerUser("bruno@example.org");
    user = SupportUser{"bruno@example.org", "Bruno", "Neri", false};
    store.rememberTicket(number, "anna@example.org");
    SupportConversationsScreen other(env, {});
    ASSERT_TRUE(waitUntil([&] { return other.model().loadedOnce(); }));
    EXPECT_TRUE(other.model().tickets().empty());
    EXPECT_FALSE(store.knows(number)) << "a ticket the backend does not grant is forgotten";
}

// The send button's white words read against its orange (they stood at
// 2.2:1 on the lighter orange).
TEST_F(SupportScreens, TheSendButtonsWordsReadOnItsGround)
{
    auto* form = new SupportRequestForm(env);
    form->resize(700, 900);
    form->show();
    auto* send = form->findChild<QPushButton*>(QStringLiteral("support_send"));
    ASSERT_NE(send, nullptr);
    ASSERT_TRUE(waitUntil([&] { return send->isVisible() && send->width() > 40; }));
    const QImage shot = send->grab().toImage();
    const auto luminance = [](QColor c) {
        const auto channel
            = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    // The ground beside the words, inside the rounded corners.
    const double ground = luminance(shot.pixelColor(shot.width() / 10, shot.height() / 2));
    EXPECT_GE((1.0 + 0.05) / (ground + 0.05), 4.5)
        << "white on " << qPrintable(shot.pixelColor(shot.width() / 10, shot.height() / 2).name());
    delete form;
}

TEST_F(SupportScreens, TheListTurnsStaleAfterThreeMinutesAndReloadsOnReturnAfterAMinute)
{
    std::optional<NewTicketOutcome> sent;
    SupportRequestSender(http).send(
        {"Carla", "Neri", "carla@example.org", "other", "Una domanda sul G76", {}}, Json::object(),
        [&](NewTicketOutcome o) { sent = o; });
    ASSERT_TRUE(waitUntil([&] { return sent.has_value(); }));
    ASSERT_TRUE(sent->ok);
    store.rememberTicket(sent->ticketNumber, sent->email);
    SupportConversationsScreen screen(env, {});
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.model().loadedOnce() && !screen.model().loading(); }));
    ASSERT_EQ(screen.model().tickets().size(), 1u);

    clock.advance(core::Milliseconds(30'000));
    screen.onAppResumed();
    EXPECT_FALSE(screen.model().loading()) << "30 s after a load: no reload";
    clock.advance(core::Milliseconds(120'000));
    EXPECT_FALSE(screen.stale()) << "five ticks";
    clock.advance(SupportConversationsScreen::kTickPeriod);
    EXPECT_TRUE(screen.stale());
    EXPECT_TRUE(screen.hintVisible());
    EXPECT_TRUE(screen.findChild<QWidget*>("support_stale_hint"));
    auto* pulse = screen.findChild<QPropertyAnimation*>("supportRefreshPulse");
    ASSERT_TRUE(pulse);
    EXPECT_EQ(pulse->state(), QAbstractAnimation::Running);
    clock.advance(SupportConversationsScreen::kHintDuration);
    EXPECT_FALSE(screen.hintVisible());
    EXPECT_TRUE(screen.stale()) << "the refresh stays orange until the next load";
    screen.onAppResumed();
    EXPECT_TRUE(screen.model().loading()) << "more than a minute after the load";
    ASSERT_TRUE(waitUntil([&] { return !screen.model().loading(); }));
    EXPECT_FALSE(screen.stale());
    EXPECT_FALSE(screen.findChild<QPropertyAnimation*>("supportRefreshPulse"));
}

TEST_F(SupportScreens, PicturesUpToFiveMebibytesAndThreeFilesAtMost)
{
    const auto sized = [&](const char* name, qint64 bytes) {
        const QString path = data.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(bytes));
        return path;
    };
    SupportRequestForm form(env);
    form.addAttachment(sized("limite.png", 5 * 1024 * 1024));
    form.addAttachment(sized("oltre.png", 5 * 1024 * 1024 + 1));
    EXPECT_EQ(form.fields().attachments.size(), 1) << "exactly 5 MiB passes, one byte more does not";
    form.addAttachment(picture);
    form.addAttachment(picture);
    EXPECT_EQ(form.fields().attachments.size(), 3);
    EXPECT_FALSE(form.findChild<QPushButton*>("support_add_attachment")) << "three files: no add button";
    form.addAttachment(picture);
    EXPECT_EQ(form.fields().attachments.size(), 3);
    EXPECT_EQ(form.findChild<QLabel*>("supportAttachmentCount")->text(), "3/3");
}

TEST_F(SupportScreens, AShortReplyIsRefusedAndAFailedOneKeepsTextAndFiles)
{
    SupportTicketCard card;
    card.ticket.ticketNumber = "DVX-1";
    card.ticket.subject = "<i>Mandrino</i>";
    card.expanded = true;
    std::function<void(const ReplyResult&)> pending;
    card.onReply = [&](const QString& text, const QStringList& files, SupportTicketCard::ReplyDone done) {
        EXPECT_EQ(text, "Grazie");
        EXPECT_EQ(files.size(), 1);
        pending = std::move(done);
    };
    SupportTicketCardView view(card, {}, {}, clock);
    view.setReplyText("  ciao  ");
    view.submitReply();
    EXPECT_EQ(view.replyError(), "support.convReplyTooShort");
    EXPECT_FALSE(pending);
    view.setReplyText(" Grazie ");
    view.addPendingFile(picture);
    view.submitReply();
    ASSERT_TRUE(pending);
    EXPECT_TRUE(view.sending());
    // Each refusal as what it is: by its code, else with the backend's reason.
    const std::pair<ReplyResult, QString> refusals[] = {
        {{std::nullopt, "too_large", "Request too large"}, "support.errorAttachmentTooLarge"},
        {{std::nullopt, "storage_full", "Spazio esaurito"}, "support.errorGeneric (Spazio esaurito)"},
    };
    for (const auto& [refusal, shown] : refusals) {
        pending(refusal);
        EXPECT_EQ(view.replyError(), shown) << refusal.error.toStdString();
        view.submitReply();
        ASSERT_TRUE(pending);
    }
    pending({std::nullopt, "rate_limit_exceeded", "Too many"});
    EXPECT_EQ(view.replyError(), "support.errorRateLimit");
    EXPECT_EQ(view.pendingFiles().size(), 1);
    EXPECT_EQ(view.findChild<QPlainTextEdit*>("support_reply_field_DVX-1")->toPlainText(), " Grazie ");
    const auto* title = view.findChild<QLabel*>("supportTicketTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
}

TEST_F(SupportScreens, TheFullPageHasItsTitleAndWayBackAndTheFormFollowsTheTheme)
{
    supportEnvironment() = env;
    ui::ThemeProvider theme(prefs);  // outlives the page that follows it
    theme.setThemeMode(ui::ThemeMode::light);
    QWidget root;
    ui::ProviderScope::provide(&root, &theme);
    ui::applyTheme(&root, false);
    root.resize(1000, 700);
    auto* nav = new ui::Navigator(QStringLiteral("app-root-navigator"), &root);
    nav->resize(root.size());
    nav->push(new QWidget, QStringLiteral("/"));
    QWidget* page = supportFullPage();
    nav->push(page, QStringLiteral("support"));
    root.show();
    QApplication::processEvents();

    auto* header = page->findChild<ui::BackHeader*>();
    ASSERT_TRUE(header);
    QStringList texts;
    for (auto* label : header->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("appheader.supporto")) << texts.join('|').toStdString();

    // What is typed stays when the theme turns; the form's ground turns with it.
    auto* form = page->findChild<SupportRequestForm*>();
    ASSERT_TRUE(form);
    const auto ground = [form] { return form->styleSheet(); };
    EXPECT_TRUE(ground().contains(ui::themeColors(false).pageBackground.name())) << ground().toStdString();
    auto* message = form->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(message);
    message->setPlainText(QStringLiteral("Il mandrino vibra a 3000 giri"));
    theme.setThemeMode(ui::ThemeMode::dark);
    ui::applyTheme(&root, true);
    QApplication::processEvents();
    EXPECT_TRUE(ground().contains(ui::themeColors(true).pageBackground.name())) << ground().toStdString();
    message = form->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->toPlainText(), "Il mandrino vibra a 3000 giri");

    header->goBack();
    EXPECT_EQ(nav->depth(), 1);
}

// A due prompt waits while the user writes a request: the keyboard in one of
// the form's fields, not on its buttons, and never once the form is gone
// (the notifications prompt opened over the fields being typed in).
TEST_F(SupportScreens, APromptWaitsWhileARequestIsBeingWritten)
{
    QWidget root;
    root.resize(700, 900);
    auto* form = new SupportRequestForm(env, std::nullopt, &root);
    form->resize(root.size());
    root.show();
    QApplication::processEvents();
    EXPECT_FALSE(SupportRequestForm::anyBeingWritten()) << "shown, nothing typed";
    struct Case {
        const char* field;
        bool writing;
    };
    for (const Case c : {Case{"support_message", true}, Case{"support_send", false},
                         Case{"support_reason", true}, Case{"support_add_attachment", false}}) {
        SCOPED_TRACE(c.field);
        auto* field = form->findChild<QWidget*>(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        EXPECT_EQ(SupportRequestForm::anyBeingWritten(), c.writing);
    }
    form->findChild<QWidget*>(QStringLiteral("support_message"))->setFocus();
    ASSERT_TRUE(SupportRequestForm::anyBeingWritten());
    root.hide();
    EXPECT_FALSE(SupportRequestForm::anyBeingWritten()) << "a hidden form holds nothing";
}

// The picker's own labels read clearly in both themes (they were white on light grey).
TEST_F(SupportScreens, TheFilePickerReadsInBothThemes)
{
    ui::ThemeProvider theme(prefs);
    for (const bool dark : {false, true}) {
        theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
        QWidget root;
        ui::ProviderScope::provide(&root, &theme);
        ui::applyTheme(&root, dark);
        root.resize(900, 700);
        // Opened from the form, whose own sheet colours its labels for its ground.
        auto* form = new SupportRequestForm(env, std::nullopt, &root);
        form->resize(root.size());
        root.show();
        QApplication::processEvents();
        std::vector<std::pair<QString, double>> labels;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QLatin1String("supportFilePicker"))
                return;
            poll.stop();
            dialog->resize(800, 500);
            QApplication::processEvents();
            // As drawn on the dialog: a label's own picture would leave out the ground under it.
            const QImage shot = dialog->grab().toImage();
            for (QLabel* l : dialog->findChildren<QLabel*>())
                if (l->isVisible() && !l->text().isEmpty())
                    labels.emplace_back(l->text(),
                                        dorvilex::testing::inkContrast(
                                            shot.copy(QRect(l->mapTo(dialog, QPoint(0, 0)), l->size())))
                                            .contrast);
            dialog->reject();
        });
        poll.start(20);
        EXPECT_TRUE(pickSupportFile(form, false).isEmpty()) << "cancelled: no file";
        EXPECT_GE(labels.size(), 2u) << (dark ? "dark" : "light");
        for (const auto& [text, contrast] : labels)
            EXPECT_GE(contrast, 4.5) << text.toStdString() << (dark ? " in dark" : " in light");
    }
}

// In a narrow side panel an opened conversation keeps every message inside
// the card: a long reply wraps instead of pushing the card past the panel's
// edge (it stood half cut off in the simulators' support panel).
TEST_F(SupportScreens, ALongReplyWrapsInsideANarrowPanel)
{
    token = registerUser("lucia@example.org");
    user = SupportUser{"lucia@example.org", "Lucia", "Bianchi", false};
    // As wide as the simulators' side panel: the card's own header fits, a
    // long message at its natural width would not.
    QWidget panel;
    auto* form = formInPanel(panel, {420, 800});
    ASSERT_TRUE(waitUntil([&] { return form->conversations()->model().loadedOnce(); }));
    const std::optional<QString> sent = sendProblem(form, QStringLiteral("Il mandrino si ferma a 3000 giri"));
    ASSERT_TRUE(sent);
    const QString number = *sent;
    ASSERT_TRUE(backend->support().postStaffReply(
        number, "Controlla la correzione del mandrino sul pannello: deve stare al cento per cento, poi "
                "richiama S2000 M3 e riavvia il programma dalla riga che si era fermata."));
    SupportConversationsScreen& conversations = *form->conversations();
    conversations.reload();
    ASSERT_TRUE(waitUntil([&] {
        const auto& tickets = conversations.model().tickets();
        const auto it = tickets.find(number);
        return it != tickets.end() && it->second.messages.size() == 2 && conversations.card(number);
    }));
    conversations.card(number)->card().onToggleExpanded();
    QApplication::processEvents();
    SupportTicketCardView* card = conversations.card(number);
    ASSERT_TRUE(card);
    QApplication::processEvents();
    const QList<QLabel*> texts = card->findChildren<QLabel*>("supportMessageText");
    ASSERT_EQ(texts.size(), 2);
    for (QLabel* text : texts) {
        const QRect inPanel(text->mapTo(&panel, QPoint(0, 0)), text->size());
        EXPECT_GE(inPanel.left(), 0) << text->text().toStdString();
        EXPECT_LE(inPanel.right(), panel.width()) << text->text().toStdString();
    }
    // The opened card stays inside the list, which never scrolls sideways.
    auto* scroll = form->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    QApplication::processEvents();
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    const QRect cardInView(card->mapTo(scroll->viewport(), QPoint(0, 0)), card->size());
    EXPECT_LE(cardInView.right(), scroll->viewport()->width());
}

// The columns of a field's typed text: where the dark or light letters
// differ from the field's ground, clear of its frame.
std::pair<int, int> inkColumns(QPlainTextEdit* edit)
{
    const QImage picture = edit->viewport()->grab().toImage();
    const int ground = qGray(picture.pixel(picture.width() / 2, picture.height() - 3));
    return testing::inkColumns(
        picture, [&](int x, int y) { return std::abs(qGray(picture.pixel(x, y)) - ground) > 80; }, 2);
}

// On a right-to-left page the message and a reply typed in Arabic start at
// the right, where the page's lines start, and so does an English subject on
// its card (all stood at the far left).
TEST_F(SupportScreens, ProseTypedOnARightToLeftPageStartsOnItsRight)
{
    token = registerUser("salma@example.org");
    user = SupportUser{"salma@example.org", "Salma", "Haddad", false};
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    QWidget panel;
    auto* form = formInPanel(panel, {600, 900});
    ASSERT_TRUE(waitUntil([&] { return form->conversations()->model().loadedOnce(); }));
    const QString arabic = QString::fromUtf8("المغزل يهتز فوق 3000 دورة");
    const auto startsOnTheRight = [&](QPlainTextEdit* edit, const char* what) {
        ASSERT_TRUE(edit) << what;
        edit->setPlainText(arabic);
        QApplication::processEvents();
        const auto [left, right] = inkColumns(edit);
        ASSERT_LT(left, right) << what << ": no ink";
        const int width = edit->viewport()->width();
        EXPECT_GT(right, width - 20) << what << ": ends at the right";
        EXPECT_GT(left, width / 3) << what << ": not from the left";
    };
    startsOnTheRight(form->findChild<QPlainTextEdit*>(QStringLiteral("support_message")), "the message");

    // A request written in English: its subject on the card's right too.
    const std::optional<QString> sent = sendProblem(form, QStringLiteral("Spindle vibrates above 3000 rpm"));
    ASSERT_TRUE(sent);
    const QString number = *sent;
    SupportConversationsScreen& conversations = *form->conversations();
    conversations.reload();
    ASSERT_TRUE(waitUntil([&] { return conversations.card(number) != nullptr; }));
    {
        QApplication::processEvents();
        auto* title = conversations.card(number)->findChild<QLabel*>(QStringLiteral("supportTicketTitle"));
        ASSERT_TRUE(title);
        ASSERT_GT(title->width(), 300);
        const QImage picture = title->grab().toImage();
        const int ground = qGray(picture.pixel(0, 0));
        const auto [left, right] = testing::inkColumns(
            picture, [&](int x, int y) { return std::abs(qGray(picture.pixel(x, y)) - ground) > 80; });
        ASSERT_LT(left, right) << "the subject: no ink";
        EXPECT_GT(right, picture.width() - 8) << "the subject ends at the right";
        EXPECT_GT(left, picture.width() / 4) << "the subject not from the left";
    }
    conversations.card(number)->card().onToggleExpanded();
    QApplication::processEvents();
    startsOnTheRight(conversations.card(number)->findChild<QPlainTextEdit*>(
                         QStringLiteral("support_reply_field_") + number),
                     "the reply");
}

// The reason's list, opened, reads on its ground in both themes, both ways
// (it stood light grey under the form's light ink in the dark theme).
TEST_F(SupportScreens, TheReasonsListReadsInBothThemes)
{
    ui::ThemeProvider theme(prefs);
    QWidget root;
    ui::ProviderScope::provide(&root, &theme);
    root.resize(700, 800);
    auto* form = new SupportRequestForm(env, std::nullopt, &root);
    form->resize(root.size());
    root.show();
    for (const bool dark : {true, false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
        ui::applyTheme(&root, dark);
        QApplication::processEvents();
        auto* reason = form->findChild<QComboBox*>(QStringLiteral("support_reason"));
        ASSERT_NE(reason, nullptr);
        reason->showPopup();
        QApplication::processEvents();
        QWidget* list = reason->view()->viewport();
        ASSERT_TRUE(list->isVisible());
        const dorvilex::testing::InkContrast ink = dorvilex::testing::inkContrast(list->grab().toImage());
        EXPECT_EQ(qGray(ink.background) < 128, dark) << QColor(ink.background).name().toStdString();
        EXPECT_GE(ink.contrast, 4.5);
        reason->hidePopup();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace dorvilex::support
