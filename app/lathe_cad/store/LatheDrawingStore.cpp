#include "app/lathe_cad/store/LatheDrawingStore.h"

#include "app/cad/records/DrawingFolders.h"
#include "app/cad/records/DrawingIndexFile.h"
#include "app/cad/records/DrawingRecordJson.h"
#include "app/core/base/AtomicFile.h"
#include "app/core/base/Scheduler.h"
#include "app/core/services/Services.h"
#include "app/lathe_cad/drawing/JsonRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace dorvilex::lathe_cad {

namespace {

QString joined(const QString& folder, const std::string& name)
{
    return folder + QLatin1Char('/') + QString::fromStdString(name);
}

QByteArray compact(const Json& json) { return QByteArray::fromStdString(json.dump()); }

template <typename T>
std::vector<T> readList(const Json& object, const char* key)
{
    return cad::readRecords<T>(json::optionalList(object, key));
}

}  // namespace

LatheDrawingStore::LatheDrawingStore(const core::Services& services)
    : m_services(services), m_index(services, indexFileName, "Errore lettura indice disegni: ")
{
}

bool LatheDrawingStore::isDrawingId(std::string_view id) { return cad::isNumberedDrawingId(id, "drawing_"); }

core::Result<QString> LatheDrawingStore::folder() const { return cad::savedDrawingsDir(m_services.folders); }

void LatheDrawingStore::log(const std::string& line) const { m_services.debugLog(line); }

std::optional<QString> LatheDrawingStore::previewPath(const std::string& id) const
{
    const auto dir = folder();
    if (!dir || !isDrawingId(id))
        return std::nullopt;
    const QString path = joined(*dir, id + ".png");
    if (!cad::isInsideFolder(*dir, path) || !QFileInfo(path).isFile())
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
    cad::DrawingIndexFile::Entries raw = m_index.read(*dir);
    out.locked = raw.locked;
    out.problems = std::move(raw.problems);
    // One listing of the previews instead of a look-up per entry.
    const QStringList previews = QDir(*dir).entryList({QStringLiteral("drawing_*.png")}, QDir::Files);
    const QSet<QString> previewSet(previews.begin(), previews.end());
    out.drawings.reserve(raw.entries.size());
    for (Json& entry : raw.entries) {
        auto drawing = LatheCadDrawing::fromJson(entry);
        std::string problem;
        if (!drawing)
            problem = drawing.error();
        else if (!isDrawingId(drawing->id))
            problem = "drawing: \"" + drawing->id + "\" is not a drawing id";
        if (!problem.empty()) {
            out.unreadable.push_back(std::move(entry));
            out.problems.push_back(problem);
            log("Errore lettura indice disegni: " + problem);
            continue;
        }
        LatheCadDrawing d = std::move(drawing).value();
        const QString png = QString::fromStdString(d.id) + QStringLiteral(".png");
        d.imagePath = previewSet.contains(png) ? std::optional(joined(*dir, png.toStdString()).toStdString())
                                               : std::nullopt;
        out.drawings.push_back(std::move(d));
    }
    std::stable_sort(out.drawings.begin(), out.drawings.end(), LatheCadDrawing::newestFirst);
    return out;
}

std::optional<LatheCadDrawing> LatheDrawingStore::find(const std::string& id) const
{
    return cad::takeDrawing(readIndex().drawings, id);
}

core::Result<LatheCadDrawing> LatheDrawingStore::save(const std::optional<std::string>& givenId,
                                                      const std::string& name,
                                                      const LatheRecoveryRecord& content,
                                                      const std::optional<QByteArray>& previewPng)
{
    using R = core::Result<LatheCadDrawing>;
    const auto start = cad::startSave(m_services, cad::savedDrawingsDir, givenId, "drawing_");
    if (!start)
        return R::failure(start.error());
    const QString& dir = start->dir;
    const QDateTime& now = start->now;
    const std::string id = givenId ? *givenId : cad::freshDrawingId(dir, "drawing_", now);

    LatheCadDrawing d;
    d.id = id;
    d.name = name;
    d.createdAt = now;
    d.modifiedAt = now;
    d.rawDiameter = content.rawDiameter;
    d.rawLength = content.rawLength;
    d.boreDiameter = content.boreDiameter;
    d.elementsJson = cad::recordsJson(content.segments);
    d.dimensionsJson = cad::recordsJson(content.dimensions);
    d.threadsJson = cad::recordsJson(content.threads);
    d.rawElementsJson = cad::rawElementsList(content.rawElements);
    cad::keepContent(d, content);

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
        const QString previewFile = joined(dir, id + ".png");
        QString error;
        if (!core::writeFileAtomic(previewFile, *png, &error))
            return R::failure("preview: " + error.toStdString());
        d.imagePath = previewFile.toStdString();
    }

    std::string writeError;
    const auto indexed = m_index.change(dir, [&](std::vector<IndexEntry>& entries) {
        // The creation time of a drawing saved again comes from the index
        // read under the lock.
        for (const IndexEntry& entry : entries) {
            if (entry.id != id)
                continue;
            const Json old = Json::parse(entry.text, nullptr, false);
            const auto created = old.is_object() ? old.find("createdAt") : old.end();
            if (created != old.end() && created->is_string())
                if (const auto time = parseIsoDateTime(created->get<std::string>()))
                    d.createdAt = *time;
            break;
        }
        QString error;
        if (!core::writeFileAtomic(joined(dir, id + ".json"), compact(d.toJson()), &error)) {
            writeError = error.toStdString();
            return;
        }
        std::erase_if(entries, [&](const IndexEntry& entry) { return entry.id == id; });
        entries.insert(entries.begin(), IndexEntry{id, d.toJson().dump()});
    });
    if (!writeError.empty())
        return R::failure(writeError);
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
        r.rawDiameter = d.rawDiameter;
        r.rawLength = d.rawLength;
        r.boreDiameter = d.boreDiameter;
        r.rawElements = cad::rawElementsOf(&d.rawElementsJson);
        cad::takeContent(r, d);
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
    if (!cad::isInsideFolder(*dir, path) || !QFileInfo::exists(path)) {
        log("File disegno non trovato: " + path.toStdString());
        return std::nullopt;
    }
    std::string readError;
    const auto value = cad::readDrawingJson(path, m_services, &readError);
    if (!value) {
        log("Errore caricamento disegno: " + readError);
        return std::nullopt;
    }
    auto drawing = LatheCadDrawing::fromJson(*value);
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
    const auto indexed = m_index.change(*dir, [&](std::vector<IndexEntry>& entries) {
        std::erase_if(entries, [&](const IndexEntry& entry) { return entry.id == id; });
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
    out["elementsJson"] = cad::recordsJson(r.segments);
    out["dimensionsJson"] = cad::recordsJson(r.dimensions);
    out["threadsJson"] = cad::recordsJson(r.threads);
    out["rawElementsJson"] = cad::rawElementsList(r.rawElements);
    if (r.profile)
        out["cadProfileJson"] = *r.profile;
    QString error;
    if (!core::writeFileAtomic(joined(*dir, recoveryFileName), compact(out), &error))
        log("Auto-save recovery fallito: " + error.toStdString());
}

std::optional<QString> LatheDrawingStore::recoveryFile() const
{
    const auto dir = folder();
    if (!dir)
        return std::nullopt;
    QString path = joined(*dir, recoveryFileName);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return path;
}

std::optional<LatheRecoveryRecord> LatheDrawingStore::readRecovery() const
{
    const auto found = recoveryFile();
    if (!found)
        return std::nullopt;
    LatheRecoveryRecord r;
    const auto read = [&](const Json& o) {
        r.segments = readList<ContourSegment>(o, "elementsJson");
        r.dimensions = readList<CadDimension>(o, "dimensionsJson");
        r.threads = readList<CadThread>(o, "threadsJson");
        cad::readRecoveryContent(o, r);
        r.rawDiameter = json::requiredNumber(o, "rawDiameter");
        r.rawLength = json::requiredNumber(o, "rawLength");
        r.boreDiameter = json::optionalNumber(o, "boreDiameter");
    };
    if (!cad::readRecoveryCopy(*found, m_services, "Errore caricamento recovery: ", read))
        return std::nullopt;
    return r;
}

std::optional<QDateTime> LatheDrawingStore::recoveryTime() const
{
    const auto found = recoveryFile();
    return found ? cad::recoveryCopyTime(*found, m_services) : std::nullopt;
}

void LatheDrawingStore::deleteRecovery()
{
    if (const auto dir = folder())
        QFile::remove(joined(*dir, recoveryFileName));
}

}  // namespace dorvilex::lathe_cad
