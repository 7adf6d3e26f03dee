// The tutorials under "/api/v1/tutorials": the catalogue comes from the
// assets ("tutorials/catalogue.json", titles per language), the counters,
// reactions and comments from the database. Videos and thumbnails are files
// under "tutorials/" named by the catalogue; an entry without its file simply
// has none.

#include "tools/local_backend/LocalBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace dorvilex::tools {

namespace {

using Json = LocalBackend::Json;

// Each request first makes sure the tables exist and reads the catalogue afresh, then
// LocalBackend::tutorials picks a branch from the method and the path after the tutorial's id.
// tutorialJson merges a catalogue entry with its rows in the database; the list and the reaction
// branch both answer through it, so their numbers agree. Media requests pass through tutorialFile,
// which settles the path, and fileReply, which cuts out the asked bytes. Listing, counting a view,
// playing and reading comments work signed out, while writing or deleting a comment and reacting
// need a user. The catalogue decides which tutorials exist: the tables hold only its ids and no
// titles.
constexpr const char* kTutorialSchema[] = {
    "CREATE TABLE IF NOT EXISTS tutorial_views (tutorial_id INTEGER PRIMARY KEY, views INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS tutorial_reactions (tutorial_id INTEGER NOT NULL, user_id INTEGER NOT NULL "
    "REFERENCES users(id) ON DELETE CASCADE, kind TEXT NOT NULL, PRIMARY KEY (tutorial_id, user_id))",
    "CREATE TABLE IF NOT EXISTS tutorial_comments (id INTEGER PRIMARY KEY AUTOINCREMENT, tutorial_id INTEGER "
    "NOT NULL, user_id INTEGER REFERENCES users(id) ON DELETE SET NULL, display_name TEXT NOT NULL, body "
    "TEXT "
    "NOT NULL, created_at TEXT NOT NULL)",
    // Who has been counted for a video: "user:<id>" signed in, the client otherwise.
    "CREATE TABLE IF NOT EXISTS tutorial_viewers (tutorial_id INTEGER NOT NULL, viewer TEXT NOT NULL, "
    "PRIMARY KEY (tutorial_id, viewer))",
};

// Counted on the trimmed text in QString units, which are UTF-16: a character outside the basic
// plane, as many emoji are, takes two of the 4000.
constexpr qsizetype kMaxCommentChars = 4000;

// The id is taken out for lookup and as the database key; `json` keeps the whole catalogue object,
// whose other fields are read only when an answer needs them.
struct CatalogueEntry {
    qint64 id = 0;
    Json json;
};

// A missing, malformed or non-array catalogue gives an empty list, so the API then shows no
// tutorials instead of failing. Nothing is cached: an edited catalogue counts from the next
// request on.
std::vector<CatalogueEntry> readCatalogue(const QString& assetRoot)
{
    QFile file(assetRoot + QStringLiteral("/tutorials/catalogue.json"));
    std::vector<CatalogueEntry> out;
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QByteArray bytes = file.readAll();
    // With exceptions turned off, broken JSON comes back as a discarded value, which the array
    // check below turns away.
    const Json json = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!json.is_array())
        return out;
    for (const Json& item : json) {
        // An item without an integer id is skipped alone; the rest of the catalogue stays usable.
        if (item.is_object() && item.contains("id") && item["id"].is_number_integer())
            out.push_back({item["id"].get<qint64>(), item});
    }
    return out;
}

// Looks the language up in an object such as {"it": "...", "en": "..."}. With "de" asked and only
// those two present, the Italian text is given; with neither "de" nor "it", the result is empty. A
// value that is not a string counts as absent.
QString localized(const Json& entry, const char* key, const QString& language)
{
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_object())
        return {};
    for (const QString& lang : {language, QStringLiteral("it")}) {
        const auto text = it->find(lang.toStdString());
        if (text != it->end() && text->is_string())
            return QString::fromStdString(text->get<std::string>());
    }
    return {};
}

// A file the catalogue names under "tutorials/": one plain name, nothing that
// climbs out of the folder.
QString tutorialFile(const QString& assetRoot, const Json& entry, const char* key)
{
    // Every failure ends in an empty path, be it a missing key, a refused name or a file that is
    // not there. Callers need to test only for that.
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string())
        return {};
    const QString name = QString::fromStdString(it->get<std::string>());
    // Without a slash, and with a dot only before the extension, neither "../x.mp4" nor "a/b.mp4"
    // can match. Case counts too: "intro.mp4" passes, "intro.MP4" does not.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+\\.(webm|mp4|png|jpg)$"));
    if (!plain.match(name).hasMatch())
        return {};
    const QString path = QDir(assetRoot + QStringLiteral("/tutorials")).filePath(name);
    return QFileInfo(path).isFile() ? path : QString();
}

// Relies on tutorialFile having let only four extensions through: whatever is not webm, mp4 or png
// must be jpg. An extension added to that pattern needs its own branch here.
QByteArray mimeOf(const QString& path)
{
    if (path.endsWith(QLatin1String(".webm")))
        return "video/webm";
    if (path.endsWith(QLatin1String(".mp4")))
        return "video/mp4";
    if (path.endsWith(QLatin1String(".png")))
        return "image/png";
    return "image/jpeg";
}

// A file's answer with byte ranges, so that a player can seek and a broken
// download resume: 206 with the asked bytes, 416 for bytes past the end.
LocalBackend::Reply fileReply(QFile& file, const QByteArray& mime, const WireRequest& request)
{
    using Kind = ByteRangeAsk::Kind;
    const qint64 size = file.size();
    const ByteRangeAsk ask = parseByteRange(request.header("range"), size);
    LocalBackend::Reply reply;
    reply.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
    // A HEAD request takes the same path as GET, reading included, so status and headers come out
    // alike; only this flag differs.
    reply.withBody = request.method != "HEAD";
    if (ask.kind == Kind::unsatisfiable) {
        reply.status = 416;
        reply.contentType.clear();
        reply.headers.append(qMakePair(QByteArray("Content-Range"), "bytes */" + QByteArray::number(size)));
        return reply;
    }
    reply.contentType = mime;
    if (ask.kind == Kind::whole) {
        reply.body = file.readAll();
        return reply;
    }
    // Both ends are inclusive, hence the + 1: first 200 and last 299 make 100 bytes, answered as
    // "bytes 200-299/1000" for a file of 1000.
    const qint64 length = ask.last - ask.first + 1;
    // A failed seek leaves the body empty, so the length check below catches it together with a
    // short read.
    if (file.seek(ask.first))
        reply.body = file.read(length);
    if (reply.body.size() != length) {
        // The file changed under us: no part of it passes for the asked one.
        reply.status = 500;
        reply.body.clear();
        return reply;
    }
    reply.status = 206;
    reply.headers.append(qMakePair(QByteArray("Content-Range"), "bytes " + QByteArray::number(ask.first) + '-'
                                                                    + QByteArray::number(ask.last) + '/'
                                                                    + QByteArray::number(size)));
    return reply;
}

}  // namespace

// Runs at the start of every tutorials request, which IF NOT EXISTS makes harmless. By the schema
// a deleted user's reactions go too, while the comments stay under their stored display name with
// a null user_id; such a comment no longer matches the DELETE branch, as "user_id = ?" is never
// true for null.
void LocalBackend::ensureTutorialTables()
{
    for (const char* sql : kTutorialSchema)
        m_db.exec(sql);
}

// `rest` is the path after the tutorials prefix: empty for the list, else "7", "7/video" or
// "7/comments/12". The branches are tried in order, and the ones open to everybody stand above the
// shared sign-in lookup. A known tutorial with an unknown operation or an unfitting method falls
// through to the 404 at the end.
LocalBackend::Reply LocalBackend::tutorials(Call& call, const QString& rest)
{
    ensureTutorialTables();
    const QByteArray& m = call.request.method;
    const std::vector<CatalogueEntry> catalogue = readCatalogue(m_options.assetRoot);
    auto json = [](int status, const Json& body) {
        Reply reply;
        reply.status = status;
        reply.body = QByteArray::fromStdString(body.dump());
        return reply;
    };

    if (rest.isEmpty()) {
        if (m != "GET")
            return failure(call, 405, "method_not_allowed", QStringLiteral("srv_notFound"));
        const QString category
            = QUrlQuery(call.request.query).queryItemValue(QStringLiteral("category"), QUrl::FullyDecoded);
        // Signing in is optional here: user id 0 stands for nobody and leaves user_reaction null.
        const std::optional<User> user = authenticated(call);
        Json list = Json::array();
        for (const CatalogueEntry& e : catalogue) {
            const QString entryCategory = QString::fromStdString(e.json.value("category", std::string()));
            if (!category.isEmpty() && category != entryCategory)
                continue;
            list.push_back(tutorialJson(call, e.id, e.json, user ? user->id : 0));
        }
        return json(200, list);
    }

    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    bool ok = false;
    // Without a slash the position is -1, and left(-1) gives the whole string, so "7" parses as id
    // 7 with an empty operation. "7/comments/12" gives id 7 and operation "comments/12".
    const qint64 id = rest.left(slash).toLongLong(&ok);
    const QString op = slash < 0 ? QString() : rest.mid(slash + 1);
    const auto entry
        = std::find_if(catalogue.begin(), catalogue.end(), [&](const auto& e) { return e.id == id; });
    // Checked before any write, so no rows arise for an id the catalogue lacks.
    if (!ok || entry == catalogue.end())
        return failure(call, 404, "not_found", QStringLiteral("srv_notFound"));
    const QVariant key = QVariant::fromValue<qlonglong>(id);

    if (m == "POST" && op == QLatin1String("view")) {
        // A view counts once per user and video, however often it is played.
        const std::optional<User> viewer = authenticated(call);
        // The prefixes keep the two kinds of viewer apart in one column. Somebody who plays a
        // video signed out and later signed in is therefore counted twice.
        const QString who
            = viewer ? QStringLiteral("user:%1").arg(viewer->id) : QStringLiteral("client:") + call.client;
        m_db.exec("INSERT OR IGNORE INTO tutorial_viewers (tutorial_id, viewer) VALUES (?, ?)", {key, who});
        // changes() speaks of the latest statement, so it must directly follow the INSERT OR
        // IGNORE: 1 for a new viewer, 0 when the primary key already holds the pair. The first
        // view creates the counter row at 1, later ones add to it.
        if (m_db.changes() > 0)
            m_db.exec("INSERT INTO tutorial_views (tutorial_id, views) VALUES (?, 1) "
                      "ON CONFLICT(tutorial_id) DO UPDATE SET views = views + 1",
                      {key});
        const auto row = m_db.queryOne("SELECT views FROM tutorial_views WHERE tutorial_id = ?", {key});
        return json(200, Json{{"views_count", row ? (*row)[0].toLongLong() : 0}});
    }
    if ((m == "GET" || m == "HEAD") && (op == QLatin1String("video") || op == QLatin1String("thumbnail"))) {
        const QString path = tutorialFile(m_options.assetRoot, entry->json,
                                          op == QLatin1String("video") ? "video" : "thumbnail");
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return failure(call, 404, "not_found", QStringLiteral("srv_notFound"));
        return fileReply(file, mimeOf(path), call.request);
    }
    if (m == "GET" && op == QLatin1String("comments")) {
        Json list = Json::array();
        // Newest first, by the growing id. Only the list is capped: with 250 comments it holds
        // 200, while comments_count still says 250.
        for (const DbRow& row : m_db.query("SELECT id, display_name, body, created_at FROM tutorial_comments "
                                           "WHERE tutorial_id = ? ORDER BY id DESC LIMIT 200",
                                           {key}))
            list.push_back({{"id", row[0].toLongLong()},
                            {"display_name", row[1].toString().toStdString()},
                            {"body", row[2].toString().toStdString()},
                            {"created_at", row[3].toString().toStdString()}});
        return json(200, list);
    }
    const std::optional<User> user = authenticated(call);
    static const QString commentsPrefix = QStringLiteral("comments/");
    if (m == "DELETE" && op.startsWith(commentsPrefix)) {
        if (!user)
            return unauthenticated(call);
        bool idOk = false;
        const qlonglong commentId = op.mid(commentsPrefix.size()).toLongLong(&idOk);
        // Only one's own: somebody else's comment is as missing as none.
        if (idOk)
            m_db.exec("DELETE FROM tutorial_comments WHERE id = ? AND tutorial_id = ? AND user_id = ?",
                      {commentId, key, user->id});
        // The order matters: with an unreadable id no DELETE ran, and changes() would still tell
        // of an earlier statement.
        if (!idOk || m_db.changes() == 0)
            return failure(call, 404, "not_found", QStringLiteral("srv_notFound"));
        Reply reply;
        reply.status = 204;
        reply.contentType.clear();
        return reply;
    }
    if (m == "POST" && op == QLatin1String("comments")) {
        if (!user)
            return unauthenticated(call);
        const QString commenter = QStringLiteral("user:%1").arg(user->id);
        // One allowance per user across all tutorials. It is looked at before the body is read but
        // charged only after the insert, so a comment refused with 422 costs nothing.
        if (const std::int64_t wait = m_comments.retryAfterMs(commenter, nowMs()); wait > 0)
            return tooManyAttempts(call, wait);
        const QString body = call.json && call.json->is_object() && (*call.json)["body"].is_string()
                                 ? QString::fromStdString((*call.json)["body"].get<std::string>()).trimmed()
                                 : QString();
        if (body.isEmpty() || body.size() > kMaxCommentChars)
            return failure(call, 422, "validation_error", QStringLiteral("srv_badRequest"));
        const QString first = QString::fromStdString(user->json.value("first_name", std::string()));
        const QString last = QString::fromStdString(user->json.value("last_name", std::string()));
        // "Anna" and "Rossi" show as "Anna R.", a first name alone stays as it is, and with both
        // empty the part of the email before the @ stands in.
        QString name = (first + QLatin1Char(' ') + last.left(1)).trimmed();
        if (!last.isEmpty())
            name += QLatin1Char('.');
        if (name.isEmpty())
            name = user->email.section(QLatin1Char('@'), 0, 0);
        // No moderator works on this machine: a comment is published as it arrives.
        m_db.exec("INSERT INTO tutorial_comments (tutorial_id, user_id, display_name, body, created_at) "
                  "VALUES (?, ?, ?, ?, ?)",
                  {key, user->id, name, body, nowIso()});
        m_comments.record(commenter, nowMs());
        return json(201, Json{{"id", m_db.lastInsertId()}, {"status", "pending"}});
    }
    if (m == "POST" && (op == QLatin1String("like") || op == QLatin1String("dislike"))) {
        if (!user)
            return unauthenticated(call);
        const auto row = m_db.queryOne(
            "SELECT kind FROM tutorial_reactions WHERE tutorial_id = ? AND user_id = ?", {key, user->id});
        // The same reaction again withdraws it; the other one replaces it.
        if (row && (*row)[0].toString() == op)
            m_db.exec("DELETE FROM tutorial_reactions WHERE tutorial_id = ? AND user_id = ?",
                      {key, user->id});
        else
            m_db.exec("INSERT INTO tutorial_reactions (tutorial_id, user_id, kind) VALUES (?, ?, ?) "
                      "ON CONFLICT(tutorial_id, user_id) DO UPDATE SET kind = excluded.kind",
                      {key, user->id, op});
        // Built after the write, so the counts and user_reaction already show the change; after a
        // withdrawal user_reaction is null.
        const Json t = tutorialJson(call, id, entry->json, user->id);
        return json(200, Json{{"user_reaction", t["user_reaction"]},
                              {"likes_count", t["likes_count"]},
                              {"dislikes_count", t["dislikes_count"]}});
    }
    return failure(call, 404, "not_found", QStringLiteral("srv_notFound"));
}

// Costs four counting queries per entry, and a fifth for a signed-in user: a list of 20 tutorials
// runs 100.
LocalBackend::Json LocalBackend::tutorialJson(const Call& call, qint64 id, const Json& entry, qint64 userId)
{
    const QVariant key = QVariant::fromValue<qlonglong>(id);
    auto number = [&](const char* sql, std::vector<QVariant> params) {
        const auto row = m_db.queryOne(sql, params);
        // A tutorial nobody has viewed has no row in tutorial_views and reads as 0; the COUNT
        // queries always give a row.
        return row ? (*row)[0].toLongLong() : 0LL;
    };
    const QString base = QStringLiteral("%1/api/v1/tutorials/%2/").arg(baseUrl()).arg(id);
    Json out = {
        {"id", id},
        {"title", localized(entry, "title", call.language).toStdString()},
        {"description", localized(entry, "description", call.language).toStdString()},
        {"category", entry.value("category", std::string())},
        {"youtube_id", entry.value("youtube_id", std::string())},
        {"thumbnail_url", (base + QStringLiteral("thumbnail")).toStdString()},
        {"views_count", number("SELECT views FROM tutorial_views WHERE tutorial_id = ?", {key})},
        {"likes_count",
         number("SELECT COUNT(*) FROM tutorial_reactions WHERE tutorial_id = ? AND kind = 'like'", {key})},
        {"dislikes_count",
         number("SELECT COUNT(*) FROM tutorial_reactions WHERE tutorial_id = ? AND kind = 'dislike'", {key})},
        {"comments_count", number("SELECT COUNT(*) FROM tutorial_comments WHERE tutorial_id = ?", {key})},
        {"user_reaction", nullptr}};
    if (userId > 0) {
        const auto row = m_db.queryOne(
            "SELECT kind FROM tutorial_reactions WHERE tutorial_id = ? AND user_id = ?", {key, userId});
        if (row)
            out["user_reaction"] = (*row)[0].toString().toStdString();
    }
    // Asks the same function as the video route, so the link appears only when the file is there
    // to be served.
    if (!tutorialFile(m_options.assetRoot, entry, "video").isEmpty())
        out["video_url"] = (base + QStringLiteral("video")).toStdString();
    return out;
}

}  // namespace dorvilex::tools
