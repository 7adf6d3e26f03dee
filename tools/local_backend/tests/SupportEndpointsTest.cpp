#include "tools/local_backend/SupportEndpoints.h"
#include "tools/local_backend/LocalBackend.h"
#include "tools/local_backend/MultipartParts.h"

#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "tests/support/SourcePaths.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dorvilex::tools {
namespace {

using Json = nlohmann::ordered_json;

QByteArray part(const char* name, const QByteArray& value, const char* fileName = nullptr)
{
    QByteArray head = QByteArray("--B\r\nContent-Disposition: form-data; name=\"") + name + "\"";
    if (fileName)
        head += QByteArray("; filename=\"") + fileName + "\"\r\nContent-Type: image/png";
    return head + "\r\n\r\n" + value + "\r\n";
}

class SupportEndpointsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalBackendOptions options;
        options.dataDir = data.path();
        options.assetRoot = dorvilex::testing::sourceAssets();
        options.fastKdf = true;
        backend = std::make_unique<LocalBackend>(options);
        ASSERT_TRUE(backend->start());
        env.emplace("DORVILEX_BACKEND_URL", backend->baseUrl().toUtf8());
    }

    core::HttpResponse newTicket(const QByteArray& files)
    {
        core::HttpRequest request;
        request.method = "POST";
        request.url = QStringLiteral("/api/v1/support/tickets");
        request.rawBody = part("name", "Anna Verdi") + part("email", "anna@example.org")
                          + part("reason", "problems") + part("message", "Il tornio si ferma in G96") + files
                          + "--B--\r\n";
        request.rawContentType = "multipart/form-data; boundary=B";
        return testing::sendAndWait(http, request);
    }

    QTemporaryDir data;
    std::unique_ptr<LocalBackend> backend;
    std::optional<testing::ScopedEnv> env;
    core::QtScheduler clock;
    core::HttpClient http{clock};
};

TEST_F(SupportEndpointsTest, AttachmentsAreStoredUnderOurNamesAndCheckedByTheirBytes)
{
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + "pixels";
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
    EXPECT_FALSE((*row)[1].toString().contains(QLatin1String("foto")));

    const auto disguised = newTicket(part("attachments[0]", "#!/bin/sh\nrm -rf ~", "script.png"));
    EXPECT_EQ(disguised.status, 422);
    EXPECT_NE(disguised.body.indexOf("attachment_type"), -1);
    const auto four
        = newTicket(part("attachments[0]", png, "a.png") + part("attachments[1]", png, "b.png")
                    + part("attachments[2]", png, "c.png") + part("attachments[3]", png, "d.png"));
    EXPECT_EQ(four.status, 422);
    EXPECT_EQ(QDir(data.filePath("support_attachments")).entryList(QDir::Files).size(), 1)
        << "refused requests store nothing";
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
    EXPECT_TRUE(parseMultipart("multipart/form-data; boundary=B", body.left(body.size() - 12)).empty());
    EXPECT_TRUE(parseMultipart("application/json", body).empty());
}

}  // namespace
}  // namespace dorvilex::tools
