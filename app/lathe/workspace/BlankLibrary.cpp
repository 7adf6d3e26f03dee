/*
 * Reads and rewrites the JSON list of raw blanks and measures each drawing from its points. Every
 * change goes through the same path: read() takes the list from disk, writable() decides whether
 * the file may be replaced, and write() puts the whole list back. Reading is not free of side
 * effects, since a damaged file can be moved aside and a new one written during it. No list is
 * held between calls, so the disk is the only shared state.
 */
#include "app/lathe/workspace/BlankLibrary.h"

#include "app/core/base/AtomicFile.h"
#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/core/services/Services.h"
#include "app/projects/files/SafeJsonFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace dorvilex::lathe::workspace {
namespace {

using Json = nlohmann::ordered_json;

// Takes a member as text whatever its JSON type: absent or null gives an empty string, the integer
// 7 gives "7", and other types give their JSON form, so true becomes "true". A hand-edited file
// thus still loads.
std::string textOf(const Json& j, const char* key)
{
    const auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_number_integer())
        return std::to_string(it->get<std::int64_t>());
    return it->dump();
}

// Anything that is not a numeric member of an object counts as 0, which cannot raise the maximum
// that largest() looks for.
double coordinate(const Json& point, const char* key)
{
    if (!point.is_object())
        return 0.0;
    const auto it = point.find(key);
    return it != point.end() && it->is_number() ? it->get<double>() : 0.0;
}

// The largest value of a coordinate over the drawn (not dimension) entities' points.
double largest(const Json& entities, const char* key)
{
    // Starting from 0 means a drawing with no points, or with only negative coordinates, measures
    // 0 and never less.
    double best = 0.0;
    if (!entities.is_array())
        return best;
    for (const Json& e : entities) {
        if (!e.is_object())
            continue;
        const std::string type = textOf(e, "type");
        if (type == "dim_linear" || type == "dim_diam")
            continue;
        const auto pts = e.find("pts");
        if (pts == e.end() || !pts->is_array())
            continue;
        for (const Json& p : *pts)
            best = std::max(best, coordinate(p, key));
    }
    return best;
}

}  // namespace

// Only a non-object is refused. Entities that are missing or not an array leave the default empty
// array, so the measuring code has a list to walk.
std::optional<BlankDrawing> BlankDrawing::fromJson(const Json& j)
{
    if (!j.is_object())
        return std::nullopt;
    BlankDrawing b;
    // The whole source object is kept because toJson() starts from it; without this, members
    // unknown here would vanish at the next rewrite.
    b.m_source = j;
    b.id = textOf(j, "id");
    b.name = textOf(j, "name");
    if (const auto it = j.find("entities"); it != j.end() && it->is_array())
        b.entities = *it;
    b.createdAt = textOf(j, "createdAt");
    return b;
}

Json BlankDrawing::toJson() const
{
    Json j = m_source.is_object() ? m_source : Json::object();
    // An id that was a number stays one.
    const auto old = j.find("id");
    // The comparison is on text: a stored 7 was read as "7" and stays the number 7, while an id
    // changed to "8" is written as a string. It is settled before any member is assigned, since
    // adding one to an ordered object can invalidate the iterator.
    const bool sameNumber
        = old != j.end() && old->is_number_integer() && std::to_string(old->get<std::int64_t>()) == id;
    if (!sameNumber)
        j["id"] = id;
    j["name"] = name;
    j["entities"] = entities;
    j["createdAt"] = createdAt;
    return j;
}

double BlankDrawing::length() const { return largest(entities, "x"); }
// The profile is drawn as a radius, so a highest z of 20 gives a diameter of 40.
double BlankDrawing::diameter() const { return 2.0 * largest(entities, "z"); }

std::string blankSizeText(const BlankDrawing& blank)
{
    return "Ø" + core::formatFixed(blank.diameter(), 1) + " L" + core::formatFixed(blank.length(), 1);
}

BlankLibrary::BlankLibrary(const core::Services& services) : m_services(&services) {}

QString BlankLibrary::file() const
{
    return m_services->folders.documents + QStringLiteral("/tornio_3d_config/blank_library.json");
}

BlankLibraryRead BlankLibrary::read() const
{
    static const QString kLabel = QStringLiteral("libreria grezzi");
    BlankLibraryRead out;
    const QString path = file();
    // A missing file is an empty library that counts as intact, so the first save may create it.
    if (!QFileInfo::exists(path))
        return out;
    QString unread;
    const std::optional<std::string> text = projects::readTextFile(path, &unread);
    if (!text) {
        // Unread is not damaged: it stays where it is and is not written over.
        out.intact = false;
        out.error = unread.toStdString();
        return out;
    }
    const projects::JsonFileDecoded decoded = projects::decodeJsonFile(*text, path, *m_services, kLabel);
    if (!decoded.ok()) {
        out.intact = false;
        out.error = decoded.error.message;
        // No quarantine path becomes an empty string, which writable() takes as a refusal to
        // replace the file.
        out.keptAside = decoded.error.quarantinePath.value_or(QString());
        return out;
    }
    const Json& doc = *decoded.value;
    const auto list = doc.is_object() ? doc.find("blanks") : doc.end();
    bool whole = doc.is_object() && list != doc.end() && list->is_array();
    if (whole) {
        // One entry that is not an object marks the file as damaged, but the loop goes on so that
        // the other blanks are still collected.
        for (const Json& e : *list) {
            if (auto b = BlankDrawing::fromJson(e))
                out.blanks.push_back(std::move(*b));
            else
                whole = false;
        }
    }
    if (!whole) {
        // Valid JSON of the wrong shape: set aside like a text that is not
        // JSON, then the readable blanks start the new file.
        out.intact = false;
        out.error = "a blank library without its list of blanks";
        out.keptAside
            = projects::quarantineCorruptJsonFile(path, *text, *m_services, kLabel).value_or(QString());
        // Written only once the original lies elsewhere; otherwise the shorter list would replace
        // the sole copy of the unreadable entries.
        if (!out.keptAside.isEmpty())
            write(out.blanks);
    }
    return out;
}

// Does not check what is on disk, so callers must have passed the writable() test first. Failures
// are logged and returned as false, never thrown as standard exceptions.
bool BlankLibrary::write(const std::vector<BlankDrawing>& blanks) const
{
    try {
        Json doc;
        doc["version"] = "1.0.0";
        Json list = Json::array();
        for (const BlankDrawing& b : blanks)
            list.push_back(b.toJson());
        doc["blanks"] = std::move(list);
        QDir().mkpath(QFileInfo(file()).absolutePath());
        // dump() throws on text that is not valid UTF-8; the handler below turns that into a
        // failed save, before the file is touched.
        const std::string text = doc.dump();
        QString error;
        if (core::writeFileAtomic(file(), QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                                  &error))
            return true;
        core::debugLog("❌ BlankLibrary: salvataggio fallito: " + error.toStdString());
    } catch (const std::exception& e) {
        core::debugLog(std::string("❌ BlankLibrary: salvataggio fallito: ") + e.what());
    }
    return false;
}

bool BlankLibrary::save(const std::vector<BlankDrawing>& blanks) const
{
    // A file on disk that cannot be read whole is set aside first, or not replaced.
    if (!read().writable())
        return false;
    return write(blanks);
}

bool BlankLibrary::remove(const std::string& id) const
{
    // The list is read afresh, so the change applies to what is on disk now. An id that matches
    // nothing still rewrites the file and reports that write's result.
    BlankLibraryRead current = read();
    if (!current.writable())
        return false;
    auto& list = current.blanks;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const BlankDrawing& b) { return b.id == id; }),
               list.end());
    return write(list);
}

bool BlankLibrary::upsert(const BlankDrawing& blank) const
{
    BlankLibraryRead current = read();
    if (!current.writable())
        return false;
    auto& list = current.blanks;
    // The newest drawing leads the list; older copies under its id go.
    std::erase_if(list, [&](const BlankDrawing& b) { return b.id == blank.id; });
    list.insert(list.begin(), blank);
    return write(list);
}

}  // namespace dorvilex::lathe::workspace
