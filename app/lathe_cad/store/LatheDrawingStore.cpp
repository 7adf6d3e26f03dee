#include "app/lathe_cad/store/LatheDrawingStore.h"

#include "app/cad/records/DrawingFolders.h"
#include "app/core/base/AtomicFile.h"
#include "app/core/base/Scheduler.h"
#include "app/core/services/Services.h"
#include "app/lathe_cad/drawing/JsonRead.h"
#include "app/projects/files/SafeJsonFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>

namespace dorvilex::lathe_cad {

namespace {

QString joined(const QString& folder, const std::string& name)
{
    return folder + QLatin1Char('/') + QString::fromStdString(name);
}

// The resolved path stays in the folder (ids are checked before, this is
// the second fence).
bool insideFolder(const QString& folder, const QString& path)
{
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(root);
}

QByteArray compact(const Json& json) { return QByteArray::fromStdString(json.dump()); }

template <typename T>
Json jsonList(const std::vector<T>& items)
{
    Json out = Json::array();
    for (const T& item : items)
        out.push_back(item.toJson());
    return out;
}

template <typename T>
std::vector<T> readList(const Json& object, const char* key)
{
    std::vector<T> out;
    if (const Json* list = json::optionalList(object, key)) {
        for (const Json& entry : *list) {
            auto item = T::fromJson(entry);
            if (!item)
                throw json::ReadError(item.error());
            out.push_back(std::move(item).value());
        }
    }
    return out;
}

}  // namespace

LatheDrawingStore::LatheDrawingStore(const core::Services& services) : m_services(services) {}

bool LatheDrawingStore::isDrawingId(std::string_view id)
{
    constexpr std::string_view prefix = "drawing_";
    if (!id.starts_with(prefix) || id.size() == prefix.size() || id.size() > prefix.size() + 19)
        return false;
    return std::all_of(id.begin() + prefix.size(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

core::Result<QString> LatheDrawingStore::folder() const { return cad::savedDrawingsDir(m_services.folders); }

void LatheDrawingStore::log(const std::string& line) const { m_services.debugLog(line); }

std::optional<QString> LatheDrawingStore::previewPath(const std::string& id) const
{
    const auto dir = folder();
    if (!dir || !isDrawingId(id))
        return std::nullopt;
    const QString path = joined(*dir, id + ".png");
    if (!insideFolder(*dir, path) || !QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

DrawingIndex LatheDrawingStore::readIndex() const
{
    DrawingIndex out;
    const auto dir = folder();
    if (!dir) {
        out.problems.push_back(dir.error());
        log("Errore lettura indice disegni: " + dir.error());
        return out;
    }
    const QString path = joined(*dir, indexFileName);
    if (!QFileInfo::exists(path))
        return out;
    QString readError;
    const auto text = projects::readTextFile(path, &readError);
    if (!text) {
        out.locked = true;
        out.problems.push_back(readError.toStdString());
        log("Errore lettura indice disegni: " + readError.toStdString());
        return out;
    }
    const projects::JsonFileDecoded decoded = projects::decodeJsonFile(*text, path, m_services);
    if (!decoded.ok()) {
        // Set aside under its ".corrotto-" name it is kept; a new index may start.
        out.locked = !decoded.error.quarantinePath.has_value();
        out.problems.push_back(decoded.error.message);
        log("Errore lettura indice disegni: " + decoded.error.message);
        return out;
    }
    if (!decoded.value->is_array()) {
        out.locked = !projects::quarantineCorruptJsonFile(path, *text, m_services).has_value();
        out.problems.push_back("the index is not a list");
        log("Errore lettura indice disegni: the index is not a list");
        return out;
    }
    for (const Json& entry : *decoded.value) {
        auto drawing = LatheCadDrawing::fromJson(entry);
        std::string problem;
        if (!drawing)
            problem = drawing.error();
        else if (!isDrawingId(drawing->id))
            problem = "drawing: \"" + drawing->id + "\" is not a drawing id";
        if (!problem.empty()) {
            out.unreadable.push_back(entry);
            out.problems.push_back(problem);
            log("Errore lettura indice disegni: " + problem);
            continue;
        }
        LatheCadDrawing d = std::move(drawing).value();
        const auto preview = previewPath(d.id);
        d.imagePath = preview ? std::optional(preview->toStdString()) : std::nullopt;
        out.drawings.push_back(std::move(d));
    }
    std::stable_sort(out.drawings.begin(), out.drawings.end(), LatheCadDrawing::newestFirst);
    return out;
}

std::optional<LatheCadDrawing> LatheDrawingStore::find(const std::string& id) const
{
    for (LatheCadDrawing& d : readIndex().drawings)
        if (d.id == id)
            return std::move(d);
    return std::nullopt;
}

core::Result<bool>
LatheDrawingStore::rewriteIndex(const std::function<void(std::vector<LatheCadDrawing>&)>& change)
{
    using R = core::Result<bool>;
    const auto dir = folder();
    if (!dir)
        return R::failure(dir.error());
    // Two saves (two windows, or the wizard beside the editor) must not
    // each read the old index and write back only their own change.
    QLockFile lock(joined(*dir, std::string(indexFileName) + ".lock"));
    if (!lock.tryLock(m_lockWaitMs))
        return R::failure("the drawings index is in use");
    DrawingIndex index = readIndex();
    if (index.locked)
        return R::failure("the drawings index cannot be read and is not written over");
    change(index.drawings);
    Json list = Json::array();
    for (const LatheCadDrawing& d : index.drawings)
        list.push_back(d.toJson());
    for (Json& kept : index.unreadable)
        list.push_back(std::move(kept));
    QString error;
    if (!core::writeFileAtomic(joined(*dir, indexFileName), compact(list), &error))
        return R::failure(error.toStdString());
    return true;
}

core::Result<LatheCadDrawing> LatheDrawingStore::save(const std::optional<std::string>& givenId,
                                                      const std::string& name,
                                                      const LatheRecoveryRecord& content,
                                                      const std::optional<QByteArray>& previewPng)
{
    using R = core::Result<LatheCadDrawing>;
    m_services.breadcrumb(QStringLiteral("cad.save"));
    const auto dir = folder();
    if (!dir)
        return R::failure(dir.error());
    const QDateTime now = m_services.scheduler.now();
    QDateTime createdAt = now;
    std::string id;
    if (givenId) {
        if (!isDrawingId(*givenId))
            return R::failure("\"" + *givenId + "\" is not a drawing id");
        id = *givenId;
        if (const auto existing = find(id))
            createdAt = existing->createdAt;
    } else {
        long long ms = now.toMSecsSinceEpoch();
        // Two saves within one millisecond must not share a file.
        while (QFileInfo::exists(joined(*dir, "drawing_" + std::to_string(ms) + ".json")))
            ++ms;
        id = "drawing_" + std::to_string(ms);
    }

    LatheCadDrawing d;
    d.id = id;
    d.name = name;
    d.createdAt = createdAt;
    d.modifiedAt = now;
    const QString previewFile = joined(*dir, id + ".png");
    std::optional<QByteArray> png = previewPng;
    if (!png && !content.imagePath.empty()) {
        QFile source(QString::fromStdString(content.imagePath));
        if (source.exists()) {
            if (!source.open(QIODevice::ReadOnly))
                return R::failure("cannot read the preview " + content.imagePath);
            png = source.readAll();
        }
    }
    if (png) {
        QString error;
        if (!core::writeFileAtomic(previewFile, *png, &error))
            return R::failure("preview: " + error.toStdString());
        d.imagePath = previewFile.toStdString();
    }
    d.rawDiameter = content.rawDiameter;
    d.rawLength = content.rawLength;
    d.boreDiameter = content.boreDiameter;
    d.elementsJson = jsonList(content.segments);
    d.dimensionsJson = jsonList(content.dimensions);
    d.threadsJson = jsonList(content.threads);
    d.rawElementsJson = Json::array();
    if (content.rawElements)
        for (const Json& e : *content.rawElements)
            d.rawElementsJson.push_back(e);
    d.cadProfileJson = content.profile;
    d.cartiglioJson = content.titleBlock;
    d.canvasWidth = content.canvasWidth;
    d.canvasHeight = content.canvasHeight;

    QString error;
    if (!core::writeFileAtomic(joined(*dir, id + ".json"), compact(d.toJson()), &error))
        return R::failure(error.toStdString());
    const auto indexed = rewriteIndex([&](std::vector<LatheCadDrawing>& list) {
        std::erase_if(list, [&](const LatheCadDrawing& e) { return e.id == id; });
        list.insert(list.begin(), d);
    });
    if (!indexed)
        return R::failure(indexed.error());
    log("Disegno salvato: " + name + " (ID: " + id + ")");
    return d;
}

core::Result<LatheRecoveryRecord> recordFromDrawing(const LatheCadDrawing& d)
{
    using R = core::Result<LatheRecoveryRecord>;
    try {
        LatheRecoveryRecord r;
        r.imagePath = d.imagePath.value_or("");
        const Json holder = Json{{"s", d.elementsJson}, {"d", d.dimensionsJson}, {"t", d.threadsJson}};
        r.segments = readList<ContourSegment>(holder, "s");
        r.dimensions = readList<CadDimension>(holder, "d");
        r.threads = readList<CadThread>(holder, "t");
        r.canvasWidth = d.canvasWidth;
        r.canvasHeight = d.canvasHeight;
        r.rawDiameter = d.rawDiameter;
        r.rawLength = d.rawLength;
        r.boreDiameter = d.boreDiameter;
        if (!d.rawElementsJson.empty())
            r.rawElements = std::vector<Json>(d.rawElementsJson.begin(), d.rawElementsJson.end());
        r.profile = d.cadProfileJson;
        r.titleBlock = d.cartiglioJson;
        return r;
    } catch (const json::ReadError& e) {
        return R::failure(e.what());
    }
}

std::optional<LatheRecoveryRecord> LatheDrawingStore::load(const std::string& id) const
{
    m_services.breadcrumb(QStringLiteral("cad.load"));
    const auto dir = folder();
    if (!dir) {
        log("Errore caricamento disegno: " + dir.error());
        return std::nullopt;
    }
    if (!isDrawingId(id)) {
        log("Errore caricamento disegno: \"" + id + "\" is not a drawing id");
        return std::nullopt;
    }
    const QString path = joined(*dir, id + ".json");
    if (!insideFolder(*dir, path) || !QFileInfo::exists(path)) {
        log("File disegno non trovato: " + path.toStdString());
        return std::nullopt;
    }
    QString readError;
    const auto text = projects::readTextFile(path, &readError);
    if (!text) {
        log("Errore caricamento disegno: " + readError.toStdString());
        return std::nullopt;
    }
    const projects::JsonFileDecoded decoded = projects::decodeJsonFile(*text, path, m_services);
    if (!decoded.ok()) {
        log("Errore caricamento disegno: " + decoded.error.message);
        return std::nullopt;
    }
    auto drawing = LatheCadDrawing::fromJson(*decoded.value);
    if (!drawing) {
        log("Errore caricamento disegno: " + drawing.error());
        return std::nullopt;
    }
    auto record = recordFromDrawing(*drawing);
    if (!record) {
        log("Errore caricamento disegno: " + record.error());
        return std::nullopt;
    }
    // The preview is ours by the id, never the path the file names.
    const auto preview = previewPath(id);
    record.value().imagePath = preview ? preview->toStdString() : std::string();
    return std::move(record).value();
}

bool LatheDrawingStore::remove(const std::string& id)
{
    const auto fail = [&](const std::string& why) {
        log("Errore eliminazione disegno: " + why);
        return false;
    };
    const auto dir = folder();
    if (!dir)
        return fail(dir.error());
    if (!isDrawingId(id))
        return fail("\"" + id + "\" is not a drawing id");
    for (const char* ending : {".json", ".png"}) {
        const QString path = joined(*dir, id + ending);
        if (QFileInfo::exists(path) && !QFile::remove(path))
            return fail("cannot delete " + path.toStdString());
    }
    const auto indexed = rewriteIndex([&](std::vector<LatheCadDrawing>& list) {
        std::erase_if(list, [&](const auto& e) { return e.id == id; });
    });
    if (!indexed)
        return fail(indexed.error());
    log("Disegno eliminato: " + id);
    return true;
}

// --- recovery -----------------------------------------------------------------------

void LatheDrawingStore::writeRecovery(const LatheRecoveryRecord& r)
{
    const auto dir = folder();
    if (!dir) {
        log("Auto-save recovery fallito: " + dir.error());
        return;
    }
    Json out = Json::object();
    // UTC, so the age is right across a change of time zone or of summer time.
    out["savedAt"] = isoDateTime(m_services.scheduler.now().toUTC());
    out["rawDiameter"] = r.rawDiameter;
    out["rawLength"] = r.rawLength;
    out["boreDiameter"] = json::orNull(r.boreDiameter);
    out["canvasWidth"] = r.canvasWidth;
    out["canvasHeight"] = r.canvasHeight;
    out["elementsJson"] = jsonList(r.segments);
    out["dimensionsJson"] = jsonList(r.dimensions);
    out["threadsJson"] = jsonList(r.threads);
    Json raw = Json::array();
    if (r.rawElements)
        for (const Json& e : *r.rawElements)
            raw.push_back(e);
    out["rawElementsJson"] = std::move(raw);
    if (r.profile)
        out["cadProfileJson"] = *r.profile;
    QString error;
    if (!core::writeFileAtomic(joined(*dir, recoveryFileName), compact(out), &error))
        log("Auto-save recovery fallito: " + error.toStdString());
}

std::optional<LatheRecoveryRecord> LatheDrawingStore::readRecovery() const
{
    const auto dir = folder();
    if (!dir)
        return std::nullopt;
    const QString path = joined(*dir, recoveryFileName);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const auto fail = [&](const std::string& why) -> std::optional<LatheRecoveryRecord> {
        log("Errore caricamento recovery: " + why);
        return std::nullopt;
    };
    QString readError;
    const auto text = projects::readTextFile(path, &readError);
    if (!text)
        return fail(readError.toStdString());
    const projects::JsonFileDecoded decoded = projects::decodeJsonFile(*text, path, m_services);
    if (!decoded.ok())
        return fail(decoded.error.message);
    const Json& o = *decoded.value;
    if (!o.is_object())
        return fail("not a map");
    try {
        LatheRecoveryRecord r;
        r.segments = readList<ContourSegment>(o, "elementsJson");
        r.dimensions = readList<CadDimension>(o, "dimensionsJson");
        r.threads = readList<CadThread>(o, "threadsJson");
        if (const Json* raw = json::optionalList(o, "rawElementsJson"); raw && !raw->empty())
            r.rawElements = std::vector<Json>(raw->begin(), raw->end());
        if (const auto it = o.find("cadProfileJson"); it != o.end() && it->is_object())
            r.profile = *it;
        r.canvasWidth = json::optionalNumber(o, "canvasWidth").value_or(400.0);
        r.canvasHeight = json::optionalNumber(o, "canvasHeight").value_or(300.0);
        r.rawDiameter = json::requiredNumber(o, "rawDiameter");
        r.rawLength = json::requiredNumber(o, "rawLength");
        r.boreDiameter = json::optionalNumber(o, "boreDiameter");
        return r;
    } catch (const json::ReadError& e) {
        return fail(e.what());
    }
}

std::optional<QDateTime> LatheDrawingStore::recoveryTime() const
{
    const auto dir = folder();
    if (!dir)
        return std::nullopt;
    const QString path = joined(*dir, recoveryFileName);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const auto text = projects::readTextFile(path);
    if (!text)
        return std::nullopt;
    const projects::JsonFileDecoded decoded = projects::decodeJsonFile(*text, path, m_services);
    if (!decoded.ok() || !decoded.value->is_object())
        return std::nullopt;
    const auto it = decoded.value->find("savedAt");
    if (it == decoded.value->end() || !it->is_string())
        return std::nullopt;
    return parseIsoDateTime(it->get<std::string>());
}

void LatheDrawingStore::deleteRecovery()
{
    if (const auto dir = folder())
        QFile::remove(joined(*dir, recoveryFileName));
}

}  // namespace dorvilex::lathe_cad
