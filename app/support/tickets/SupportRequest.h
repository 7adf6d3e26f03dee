#pragma once

#include "app/core/base/Scheduler.h"
#include "app/support/tickets/SupportRecords.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace dorvilex::core {
class HttpClient;
}

namespace dorvilex::support {

// The contact reasons in the order shown: the value sent and the label's key.
struct SupportContactReason {
    const char* value;
    const char* labelKey;
};
extern const SupportContactReason kSupportContactReasons[5];

struct SupportRequestFields {
    QString firstName;
    QString lastName;
    QString email;
    QString reason;
    QString message;
    QStringList attachments;  // paths, at most kMaxAttachments
};

constexpr int kMaxAttachments = 3;
constexpr qint64 kMaxPictureBytes = 5 * 1024 * 1024;

// The translation key of each field's fault, empty when the field is valid
// (trimmed first: names of 2 characters at least, a message of 10).
struct SupportFieldErrors {
    QString firstName;
    QString lastName;
    QString email;
    QString message;
    bool any() const
    {
        return !firstName.isEmpty() || !lastName.isEmpty() || !email.isEmpty() || !message.isEmpty();
    }
};
SupportFieldErrors validateSupportFields(const SupportRequestFields& fields);

// What sending a new request came to: the ticket to follow, or the
// translation key of the message to show (with a detail for the generic one).
struct NewTicketOutcome {
    bool ok = false;
    QString ticketNumber;  // empty when the answer named none
    QString email;  // the address the ticket is followed with
    QString errorKey;
    QString errorDetail;
};

// The device-information map that travels with a request.
Json collectSupportDeviceInfo(const std::optional<QString>& accountEmail,
                              const std::optional<QString>& accountName);

// The multipart POST of a new request to "/api/v1/support/tickets". It carries
// the session token when the user is signed in, so the ticket belongs to the
// account; it gives up after kNewTicketTimeout with its own message.
class SupportRequestSender {
public:
    static constexpr core::Milliseconds kNewTicketTimeout{60'000};

    explicit SupportRequestSender(core::HttpClient& http) : m_http(http) {}
    void send(const SupportRequestFields& fields, const Json& deviceInfo,
              std::function<void(NewTicketOutcome)> done) const;

    // The message for a failed answer, chosen by the backend's error code and
    // the status, never by words inside a message.
    static NewTicketOutcome failureOf(int status, const QString& code, const QString& message);

private:
    core::HttpClient& m_http;
};

}  // namespace dorvilex::support
