#include "app/support/tickets/SupportRecords.h"
#include "app/support/tickets/DateTimeParse.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace dorvilex::support;

namespace {

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

TEST(TryParseDateTime, ReadsTheIsoFormsAndRefusesTheRest)
{
    struct Case {
        const char* text;
        std::optional<QDateTime> expected;
    };
    const Case cases[] = {
        {"2026-03-14T09:30:00Z", utc(2026, 3, 14, 9, 30)},
        {"2026-03-14T09:30:00z", utc(2026, 3, 14, 9, 30)},
        {"2026-03-14 09:30:00", local(2026, 3, 14, 9, 30)},
        {"20260314", local(2026, 3, 14)},
        {"2026-03-14T10:30:00+01:00", utc(2026, 3, 14, 9, 30)},
        {"2026-03-14T10:30:00+0100", utc(2026, 3, 14, 9, 30)},
        {"2026-03-14T08:00-01", utc(2026, 3, 14, 9, 0)},
        {"2026-03-14T09:30:00.1234567Z", utc(2026, 3, 14, 9, 30, 0, 123)},
        {"2026-03-14T09:30:00,5Z", utc(2026, 3, 14, 9, 30, 0, 500)},
        {"2026-13-01T00:00:00Z", utc(2027, 1, 1)},
        {"2026-03-14T24:00:00Z", utc(2026, 3, 15)},
        {"14/03/2026", std::nullopt},
        {"", std::nullopt},
        {"2026-03-14T", std::nullopt},
        {"2026-03-14T09:30Zx", std::nullopt},
        {"2026-03-14T09.5Z", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = tryParseDateTime(QString::fromLatin1(c.text));
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(got->toMSecsSinceEpoch(), c.expected->toMSecsSinceEpoch()) << c.text;
            EXPECT_EQ(got->timeSpec(), c.expected->timeSpec()) << c.text;
        }
    }
}

TEST(SupportRecords, TicketsAreReadByTheirRulesAndTypeErrorsFailTheAnswer)
{
    const Json json = Json::parse(R"({
        "ticket_number": 1042, "status": "risolto", "is_closed": false, "subject": "Mandrino",
        "created_at": "2026-01-02T10:00:00Z",
        "messages": [
          {"id": 1, "message": "Aiuto", "created_at": "2026-01-02T10:00:00Z",
           "attachments": [{"id": 7, "file_size": 12}, {"id": "8"}, "x"]},
          {"id": "2", "message": "dropped"},
          {"id": 3, "message": "Risposta", "is_staff_reply": true, "author": "support"},
          {"id": 4, "is_staff_reply": "true"}
        ]})");
    const auto t = SupportTicket::fromJson(json, "anna@example.org");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->ticketNumber, "1042");
    EXPECT_TRUE(t->isClosed) << "\"risolto\" closes the ticket whatever \"is_closed\" says";
    ASSERT_EQ(t->messages.size(), 3u) << "a message whose id is a text of digits is dropped";
    ASSERT_EQ(t->messages[0].attachments.size(), 1u);
    EXPECT_EQ(t->messages[0].attachments[0].originalFilename, "allegato");
    EXPECT_EQ(t->messages[0].attachments[0].mimeType, "application/octet-stream");
    EXPECT_EQ(t->messages[0].createdAt->timeSpec(), Qt::LocalTime);
    EXPECT_FALSE(t->messages[2].isStaffReply) << "only the boolean true marks a staff reply";
    EXPECT_EQ(t->latestMessageId(), 4);
    EXPECT_EQ(countUnreadReplies(*t, 0), 1);
    EXPECT_EQ(countUnreadReplies(*t, 3), 0);
    EXPECT_EQ(t->activityTime(), *t->createdAt);

    const auto open = SupportTicket::fromJson(Json::parse(R"({"ticket_number": "A-1"})"), "");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->status, "aperto");
    EXPECT_FALSE(open->isClosed);
    EXPECT_EQ(open->activityTime(), local(2000, 1, 1));
    EXPECT_FALSE(SupportTicket::fromJson(Json::parse(R"({"ticket_number": ""})"), ""));
    EXPECT_FALSE(SupportTicket::fromJson(Json::parse("[1]"), ""));

    EXPECT_THROW(SupportTicket::fromJson(Json::parse(R"({"ticket_number": "A", "messages": {}})"), ""),
                 SupportTypeError);
    EXPECT_THROW(SupportMessage::fromJson(Json::parse(R"({"id": 1, "attachments": "a.png"})")),
                 SupportTypeError);
    EXPECT_THROW(SupportAttachment::fromJson(Json::parse(R"({"id": 1, "file_size": "12"})")),
                 SupportTypeError);
}

TEST(SupportRecords, AttachmentsKeepTheirRealNameAndType)
{
    struct Case {
        const char* path;
        const char* name;
        const char* type;
        bool video;
    };
    const Case cases[] = {
        {"/home/anna/Immagini/SCREEN.PNG", "SCREEN.PNG", "image/png", false},
        {"C:\\Users\\anna\\foto.jpeg", "foto.jpeg", "image/jpeg", false},
        {"/tmp/prova.MOV", "prova.MOV", "video/quicktime", true},
        {"/tmp/clip.m4v", "clip.m4v", "video/mp4", true},
        {"/tmp/disegno.pdf", "disegno.pdf", "application/pdf", false},
        {"/tmp/relazione.docx", "relazione.docx", "application/octet-stream", false},
        {"/tmp/senza_estensione", "senza_estensione", "application/octet-stream", false},
        {"/tmp/cartella.v2/file", "file", "application/octet-stream", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(attachmentFileName(c.path), c.name) << c.path;
        EXPECT_EQ(attachmentContentType(c.path), c.type) << c.path;
        EXPECT_EQ(isVideoAttachment(c.path), c.video) << c.path;
    }
    SupportApiException e{"network", "Nessuna connessione internet.", std::nullopt};
    EXPECT_EQ(e.toString(), "SupportApiException(network, null): Nessuna connessione internet.");
}

}  // namespace

namespace {

TEST(SupportPresentation, StatusTimeAndDownloadNames)
{
    EXPECT_EQ(supportStatusLabelKey("in_attesa"), "support.convStatusWaiting");
    EXPECT_EQ(supportStatusColor("in_attesa"), 0xFF9C27B0u);
    for (const char* other : {"chiuso", "archiviato", ""}) {
        EXPECT_EQ(supportStatusLabelKey(other), "support.convStatusClosed") << other;
        EXPECT_EQ(supportStatusColor(other), 0xFF9E9E9Eu) << other;
    }
    const QDateTime now = local(2026, 3, 14, 18, 0);
    EXPECT_EQ(formatSupportTime(local(2026, 3, 14, 9, 5), now), "09:05");
    EXPECT_EQ(formatSupportTime(local(2026, 3, 13, 23, 59), now), "13/03/2026 23:59");
    EXPECT_EQ(formatSupportTime(std::nullopt, now), "");

    EXPECT_EQ(safeAttachmentFileName("../../.bashrc"), "bashrc");
    EXPECT_EQ(safeAttachmentFileName("C:\\x\\foto<1>.png"), "foto_1_.png");
    EXPECT_EQ(safeAttachmentFileName(".."), "allegato");
    EXPECT_EQ(safeAttachmentFileName(QString(300, QLatin1Char('a'))).size(), 100);
}

TEST(SupportPresentation, ADownloadIsSavedWithTheExtensionOfWhatItsBytesAre)
{
    struct Case {
        QByteArray bytes;
        const char* shown;
        const char* saved;  // nullptr: no known type, not saved at all
    };
    const Case cases[] = {
        {QByteArray("\x89PNG\r\n\x1A\n", 8) + "px", "foto.png", "foto.png"},
        {"\xFF\xD8\xFF\xE0jfif", "scheda.png", "scheda.jpg"},
        {"%PDF-1.7", "disegno", "disegno.pdf"},
        {"GIF89a..", "a.tar.gz", "a.tar.gif"},
        {QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16), "x.html", "x.webp"},
        {QByteArray("\0\0\0\x18"
                    "ftypqt  ",
                    12),
         "giro.mp4", "giro.mov"},
        {QByteArray("\0\0\0\x18"
                    "ftypisom",
                    12),
         "giro", "giro.mp4"},
        {"\x1A\x45\xDF\xA3"
         "webm",
         "prova.webm", "prova.webm"},
        // A page with a picture's name has no checked type.
        {"<html><script>alert(1)</script>", "foto.png", nullptr},
        {"", "vuoto.png", nullptr},
    };
    for (const Case& c : cases) {
        const auto type = checkAttachmentType(c.bytes);
        ASSERT_EQ(type.has_value(), c.saved != nullptr) << c.shown;
        if (type) {
            EXPECT_EQ(downloadedAttachmentName(c.shown, *type), c.saved) << c.shown;
        }
    }
}

}  // namespace
