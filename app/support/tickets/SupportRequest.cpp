/*
 * Checks the fields of a new support request, gathers details of the device and posts both as one
 * multipart form, reporting through a callback. Sending does not validate, so the caller runs
 * validateSupportFields first; both sides trim the names, address and message, so the text checked
 * is the text sent. An unreadable attachment ends the call before any request goes out. Otherwise
 * the answer is decoded by SupportTicketService, and a refusal is mapped by failureOf to a
 * translation key.
 */
#include "app/support/tickets/SupportRequest.h"

#include "app/core/appinfo/AppVersion.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/base/Log.h"
#include "app/support/tickets/SupportTicketService.h"

#include <QRegularExpression>
#include <QSysInfo>

namespace dorvilex::support {

const SupportContactReason kSupportContactReasons[5] = {
    {"account", "support.reasonAccount"},
    {"problems", "support.reasonProblems"},
    {"suggestions", "support.reasonSuggestions"},
    {"compliments", "support.reasonCompliments"},
    {"other", "support.reasonOther"},
};

SupportFieldErrors validateSupportFields(const SupportRequestFields& fields)
{
    SupportFieldErrors e;
    // Both names share the length rule but not the key for an empty value, hence the parameter. "
    // A " trims to one character and gives the length key.
    const auto name = [](const QString& value, const char* empty) -> QString {
        const QString v = value.trimmed();
        if (v.isEmpty())
            return QString::fromLatin1(empty);
        return v.size() < 2 ? QStringLiteral("validation.nameMinLength") : QString();
    };
    e.firstName = name(fields.firstName, "validation.nameRequired");
    e.lastName = name(fields.lastName, "validation.fieldRequired");
    static const QRegularExpression emailForm(QStringLiteral(R"(^[^@]+@[^@]+\.[^@]+)"));
    const QString email = fields.email.trimmed();
    if (email.isEmpty())
        e.email = QStringLiteral("validation.emailRequired");
    else if (!emailForm.match(email).hasMatch())
        e.email = QStringLiteral("validation.emailInvalid");
    const QString message = fields.message.trimmed();
    if (message.isEmpty())
        e.message = QStringLiteral("validation.messageRequired");
    else if (message.size() < 10)
        e.message = QStringLiteral("validation.messageMinLength");
    return e;
}

Json collectSupportDeviceInfo(const std::optional<QString>& accountEmail,
                              const std::optional<QString>& accountName)
{
    // Json is the ordered kind, so the keys are sent in the order they are written here.
    Json info = Json::object();
    const QString product = QSysInfo::prettyProductName();
    if (!product.isEmpty()) {
        // Qt reports this kernel in lower case; other kernels keep Qt's own spelling, such as
        // "darwin" or "winnt".
        info["platform"] = QSysInfo::kernelType() == QLatin1String("linux")
                               ? "Linux"
                               : QSysInfo::kernelType().toStdString();
        info["model"] = product.toStdString();
        info["name"] = QSysInfo::machineHostName().toStdString();
        info["version"] = (QSysInfo::productVersion() + QStringLiteral(" (kernel ")
                           + QSysInfo::kernelVersion() + QStringLiteral(")"))
                              .toStdString();
    } else {
        info["error"] = "Unable to get device info";
    }
    const core::AppVersion::Info& version = core::AppVersion::info();
    // Without a known version the key is left out instead of being sent as null or empty.
    if (version.version)
        info["app_version"] = core::AppVersion::textOf(version).toStdString();
    info["distribution"] = "desktop";
    // The name is tied to the address: without an account address neither key is sent, and an
    // address without a name sends an empty one.
    if (accountEmail) {
        info["account_email"] = accountEmail->toStdString();
        info["account_name"] = accountName.value_or(QString()).trimmed().toStdString();
    }
    return info;
}

NewTicketOutcome SupportRequestSender::failureOf(int status, const QString& code, const QString& message)
{
    // The first matching case wins, so the order matters. A 429 shows the rate limit whatever its
    // code, and a 422 with "missing_fields" shows missing data, while a 422 with an unlisted code
    // reaches the branch that shows the backend's own reason.
    NewTicketOutcome o;
    if (status == 429 || code == QLatin1String("rate_limit_exceeded")
        || code == QLatin1String("too_many_attempts"))
        o.errorKey = QStringLiteral("support.errorRateLimit");
    else if (code == QLatin1String("invalid_email") || code == QLatin1String("email_invalid"))
        o.errorKey = QStringLiteral("validation.emailInvalid");
    // A refused attachment is said as such, before the generic 422 below.
    else if (code == QLatin1String("attachment_type"))
        o.errorKey = QStringLiteral("support.errorAttachmentType");
    else if (code == QLatin1String("attachment_too_large") || status == 413)
        o.errorKey = QStringLiteral("support.errorAttachmentTooLarge");
    else if (code == QLatin1String("missing_fields") || code == QLatin1String("validation_failed"))
        o.errorKey = QStringLiteral("support.errorMissingData");
    else if (status == 422) {
        // Another refusal of the backend: its own reason, not "missing data".
        o.errorKey = QStringLiteral("support.errorGeneric");
        // When the answer had no message, decodeResponse has already put in its standard text, so
        // the code is used only for a message that came as an empty string.
        o.errorDetail = message.isEmpty() ? code : message;
    } else {
        o.errorKey = QStringLiteral("support.errorGeneric");
        // An empty code with status 500 gives the detail "http_500".
        o.errorDetail = code.isEmpty() ? QStringLiteral("http_%1").arg(status) : code;
    }
    core::debugLog(
        QStringLiteral("Support ticket error: %1 %2 %3").arg(status).arg(code, message).toStdString());
    return o;
}

void SupportRequestSender::send(const SupportRequestFields& fields, const Json& deviceInfo,
                                std::function<void(NewTicketOutcome)> done) const
{
    MultipartForm form;
    // The outer trim removes the joining blank when one of the names is empty.
    form.field("name", (fields.firstName.trimmed() + QLatin1Char(' ') + fields.lastName.trimmed()).trimmed());
    form.field("email", fields.email.trimmed());
    form.field("reason", fields.reason);
    form.field("message", fields.message.trimmed());
    form.field("device_info", QString::fromStdString(deviceInfo.dump()));
    for (qsizetype i = 0; i < fields.attachments.size(); ++i) {
        // Parts are named "attachments[0]", "attachments[1]" and so on. The first unreadable file
        // stops everything, so a request never goes out with some of its files left out; `done` is
        // then called before send() returns.
        if (!form.file("attachments[" + QByteArray::number(i) + "]", fields.attachments[i])) {
            NewTicketOutcome o;
            o.errorKey = QStringLiteral("ui.sup_imageError");
            core::debugLog("Support ticket error: allegato non leggibile");
            if (done)
                done(o);
            return;
        }
    }
    core::HttpRequest request;
    request.method = "POST";
    request.url = QLatin1String(SupportTicketService::kBasePath) + QStringLiteral("/tickets");
    // body() closes the form, so it is taken after the last field and file. The content type must
    // come from the same form, because it names that form's boundary.
    request.rawBody = form.body();
    request.rawContentType = form.contentType();
    request.withSessionToken = true;
    request.timeout = kNewTicketTimeout;
    // Copied because `fields` is only a reference and may be gone when the answer arrives.
    const QString typed = fields.email.trimmed();
    m_http.send(std::move(request), [done = std::move(done), typed](const core::HttpResponse& r) {
        if (!done)
            return;
        // Without an answer there is no status or code to judge, so failureOf is left out and the
        // kind of transport failure picks the key.
        if (!r.hasAnswer()) {
            NewTicketOutcome o;
            o.errorKey = r.failure == core::HttpFailure::timeout ? QStringLiteral("support.errorTimeout")
                                                                 : QStringLiteral("ui.svc_noInternet");
            core::debugLog(r.failure == core::HttpFailure::timeout ? "Support ticket error: timeout"
                                                                   : "Support ticket error: network");
            done(o);
            return;
        }
        const SupportResult<Json> decoded = SupportTicketService::decodeResponse(r);
        // A 200 alone is not enough: without "success": true it ends in failureOf as code
        // "http_200", shown as the generic error with that detail.
        if (!decoded) {
            done(failureOf(r.status, decoded.error().code, decoded.error().message));
            return;
        }
        NewTicketOutcome o;
        o.ok = true;
        const auto number = decoded->find("ticket_number");
        // Both "1234" and 1234 are accepted. Any other type leaves the number empty, yet the
        // outcome stays ok, since the request was accepted.
        if (number != decoded->end() && (number->is_string() || number->is_number_integer()))
            o.ticketNumber = number->is_string() ? QString::fromStdString(number->get<std::string>())
                                                 : QString::number(number->get<std::int64_t>());
        const auto email = decoded->find("email");
        // The address in the answer goes before the typed one. Either is normalized below, in the
        // form the ticket calls send.
        o.email = email != decoded->end() && email->is_string()
                      ? QString::fromStdString(email->get<std::string>())
                      : typed;
        o.email = normalizedEmail(o.email);
        done(o);
    });
}

}  // namespace dorvilex::support
