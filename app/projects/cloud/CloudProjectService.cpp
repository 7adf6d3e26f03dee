/*
 * Turns each cloud action into an HTTP request with the user's token, and the answer into a
 * CloudResult. A public call describes its request as a Call and gives it to ask, which joins the
 * caller's done and a reader for the body into finish; send then fetches the token, checks the
 * address and sends the request. On the way back finish first lets refusal sort out missing
 * answers and unexpected statuses, and only then does the reader see the body. The helpers that
 * read JSON throw ReadError, which the fromJson functions turn into an empty optional.
 */
#include "app/projects/cloud/CloudProjectService.h"

#include "app/account/session/AuthService.h"
#include "app/core/backend/BackendConfig.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/backend/JsonBody.h"
#include "app/core/base/Scheduler.h"
#include "app/core/services/Services.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace dorvilex::projects {

using Json = nlohmann::ordered_json;

namespace {

const QString kCloudBase = QStringLiteral("/api/v1/cloud");

// Lets a wrong value deep in an answer end the reading at once, without a check after each field;
// it must not leave the fromJson functions.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Treats a key holding null like an absent one, so the readers built on it give both the same
// meaning. The pointer looks into `object` and is good only as long as that lives.
const Json* member(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

QString requiredText(const Json& object, const char* key)
{
    const Json* v = member(object, key);
    if (!v || !v->is_string())
        throw ReadError(std::string("\"") + key + "\" mancante o non testo");
    return QString::fromStdString(v->get<std::string>());
}

std::optional<QString> optionalText(const Json& object, const char* key)
{
    const Json* v = member(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throw ReadError(std::string("\"") + key + "\" non è un testo");
    return QString::fromStdString(v->get<std::string>());
}

// An empty `fallback` makes the key required. A fallback covers only an absent or null key: text
// or 3.5 throws even when one is given.
qint64 integerOr(const Json& object, const char* key, std::optional<qint64> fallback)
{
    const Json* v = member(object, key);
    if (!v) {
        if (!fallback)
            throw ReadError(std::string("\"") + key + "\" mancante");
        return *fallback;
    }
    if (!v->is_number_integer())
        throw ReadError(std::string("\"") + key + "\" non è un intero");
    return v->get<qint64>();
}

QDateTime requiredTime(const Json& object, const char* key)
{
    const QString text = requiredText(object, key);
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        throw ReadError(std::string("\"") + key + "\" non è una data");
    return t;
}

// Takes the first of `keys` that holds a value, so their order is their rank: with {"limit",
// "per_page"} and only "per_page": 20 it gives 20. A wrong type under that key throws and does not
// move on to the next. `given` tells a real 0 from no number at all, which the return value alone
// cannot.
int countOf(const Json& object, std::initializer_list<const char*> keys, std::optional<int> fallback,
            bool& given)
{
    for (const char* key : keys) {
        const Json* v = member(object, key);
        if (!v)
            continue;
        if (!v->is_number_integer())
            throw ReadError(std::string("\"") + key + "\" non è un intero");
        given = true;
        // Clamped as 64 bits before the cast, which would otherwise change numbers beyond int: -3
        // becomes 0 and 5000000000 becomes 2147483647.
        return static_cast<int>(std::clamp<qint64>(v->get<qint64>(), 0, std::numeric_limits<int>::max()));
    }
    given = fallback.has_value();
    return fallback.value_or(0);
}

// Quotes and line breaks would end the header of a form part early.
QByteArray headerSafe(const QString& text)
{
    QByteArray out = text.toUtf8();
    out.replace('"', "%22");
    out.replace('\r', "%0D");
    out.replace('\n', "%0A");
    return out;
}

// Builds a form body in the order of the calls. Each part ends with a line break, so that the next
// boundary starts on a line of its own. The `name` of a part goes into its header as it is, which
// suits the literals passed here.
class Multipart {
public:
    // The data is not searched for the boundary; 64 random bits make a clash with the uploaded
    // text very unlikely.
    Multipart() : m_boundary("dorvilex-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16))
    {
    }

    void field(const char* name, const QString& value)
    {
        m_body += "--" + m_boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n"
                  + value.toUtf8() + "\r\n";
    }
    void file(const char* name, const QString& fileName, const QByteArray& type, const QByteArray& data)
    {
        m_body += "--" + m_boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\""
                  + headerSafe(fileName) + "\"\r\nContent-Type: " + type + "\r\n\r\n" + data + "\r\n";
    }
    // Adds the closing boundary to a copy, so m_body stays open for more parts. The result must
    // travel with contentType() of the same object, since the receiver splits the body at the
    // boundary named there.
    QByteArray body() const { return m_body + "--" + m_boundary + "--\r\n"; }
    QByteArray contentType() const { return "multipart/form-data; boundary=" + m_boundary; }

private:
    QByteArray m_boundary;
    QByteArray m_body;
};

// The charset the answer names; else UTF-8 for JSON and ISO-8859-1 for the rest.
QString bodyAsText(const core::HttpResponse& response)
{
    static const QRegularExpression charsetRe(QStringLiteral(R"(charset\s*=\s*"?([A-Za-z0-9._:-]+))"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString type = QString::fromLatin1(response.header("content-type").value_or(QByteArray()));
    const auto m = charsetRe.match(type);
    if (m.hasMatch()) {
        QStringDecoder decoder(m.captured(1).toLatin1().constData());
        // A charset Qt has no decoder for falls through to the defaults below, so an odd header
        // still gives text. The last default cannot fail, as Latin-1 has a character for every
        // byte.
        if (decoder.isValid())
            return decoder.decode(response.body);
    }
    if (type.trimmed().startsWith(QLatin1String("application/json"), Qt::CaseInsensitive))
        return QString::fromUtf8(response.body);
    return QString::fromLatin1(response.body);
}

}  // namespace

// --- records ---------------------------------------------------------------

QString CloudProject::normalizeKind(const Json& value)
{
    if (value.is_string()) {
        const std::string kind = value.get<std::string>();
        if (kind == "program" || kind == "project" || kind == "drawing")
            return QString::fromStdString(kind);
    }
    return QStringLiteral("program");
}

std::optional<CloudProject> CloudProject::fromJson(const Json& json, std::string* error)
{
    // Catches every std::exception, so errors of the JSON library also end as an unreadable item.
    // `error` may be null; the reason is then dropped.
    try {
        if (!json.is_object())
            throw ReadError("la voce non è un oggetto");
        CloudProject p;
        p.id = integerOr(json, "id", std::nullopt);
        p.name = requiredText(json, "name");
        p.description = optionalText(json, "description").value_or(QString());
        p.createdAt = requiredTime(json, "created_at");
        p.updatedAt = requiredTime(json, "updated_at");
        p.thumbnailUrl = optionalText(json, "thumbnail_url");
        p.gcodeUrl = optionalText(json, "gcode_url");
        p.gcodeSize = integerOr(json, "gcode_size", 0);
        p.machineType = optionalText(json, "machine_type").value_or(QStringLiteral("lathe"));
        p.brand = optionalText(json, "brand");
        // kind and is_official are lenient where the fields above are strict: a value of the wrong
        // type becomes "program" or false and does not fail the item. The text "true" is therefore
        // not official.
        const Json* kind = member(json, "kind");
        p.kind = normalizeKind(kind ? *kind : Json());
        const Json* official = member(json, "is_official");
        p.isOfficial = official && official->is_boolean() && official->get<bool>();
        return p;
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

Json CloudProject::toJson() const
{
    // An empty optional is written as null and not left out, so the set of keys is the same for
    // each project; member reads the null back as absent.
    auto optional = [](const std::optional<QString>& v) { return v ? Json(v->toStdString()) : Json(); };
    return {{"id", id},
            {"name", name.toStdString()},
            {"description", description.toStdString()},
            {"created_at", createdAt.toString(Qt::ISODateWithMs).toStdString()},
            {"updated_at", updatedAt.toString(Qt::ISODateWithMs).toStdString()},
            {"thumbnail_url", optional(thumbnailUrl)},
            {"gcode_url", optional(gcodeUrl)},
            {"gcode_size", gcodeSize},
            {"machine_type", machineType.toStdString()},
            {"brand", optional(brand)},
            {"kind", kind.toStdString()},
            {"is_official", isOfficial}};
}

std::optional<CloudProjectList> CloudProjectList::fromJson(const Json& answer, std::string* error)
{
    try {
        // An answer that is no object gives an empty list, not an error. The reference keeps the
        // temporary alive to the end of the block, which matters because data, items and counts
        // point into it.
        const Json& top = answer.is_object() ? answer : Json::object();
        const Json* data = member(top, "data");
        const Json* items = nullptr;
        const Json* counts = nullptr;
        static const Json emptyMeta = Json::object();
        if (data && data->is_array()) {
            items = data;
            counts = member(top, "meta");
            if (counts && !counts->is_object())
                throw ReadError("\"meta\" non è un oggetto");
            if (!counts)
                counts = &emptyMeta;
        } else if (data && data->is_object()) {
            // The first key with a value decides, even when that value is no array: {"projects":
            // "x", "items": [...]} gives no items, as the search does not go on to "items".
            for (const char* key : {"projects", "data", "items"}) {
                if (const Json* v = member(*data, key)) {
                    items = v->is_array() ? v : nullptr;
                    break;
                }
            }
            counts = data;
        }
        CloudProjectList list;
        if (items) {
            for (const Json& item : *items) {
                std::string why;
                auto p = CloudProject::fromJson(item, &why);
                if (!p)
                    throw ReadError("voce non leggibile: " + why);
                list.items.push_back(std::move(*p));
            }
        }
        bool limitGiven = false;
        bool usedGiven = false;
        if (counts) {
            // The further names count only in the object form. With an array of two items and
            // "meta": {"total": 90}, `used` is not given and becomes 2.
            const bool arrayForm = data && data->is_array();
            list.limit = arrayForm ? countOf(*counts, {"limit"}, std::nullopt, limitGiven)
                                   : countOf(*counts, {"limit", "per_page"}, std::nullopt, limitGiven);
            list.used = arrayForm ? countOf(*counts, {"used"}, std::nullopt, usedGiven)
                                  : countOf(*counts, {"used", "count", "total"}, std::nullopt, usedGiven);
        }
        // Decided by the flag and not by the value, so a limit of 0 from the server stays 0 and is
        // not taken for a missing one.
        if (!limitGiven)
            list.limit = 50;
        if (!usedGiven)
            list.used = static_cast<int>(list.items.size());
        return list;
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

// --- calls -----------------------------------------------------------------

struct CloudProjectService::Call {
    const char* operation;  // "getProjects", ... for the log line
    QByteArray method;
    QString path;  // under the backend's base address
    int timeoutMs = kListTimeoutMs;
    // The rest have initialisers, so that a call without a body names only the above.
    QByteArray body{};
    QByteArray contentType{};
    // Called once with the answer, or with the failure text (network_error /
    // not_authenticated); `ask` sets it.
    std::function<void(const core::HttpResponse*, const QString& failure)> finish{};
};

CloudProjectService::CloudProjectService(core::HttpClient& http, account::AuthService& auth,
                                         const core::Services& services)
    : m_http(http), m_auth(auth), m_services(services)
{
}

void CloudProjectService::send(Call call) const
{
    // Taken out of the members here because a lambda naming m_http would capture `this`, and the
    // callbacks may run after the service is gone.
    core::HttpClient* http = &m_http;
    const core::Services* services = &m_services;
    m_auth.readAuthToken([http, services, call = std::move(call)](std::optional<QString> token) mutable {
        // Comes before the address checks, so a user who is not signed in is told so even when the
        // backend is not configured.
        if (!isAuthenticated(token)) {
            call.finish(nullptr, QStringLiteral("not_authenticated"));
            return;
        }
        const QUrl url = core::BackendConfig::endpoint(call.path);
        auto networkError = [&](const QString& why) {
            services->debugLog(std::string("CloudProjectService.") + call.operation
                               + " error: " + why.toStdString());
            call.finish(nullptr, QStringLiteral("network_error"));
        };
        if (!url.isValid()) {
            networkError(QStringLiteral("indirizzo del backend non configurato"));
            return;
        }
        // The token is a secret: never in clear over the network.
        if (!core::mayCarrySecrets(url)) {
            networkError(QStringLiteral("token non inviato a un indirizzo non https: ")
                         + url.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery));
            return;
        }
        core::HttpRequest request;
        request.method = call.method;
        request.url = url.toString(QUrl::FullyEncoded);
        request.headers = {{"Authorization", "Bearer " + token->toUtf8()}, {"Accept", "application/json"}};
        request.rawBody = call.body;
        request.rawContentType = call.contentType;
        request.timeout = core::Milliseconds(call.timeoutMs);
        http->send(std::move(request), [services, call](const core::HttpResponse& response) {
            // Only a missing answer ends here. An error status such as 500 is an answer too and
            // goes on to finish, where it is held against the accepted statuses.
            if (!response.hasAnswer()) {
                services->debugLog(std::string("CloudProjectService.") + call.operation
                                   + " error: " + response.error.toStdString());
                call.finish(nullptr, QStringLiteral("network_error"));
                return;
            }
            call.finish(&response, {});
        });
    });
}

QString CloudProjectService::cloudErrorMessage(const core::HttpResponse& response) const
{
    return errorMessage(m_services, response);
}

QString CloudProjectService::errorMessage(const core::Services& services, const core::HttpResponse& response)
{
    // A body that cannot be decoded, such as an HTML page, counts as an empty object, so neither
    // key is found and the text with the status is used.
    const Json body = core::decodeJsonMap(response, services.crashReporter).value_or(Json::object());
    for (const char* key : {"message", "error"}) {
        const auto it = body.find(key);
        if (it == body.end() || it->is_null())
            continue;
        if (it->is_string())
            return QString::fromStdString(it->get<std::string>());
        // Only an absent or null "message" gives "error" its turn. One that is not text ends the
        // search: {"message": 5, "error": "x"} with status 500 gives the translated text with 500,
        // not "x".
        break;
    }
    return services.tr(QStringLiteral("ui.cloud_errorCode"),
                       {{QStringLiteral("statusCode"), QString::number(response.status)}});
}

std::optional<QString> CloudProjectService::refusal(const core::Services& services,
                                                    const core::HttpResponse* response,
                                                    const QString& failure, const std::vector<int>& accepted)
{
    if (!response)
        return failure;
    if (std::find(accepted.begin(), accepted.end(), response->status) == accepted.end())
        return errorMessage(services, *response);
    return std::nullopt;
}

template <typename T, typename Read>
void CloudProjectService::ask(Call call, std::vector<int> accepted, Done<T> done, Read read) const
{
    const core::Services* services = &m_services;
    // Everything finish needs is moved into it or held by pointer, as ask returns without waiting
    // for the answer. `r` can be dereferenced for read because refusal has already returned a text
    // for a null one.
    call.finish = [services, accepted = std::move(accepted), done = std::move(done),
                   read = std::move(read)](const core::HttpResponse* r, const QString& failure) {
        if (const auto why = refusal(*services, r, failure, accepted))
            return done(CloudResult<T>::failed(*why));
        done(read(*services, *r));
    };
    send(std::move(call));
}

void CloudProjectService::getProjects(const std::optional<QString>& machineType,
                                      Done<CloudProjectList> done) const
{
    QString path = kCloudBase + QStringLiteral("/projects");
    // Encoding keeps the filter one parameter: "lathe & mill" becomes lathe%20%26%20mill, while a
    // bare & would start another. Only an empty optional leaves the filter out; an empty text is
    // sent as "?machine_type=".
    if (machineType)
        path += QStringLiteral("?machine_type=") + QString::fromLatin1(QUrl::toPercentEncoding(*machineType));
    ask<CloudProjectList>(
        {.operation = "getProjects", .method = "GET", .path = path, .timeoutMs = kListTimeoutMs}, {200},
        std::move(done), [](const core::Services& services, const core::HttpResponse& r) {
            using Result = CloudResult<CloudProjectList>;
            const Json answer = core::decodeJsonMap(r, services.crashReporter).value_or(Json::object());
            std::string why;
            auto list = CloudProjectList::fromJson(answer, &why);
            if (!list) {
                services.debugLog("CloudProjectService.getProjects error: " + why);
                return Result::failed(QStringLiteral("network_error"));
            }
            return Result::ok(std::move(*list));
        });
}

void CloudProjectService::downloadGcode(qint64 id, Done<QString> done) const
{
    ask<QString>({.operation = "downloadGcode",
                  .method = "GET",
                  .path = kCloudBase + QStringLiteral("/projects/%1/gcode").arg(id),
                  .timeoutMs = kTransferTimeoutMs},
                 {200}, std::move(done), [](const core::Services&, const core::HttpResponse& r) {
                     return CloudResult<QString>::ok(bodyAsText(r));
                 });
}

QString CloudProjectService::uploadFileName(const QString& name, const QString& kind,
                                            const QString& machineType)
{
    // The kind is looked at first; the machine type only chooses within project and program. An
    // unknown kind is named like a program, so one for a "printer" ends in ".gcode".
    QString ending;
    if (kind == QLatin1String("drawing"))
        ending = QStringLiteral(".cnccad.json");
    else if (kind == QLatin1String("project"))
        ending = machineType == QLatin1String("lathe") ? QStringLiteral(".cncproj") : QStringLiteral(".json");
    else
        ending = machineType == QLatin1String("printer") ? QStringLiteral(".gcode") : QStringLiteral(".nc");
    QString base = name;
    // Only spaces are replaced. Quotes and line breaks stay in the returned name and are encoded
    // by headerSafe when the form is built.
    base.replace(QLatin1Char(' '), QLatin1Char('_'));
    return base + ending;
}

void CloudProjectService::createProject(const QString& name, const QString& description,
                                        const QString& content, Done<CloudProject> done,
                                        const QString& machineType, const QString& kind,
                                        const std::optional<QString>& brand) const
{
    Multipart form;
    form.field("name", name);
    form.field("description", description);
    form.field("machine_type", machineType);
    form.field("kind", kind);
    // An empty brand counts as none, here and in `sent`, so the substitute item matches what the
    // server received.
    if (brand && !brand->isEmpty())
        form.field("brand", *brand);
    form.file("gcode", uploadFileName(name, kind, machineType), "text/plain; charset=utf-8",
              content.toUtf8());
    // What was sent stands for the item when the server's answer does not.
    CloudProject sent;
    // The id stays 0, as only the server can assign it, so a caller who gets this item with a
    // warning cannot use it to download or delete the project.
    sent.name = name;
    sent.description = description;
    sent.machineType = machineType;
    sent.kind = kind;
    sent.brand = brand && !brand->isEmpty() ? brand : std::nullopt;
    sent.createdAt = sent.updatedAt = m_services.scheduler.now();
    ask<CloudProject>(
        {.operation = "createProject",
         .method = "POST",
         .path = kCloudBase + QStringLiteral("/projects"),
         .timeoutMs = kTransferTimeoutMs,
         .body = form.body(),
         .contentType = form.contentType()},
        {200, 201}, std::move(done),
        [sent = std::move(sent)](const core::Services& services, const core::HttpResponse& r) {
            using Result = CloudResult<CloudProject>;
            const Json answer = core::decodeJsonMap(r, services.crashReporter).value_or(Json::object());
            const auto data = answer.find("data");
            // The item may sit under "data" or be the answer itself. {"ok": true} is thus read as
            // an item and fails for lack of an id, which leads to the warning below.
            const Json& item = data != answer.end() && data->is_object() ? *data : answer;
            std::string why;
            auto project = CloudProject::fromJson(item, &why);
            if (!project) {
                services.debugLog("CloudProjectService.createProject: caricato, risposta incompleta: " + why);
                return Result::accepted(sent, QStringLiteral("answer_incomplete"));
            }
            return Result::ok(std::move(*project));
        });
}

void CloudProjectService::deleteProject(qint64 id, Done<CloudNothing> done) const
{
    // The body is not read, so the status alone decides the outcome and an empty 204 is a full
    // success.
    ask<CloudNothing>({.operation = "deleteProject",
                       .method = "DELETE",
                       .path = kCloudBase + QStringLiteral("/projects/%1").arg(id),
                       .timeoutMs = kListTimeoutMs},
                      {200, 204}, std::move(done), [](const core::Services&, const core::HttpResponse&) {
                          return CloudResult<CloudNothing>::ok({});
                      });
}

}  // namespace dorvilex::projects
