/*
 * Runs the support ticket endpoints over real HTTP against a backend living in this process, then
 * checks both the answer and what it left behind. A test builds a multipart body from parts, posts
 * it as a ticket, and reads the rows through the backend's own database handle and the stored
 * files through its data folder. Limits come from the constants of SupportEndpoints, so the tests
 * follow them when they change. The staff reply test runs the backend binary as a child process
 * instead, and the last test calls the multipart parser directly.
 */
#include "tools/local_backend/SupportEndpoints.h"
#include "tools/local_backend/LocalBackend.h"
#include "tools/local_backend/MultipartParts.h"

#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "tests/support/LocalBackendUsers.h"
#include "tests/support/SourcePaths.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dorvilex::tools {
namespace {

using Json = nlohmann::ordered_json;

// Builds one form-data part for the fixed boundary "B", ending in the CRLF that must precede the
// next boundary. The caller adds the closing "--B--". Names go between the quotes unescaped, so a
// test that wants a quote in a file name has to write it as %22.
QByteArray part(const char* name, const QByteArray& value, const char* fileName = nullptr)
{
    QByteArray head = QByteArray("--B\r\nContent-Disposition: form-data; name=\"") + name + "\"";
    // Only a file part carries a type, and it always claims image/png whatever its bytes are.
    // Tests use that to show that the claim is not what decides.
    if (fileName)
        head += QByteArray("; filename=\"") + fileName + "\"\r\nContent-Type: image/png";
    return head + "\r\n\r\n" + value + "\r\n";
}

// Each test gets a fresh data folder and backend, so ticket counts, post limits and stored files
// start from nothing.
class SupportEndpointsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed start is fatal here, so no test body runs against a backend that is not there.
        ASSERT_TRUE(startBackend());
        // The address is known only after the start, hence the optional. It is set once: a later
        // startBackend() does not refresh it.
        env.emplace("DORVILEX_BACKEND_URL", backend->baseUrl().toUtf8());
    }

    // A backend over the test's data folder, started (again, after a stop).
    bool startBackend()
    {
        LocalBackendOptions options = testing::localBackendOptions(data.path());
        // Assigning over a running backend would construct the new one before the old is
        // destroyed, both on the same folder. Reset the pointer first when restarting.
        backend = std::make_unique<LocalBackend>(options);
        return backend->start();
    }

    // Posts a complete ticket and waits for the answer. `files` is zero or more finished parts,
    // placed after the text fields; without a token the post counts as a signed-out one, whatever
    // address it gives.
    core::HttpResponse newTicket(const QByteArray& files, const QByteArray& email = "anna@example.org",
                                 const QByteArray& token = {})
    {
        core::HttpRequest request;
        request.method = "POST";
        request.url = QStringLiteral("/api/v1/support/tickets");
        request.rawBody = part("name", "Anna Verdi") + part("email", email) + part("reason", "problems")
                          + part("message", "Il tornio si ferma in G96") + files + "--B--\r\n";
        request.rawContentType = "multipart/form-data; boundary=B";
        // An empty token sends no Authorization header at all, rather than an empty Bearer.
        if (!token.isEmpty())
            request.headers = {{"Authorization", "Bearer " + token}};
        return testing::sendAndWait(http, request);
    }

    // The table name is pasted into the SQL, so pass literals only. COUNT(*) yields a row even for
    // an empty table, which is why the result is used unchecked.
    int count(const char* table)
    {
        return backend->support()
            .database()
            .queryOne((std::string("SELECT COUNT(*) FROM ") + table).c_str())
            ->at(0)
            .toInt();
    }
    // Names of the files now on disk, temporary ones included, so a leftover ".part" shows up in
    // the comparisons.
    QStringList attachmentFiles()
    {
        return QDir(data.filePath("support_attachments")).entryList(QDir::Files);
    }

    // Declaration order matters: members are destroyed in reverse, so the client goes before its
    // scheduler and the backend before the folder it works in.
    QTemporaryDir data;
    std::unique_ptr<LocalBackend> backend;
    std::optional<testing::ScopedEnv> env;
    core::QtScheduler clock;
    core::HttpClient http{clock};
};

TEST_F(SupportEndpointsTest, AttachmentsAreStoredUnderOurNamesAndCheckedByTheirBytes)
{
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + "pixels";
    // The name carries a Windows path and markup. Everything up to the last backslash must go,
    // leaving "<b>foto<i>.png".
    const auto r = newTicket(part("attachments[0]", png, "..\\..\\C:\\Users\\anna\\<b>foto<i>.png"));
    ASSERT_EQ(r.status, 201) << r.body.toStdString();
    const Json answer = Json::parse(r.body.toStdString());
    const QString number = QString::fromStdString(answer["ticket_number"].get<std::string>());
    EXPECT_TRUE(number.startsWith(QLatin1String("DVX-")));
    const auto row = backend->support().database().queryOne(
        "SELECT original_filename, stored_name, mime_type FROM support_attachments");
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)[0].toString(), "<b>foto<i>.png") << "kept as text, only its last component";
    EXPECT_TRUE(QFileInfo(data.filePath("support_attachments/" + (*row)[1].toString())).isFile());
    // The name on disk holds nothing of the user's text; the original name lives only in the row.
    EXPECT_FALSE((*row)[1].toString().contains(QLatin1String("foto")));

    // Both the file name and the declared type say PNG, but the bytes are a shell script, so the
    // content decides and the answer is 422.
    const auto disguised = newTicket(part("attachments[0]", "#!/bin/sh\nrm -rf ~", "script.png"));
    EXPECT_EQ(disguised.status, 422);
    EXPECT_NE(disguised.body.indexOf("attachment_type"), -1);
    // Four valid pictures are refused for their number alone; three pass in the next test.
    const auto four
        = newTicket(part("attachments[0]", png, "a.png") + part("attachments[1]", png, "b.png")
                    + part("attachments[2]", png, "c.png") + part("attachments[3]", png, "d.png"));
    EXPECT_EQ(four.status, 422);
    // The one file is that of the first, accepted post.
    EXPECT_EQ(QDir(data.filePath("support_attachments")).entryList(QDir::Files).size(), 1)
        << "refused requests store nothing";
}

TEST_F(SupportEndpointsTest, ThreePicturesAsLargeAsTheFormAllowsGoThroughInOnePost)
{
    // Two 4 MB pictures were refused before; three of 5 MB is what the form allows.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8);
    const QByteArray four = png + QByteArray(4 * 1000 * 1000, 'p');
    // The signature counts towards the limit, so the filler is shortened by its 8 bytes and the
    // picture is exactly the largest allowed. Adding one 'x' below then puts it one byte over.
    const QByteArray five = png + QByteArray(SupportEndpoints::kMaxAttachmentBytes - png.size(), 'q');
    struct Case {
        const char* what;
        QByteArray files;
        int status;
    };
    const Case cases[] = {
        {"two 4 MB pictures", part("attachments[0]", four, "a.png") + part("attachments[1]", four, "b.png"),
         201},
        {"three 5 MB pictures",
         part("attachments[0]", five, "a.png") + part("attachments[1]", five, "b.png")
             + part("attachments[2]", five, "c.png"),
         201},
        {"a picture one byte over 5 MB", part("attachments[0]", five + 'x', "big.png"), 413},
    };
    for (const Case& c : cases) {
        const auto r = newTicket(c.files);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body.left(200).toStdString();
    }
    // Two files from the first case, three from the second, none from the refused third.
    EXPECT_EQ(attachmentFiles().size(), 5);
}

TEST_F(SupportEndpointsTest, LargeUploadsStreamToDiskAndAnOversizedOneIsRefusedFromItsHead)
{
    // Three videos as large as the form lets through: the body goes to a
    // file as it arrives, and no such file stays after the answer.
    const QByteArray webm = QByteArray("\x1A\x45\xDF\xA3", 4);
    // Exactly the largest video, its four leading bytes included, so three of them exercise the
    // upper edge of an accepted post.
    const QByteArray video = webm + QByteArray(SupportEndpoints::kMaxVideoBytes - webm.size(), 'v');
    const auto r = newTicket(part("attachments[0]", video, "a.webm") + part("attachments[1]", video, "b.webm")
                             + part("attachments[2]", video, "c.webm"));
    ASSERT_EQ(r.status, 201) << r.body.left(200).toStdString();
    EXPECT_EQ(attachmentFiles().size(), 3);
    // The size on disk must equal what was sent: a streamed body that lost or gained a byte at a
    // part's edge would show here.
    for (const QString& name : attachmentFiles())
        EXPECT_EQ(QFileInfo(data.filePath("support_attachments/" + name)).size(),
                  SupportEndpoints::kMaxVideoBytes);
    // The spool holds bodies while they arrive; the attachments were already counted in their own
    // folder, so nothing may remain here.
    EXPECT_TRUE(QDir(data.filePath("spool")).entryList(QDir::Files).isEmpty());

    // One byte over the largest post is refused before any of it is sent.
    QTcpSocket socket;
    // A bare socket is used because the request must stop after its head, announcing a body that
    // never comes.
    socket.connectToHost(QStringLiteral("127.0.0.1"), backend->port());
    ASSERT_TRUE(socket.waitForConnected(3000));
    // Only the Content-Length tells the size. A backend that waited for the body before judging
    // would never answer, and the wait below would fail.
    socket.write("POST /api/v1/support/tickets HTTP/1.1\r\nHost: 127.0.0.1:"
                 + QByteArray::number(backend->port())
                 + "\r\nContent-Type: multipart/form-data; boundary=B\r\nContent-Length: "
                 + QByteArray::number(SupportEndpoints::kMaxPostBytes + 1) + "\r\n\r\n");
    QByteArray answer;
    // The answer may arrive in pieces, so they are gathered until the blank line that ends the
    // head.
    ASSERT_TRUE(testing::waitUntil([&] {
        answer += socket.readAll();
        return answer.contains("\r\n\r\n");
    }));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413")) << answer.left(60).toStdString();

    // Another site's page that reaches the port is refused before anything is written for it.
    QTcpSocket foreign;
    foreign.connectToHost(QStringLiteral("127.0.0.1"), backend->port());
    ASSERT_TRUE(foreign.waitForConnected(3000));
    // This connection also comes over loopback, but its Host names another site. 64 KiB of body
    // follow the head at once, so there are bytes that could have reached the spool before the
    // 403.
    foreign.write(
        "POST /api/v1/support/tickets HTTP/1.1\r\nHost: evil.example\r\nContent-Type: multipart/form-data; "
        "boundary=B\r\nContent-Length: 100000000\r\n\r\n"
        + QByteArray(64 * 1024, 'x'));
    QByteArray refused;
    ASSERT_TRUE(testing::waitUntil([&] {
        refused += foreign.readAll();
        return refused.contains("\r\n\r\n");
    }));
    EXPECT_TRUE(refused.startsWith("HTTP/1.1 403")) << refused.left(60).toStdString();
    EXPECT_TRUE(QDir(data.filePath("spool")).entryList(QDir::Files).isEmpty());
}

TEST_F(SupportEndpointsTest, APostIsOneTransactionAndLeftoversAreSettledAtStart)
{
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + "pixels";
    ASSERT_EQ(newTicket(part("attachments[0]", png, "a.png")).status, 201);
    const QString stored = backend->support()
                               .database()
                               .queryOne("SELECT stored_name FROM support_attachments")
                               ->at(0)
                               .toString();
    // Comparing the whole list checks two things: the file has the name its row gives, and nothing
    // lies beside it.
    EXPECT_EQ(attachmentFiles(), QStringList{stored}) << "no temporary file stays after a post";

    // A post that fails in its rows leaves neither rows nor files: the ticket
    // table refuses writes here, as a full disk would.
    backend->support().database().exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON support_attachments BEGIN SELECT RAISE(ABORT, 'full'); END");
    const auto failed
        = newTicket(part("attachments[0]", png, "b.png") + part("attachments[1]", png, "c.png"));
    EXPECT_EQ(failed.status, 500);
    // One ticket, one message and one file are those of the first post.
    EXPECT_EQ(count("support_tickets"), 1);
    EXPECT_EQ(count("support_messages"), 1);
    EXPECT_EQ(attachmentFiles(), QStringList{stored});
    // A trigger is part of the database's schema and would otherwise still be there after the
    // restart below.
    backend->support().database().exec("DROP TRIGGER refuse");

    // What a stop between the steps leaves: a committed file still under its
    // temporary name, and orphans no row names.
    const QString dir = data.filePath("support_attachments/");
    // The row keeps naming `stored` while the file is now `stored`.part, so the start has to give
    // the file its final name back.
    ASSERT_TRUE(QFile::rename(dir + stored, dir + stored + ".part"));
    // Neither name has a row. The first looks like an unfinished write, the second like a finished
    // one; both must be removed.
    for (const char* orphan : {"0123abcd.png.part", "4567efab.png"}) {
        QFile f(dir + orphan);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png);
    }
    // The first backend has to be gone before the second opens the same folder.
    backend.reset();
    ASSERT_TRUE(startBackend());
    // The start both renamed and cleaned: with only one of the two done, this list would differ.
    EXPECT_EQ(attachmentFiles(), QStringList{stored});
}

TEST_F(SupportEndpointsTest, ThePostLimitIsPerAccountAndAccountDeletionTakesItsTickets)
{
    const QByteArray busy = testing::registerLocalUser(http, "busy@example.org").toUtf8();
    const QByteArray other = testing::registerLocalUser(http, "other@example.org").toUtf8();
    // Uses up the account's allowance exactly, so the next post is the first one over it.
    for (int i = 0; i < SupportEndpoints::kPostLimit; ++i)
        ASSERT_EQ(newTicket({}, "busy@example.org", busy).status, 201) << i;
    EXPECT_EQ(newTicket({}, "busy@example.org", busy).status, 429);
    EXPECT_EQ(newTicket({}, "x@example.org", busy).status, 429) << "another address is the same account";
    // Another user of the same machine (the same loopback client) posts at once.
    EXPECT_EQ(newTicket({}, "other@example.org", other).status, 201);
    EXPECT_EQ(newTicket({}, "guest@example.org").status, 201) << "and so does a signed-out user";

    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + "pixels";
    // The second post of this user, who must own a file for the deletion to remove. The test
    // therefore needs kPostLimit to be at least 2.
    ASSERT_EQ(newTicket(part("attachments[0]", png, "a.png"), "other@example.org", other).status, 201);
    ASSERT_EQ(attachmentFiles().size(), 1);
    core::HttpRequest remove;
    remove.method = "DELETE";
    remove.url = QStringLiteral("/api/v1/auth/account");
    remove.headers = {{"Authorization", "Bearer " + other}};
    ASSERT_EQ(testing::sendAndWait(http, remove).status, 200);
    // The busy user's accepted posts plus one from the guest; the two refused with 429 left no
    // ticket, and the deleted user's two are gone.
    EXPECT_EQ(count("support_tickets"), SupportEndpoints::kPostLimit + 1)
        << "the busy user's and the guest's stay";
    EXPECT_EQ(backend->support()
                  .database()
                  .queryOne("SELECT COUNT(*) FROM support_tickets WHERE email = 'other@example.org'")
                  ->at(0)
                  .toInt(),
              0);
    // Deleting the account must clear the files as well as the rows, since a file without a row
    // would stay on disk until the next start.
    EXPECT_TRUE(attachmentFiles().isEmpty());
    EXPECT_EQ(count("support_attachments"), 0);
}

TEST_F(SupportEndpointsTest, SignedOutPostsAndTheStoreOfAttachmentsAreBoundedAsAWhole)
{
    // Made-up addresses do not get past the bound of posts without an account.
    for (int i = 0; i < SupportEndpoints::kSignedOutPostLimit; ++i)
        ASSERT_EQ(newTicket({}, "guest" + QByteArray::number(i) + "@example.org").status, 201) << i;
    EXPECT_EQ(newTicket({}, "one.more@example.org").status, 429);
    const QByteArray token = testing::registerLocalUser(http, "member@example.org").toUtf8();
    EXPECT_EQ(newTicket({}, "member@example.org", token).status, 201) << "an account has its own bound";

    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + "pixels";
    ASSERT_EQ(newTicket(part("attachments[0]", png, "a.png"), "member@example.org", token).status, 201);
    // Fills the store on paper: the single row now claims the whole allowance while its file stays
    // a few bytes long. The bound is thus taken from the sizes in the rows, not from the disk.
    backend->support().database().exec(
        "UPDATE support_attachments SET file_size = ?",
        {QVariant::fromValue<qlonglong>(SupportEndpoints::kMaxStoredAttachmentBytes)});
    const auto full = newTicket(part("attachments[0]", png, "b.png"), "member@example.org", token);
    EXPECT_EQ(full.status, 507);
    EXPECT_NE(full.body.indexOf("storage_full"), -1);
    // The full store refuses only attachments. This is the member's fourth post, the 507 among
    // them, so a lower kPostLimit could turn it into a 429.
    EXPECT_EQ(newTicket({}, "member@example.org", token).status, 201) << "words still go through";
    EXPECT_EQ(attachmentFiles().size(), 1);
}

TEST_F(SupportEndpointsTest, ShownNamesLoseDirectionMarksAndKeepQuotesWhole)
{
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + "pixels";
    struct Case {
        QByteArray given;
        QString shown;
    };
    // U+202E makes the text after it run right to left, so the first name would be displayed as
    // "fotoexe.png". It is still accepted, since its bytes are a PNG. %22 is how browsers write a
    // quote inside a form-data file name.
    const Case cases[] = {
        {"foto\xE2\x80\xAEgnp.exe", QStringLiteral("fotognp.exe")},  // U+202E
        {"\xE2\x81\xA6pezzo\xE2\x81\xA9.png", QStringLiteral("pezzo.png")},  // U+2066, U+2069
        {"il %22pezzo%22 finito.png", QStringLiteral("il \"pezzo\" finito.png")},
    };
    for (const Case& c : cases) {
        const auto r = newTicket(part("attachments[0]", png, c.given.constData()));
        ASSERT_EQ(r.status, 201) << c.given.toStdString();
        // Each case adds a row, so the highest id belongs to the post just made.
        const QString shown
            = backend->support()
                  .database()
                  .queryOne("SELECT original_filename FROM support_attachments ORDER BY id DESC")
                  ->at(0)
                  .toString();
        EXPECT_EQ(shown, c.shown) << c.given.toStdString();
    }
}

TEST(StaffReplyCommand, TheServicePrintsItsKeyAndTheCommandAnswersATicketWithIt)
{
    // Declared before the process, so an early return destroys the QProcess, which kills the
    // child, before its folder is removed.
    QTemporaryDir data;
    QProcess service;
    service.setProgram(QStringLiteral(DORVILEX_BACKEND_BINARY));
    // The test does not choose the port; it learns the address from the line the service prints.
    service.setArguments(
        {"--port", "0", "--data", data.path(), "--assets", dorvilex::testing::sourceAssets()});
    service.start();
    ASSERT_TRUE(service.waitForStarted(5000));
    QByteArray printed;
    // The key can arrive before the rest of its line, so two line ends are awaited before the text
    // is matched.
    ASSERT_TRUE(testing::waitUntil([&] {
        printed += service.readAllStandardOutput();
        return printed.contains("DORVILEX_STAFF_KEY=") && printed.count('\n') >= 2;
    })) << printed.toStdString();
    // The printed line is a ready shell command: the key as an environment assignment, then the
    // reply command with its URL.
    const QRegularExpression line(
        QStringLiteral("DORVILEX_STAFF_KEY=(\\S+) dorvilex-backend reply --url (\\S+) "));
    const QRegularExpressionMatch m = line.match(QString::fromUtf8(printed));
    ASSERT_TRUE(m.hasMatch()) << printed.toStdString();
    const QString key = m.captured(1);
    const QString url = m.captured(2);

    // A ticket as the form sends it.
    testing::ScopedEnv base("DORVILEX_BACKEND_URL", url.toUtf8());
    core::QtScheduler clock;
    core::HttpClient http{clock};
    core::HttpRequest request;
    request.method = "POST";
    request.url = QStringLiteral("/api/v1/support/tickets");
    request.rawBody = part("name", "Anna Verdi") + part("email", "anna@example.org")
                      + part("reason", "problems") + part("message", "Il tornio si ferma in G96")
                      + "--B--\r\n";
    request.rawContentType = "multipart/form-data; boundary=B";
    const auto created = testing::sendAndWait(http, request);
    ASSERT_EQ(created.status, 201) << created.body.toStdString();
    const QString number = QString::fromStdString(Json::parse(created.body.toStdString())["ticket_number"]);

    // Runs the reply command as staff would and returns its exit code. The key travels in the
    // environment, not among the arguments. EXPECT is used because ASSERT needs a function
    // returning void.
    auto reply = [&](const QString& withKey) {
        QProcess command;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DORVILEX_STAFF_KEY"), withKey);
        command.setProcessEnvironment(env);
        command.start(QStringLiteral(DORVILEX_BACKEND_BINARY),
                      {"reply", "--url", url, number, "Controlli la velocità di taglio costante."});
        EXPECT_TRUE(command.waitForFinished(30'000));
        return command.exitCode();
    };
    // The wrong key goes first, so the message count below also proves that the refused reply
    // stored nothing.
    EXPECT_EQ(reply(QStringLiteral("not-the-key")), 1);
    EXPECT_EQ(reply(key), 0);
    core::HttpRequest view;
    view.method = "POST";
    view.url = QStringLiteral("/api/v1/support/tickets/%1/view").arg(number);
    // The reader is signed out, and gives the ticket's address along with its number.
    view.jsonBody = Json{{"email", "anna@example.org"}};
    const Json ticket = Json::parse(testing::sendAndWait(http, view).body.toStdString())["ticket"];
    // The original message and the one accepted reply, in that order.
    ASSERT_EQ(ticket["messages"].size(), 2u);
    EXPECT_EQ(ticket["messages"][1]["is_staff_reply"], true);
    EXPECT_EQ(ticket["messages"][1]["message"], "Controlli la velocità di taglio costante.");
    service.terminate();
    EXPECT_TRUE(service.waitForFinished(5000));
}

TEST(MultipartParts, ReadsNamesFileNamesAndTypesAndRefusesACutBody)
{
    const QByteArray body = part("email", "a@b.it") + part("attachments[0]", "DATA", "x.png") + "--B--\r\n";
    const auto parts = parseMultipart("multipart/form-data; boundary=B", body);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "email");
    EXPECT_EQ(parts[0].data, "a@b.it");
    EXPECT_EQ(parts[1].fileName, "x.png");
    EXPECT_EQ(parts[1].contentType, "image/png");
    // The closing line takes 7 bytes and the CRLF before it 2, so dropping 12 also cuts "DATA"
    // down to "D". The result is empty altogether: the complete email part is not handed out
    // either.
    EXPECT_TRUE(parseMultipart("multipart/form-data; boundary=B", body.left(body.size() - 12)).empty());
    EXPECT_TRUE(parseMultipart("application/json", body).empty());
}

}  // namespace
}  // namespace dorvilex::tools
