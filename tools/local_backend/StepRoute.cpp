// The STEP analysis route: "POST /api/v1/step/analyze", a multipart form
// with the file under "file" and, for one body of an assembly, its index
// under "body". The analysis itself runs in the worker (StepAnalysisService).

#include "tools/local_backend/LocalBackend.h"
#include "tools/local_backend/MultipartParts.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

#include <sodium.h>

namespace dorvilex::tools {

namespace {

LocalBackend::Reply stepReply(int status, const LocalBackend::Json& body)
{
    LocalBackend::Reply reply;
    reply.status = status;
    reply.body = QByteArray::fromStdString(body.dump());
    return reply;
}

// The body's index as sent: digits only, else a number no body has.
std::optional<int> bodyIndex(const QByteArray& text)
{
    const QByteArray digits = text.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int index = digits.size() <= 6 ? digits.toInt(&ok) : 0;
    return ok && index > 0 ? index : 0;
}

QString spoolName()
{
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex())
           + QStringLiteral(".step");
}

}  // namespace

LocalBackend::Reply LocalBackend::stepAnalyze(Call& call)
{
    const auto user = authenticated(call);
    if (!user)
        return unauthenticated(call);
    const std::vector<FormPart> parts
        = parseMultipart(call.request.header("content-type"), call.request.body);
    const FormPart* file = nullptr;
    std::optional<int> body;
    for (const FormPart& part : parts) {
        if (part.name == QLatin1String("file") && !file)
            file = &part;
        else if (part.name == QLatin1String("body"))
            body = bodyIndex(part.data);
    }
    if (!file || file->data.isEmpty())
        return stepReply(422, {{"code", "file_mancante"}, {"message", "Nessun file STEP nella richiesta."}});
    if (file->data.size() > kMaxStepFileBytes)
        return stepReply(413, {{"code", "troppo_grande"}, {"message", "Il file supera i 30 MiB."}});
    // The worker reads the upload from a file of its own in the private
    // spool folder, readable by this user only.
    const QString path = m_options.dataDir + QStringLiteral("/spool/") + spoolName();
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || out.write(file->data) != file->data.size() || !out.flush()) {
        out.remove();
        return stepReply(500,
                         {{"code", "sonda_fallita"}, {"message", "Il file non si salva per l'analisi."}});
    }
    out.close();
    // Shown back as plain text: the name alone, never a path.
    const QString name = QFileInfo(file->fileName.section(QLatin1Char('\\'), -1)).fileName().left(255);
    const qint64 userId = user->id;
    QTcpSocket* socket = call.socket;
    Reply reply;
    reply.async = [this, userId, path, body, name, socket](std::function<void(Reply)> send) {
        const auto started
            = m_step->analyse(userId, path, body, socket, [send, name](int status, Json answer) {
                  if (answer.contains("verdetto"))
                      answer["file"] = name.toStdString();
                  send(stepReply(status, answer));
              });
        switch (started) {
        case StepAnalysisService::Start::started:
            return;
        case StepAnalysisService::Start::busyUser:
            send(stepReply(409, {{"code", "analisi_in_corso"},
                                 {"message", "Un'altra analisi STEP di questo account è in corso."}}));
            return;
        case StepAnalysisService::Start::busyServer: {
            Reply busy
                = stepReply(429, {{"code", "servizio_occupato"},
                                  {"message", "Il servizio di analisi è occupato, riprova tra poco."}});
            busy.headers.append({QByteArray("Retry-After"), QByteArray("5")});
            send(busy);
            return;
        }
        case StepAnalysisService::Start::unavailable:
            send(stepReply(503, {{"code", "analisi_non_disponibile"},
                                 {"message", "Il servizio di analisi STEP non è disponibile."}}));
            return;
        }
    };
    return reply;
}

}  // namespace dorvilex::tools
