/*
 * Keeps drawings as files in one folder: a JSON file per drawing, an optional PNG preview beside
 * it, an index that feeds the list, and a single recovery copy. Saving writes the preview, then
 * the drawing, then its index entry, all inside the index's change call. Loading goes by id
 * straight to the drawing's file without consulting the index. Read problems are logged and give
 * an empty result, while a failed save returns its error to the caller.
 */
#include "app/milling_cad/store/MillingDrawingStore.h"

#include "app/cad/records/DrawingFolders.h"
#include "app/core/base/AtomicFile.h"
#include "app/core/base/Scheduler.h"
#include "app/core/services/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace dorvilex::milling_cad {

namespace {

QByteArray compact(const Json& json) { return QByteArray::fromStdString(json.dump()); }

}  // namespace

MillingDrawingStore::MillingDrawingStore(const core::Services& services)
    : m_services(services), m_index(services, indexFileName, "Errore lettura indice disegni fresatrice: ")
{
}

// Ids become file names, so this test stands between text read from a file and a path built from
// it.
bool MillingDrawingStore::isDrawingId(std::string_view id)
{
    return cad::isNumberedDrawingId(id, "milling_");
}

core::Result<QString> MillingDrawingStore::folder() const
{
    return cad::millingDrawingsDir(m_services.folders);
}

// Gives nothing both when the folder is unavailable and when the name would lead outside it, so
// callers handle the two alike.
std::optional<QString> MillingDrawingStore::pathInFolder(const std::string& name) const
{
    const auto dir = folder();
    if (!dir)
        return std::nullopt;
    const QString path = *dir + QLatin1Char('/') + QString::fromStdString(name);
    if (!cad::isInsideFolder(*dir, path))
        return std::nullopt;
    return path;
}

void MillingDrawingStore::log(const std::string& line) const { m_services.debugLog(line); }

std::vector<MillingCadDrawing> MillingDrawingStore::readIndex() const
{
    std::vector<MillingCadDrawing> out;
    const auto dir = folder();
    // Without a folder the list is simply empty, and nothing is logged here.
    if (!dir)
        return out;
    const auto fail
        = [&](const std::string& why) { log("Errore lettura indice disegni fresatrice: " + why); };
    // An entry that does not read is left out of the list (and kept in the
    // file by the next save), not the whole list with it.
    for (const Json& entry : m_index.read(*dir).entries) {
        auto d = MillingCadDrawing::fromJson(entry);
        if (!d) {
            fail(d.error());
            continue;
        }
        if (!isDrawingId(d->id)) {
            fail("\"" + d->id + "\" is not a drawing id");
            continue;
        }
        out.push_back(std::move(d).value());
    }
    // Stable, so entries that compare equal keep their order in the index, where the latest save
    // stands first.
    std::stable_sort(out.begin(), out.end(), MillingCadDrawing::newestFirst);
    return out;
}

std::optional<MillingCadDrawing> MillingDrawingStore::find(const std::string& id) const
{
    // Goes through the whole list, so an entry left out there is not found here either.
    return cad::takeDrawing(readIndex(), id);
}

// With a given id the drawing is written over; without one it gets a fresh id. The returned
// drawing carries the id, dates and preview path that were stored.
core::Result<MillingCadDrawing> MillingDrawingStore::save(const std::string& description,
                                                          const std::optional<std::string>& givenId,
                                                          const std::string& name,
                                                          const MillingRecoveryRecord& content,
                                                          const std::optional<QByteArray>& previewPng)
{
    using R = core::Result<MillingCadDrawing>;
    const auto start = cad::startSave(m_services, cad::millingDrawingsDir, givenId, "milling_");
    if (!start)
        return R::failure(start.error());
    const QString& dir = start->dir;
    const QDateTime& now = start->now;
    std::optional<QByteArray> png = previewPng;
    // Without a new preview, the image the content names is copied. If it can't be read, the
    // drawing is saved without a preview.
    if (!png && !content.imagePath.empty()) {
        QFile source(QString::fromStdString(content.imagePath));
        if (source.exists() && source.open(QIODevice::ReadOnly))
            png = source.readAll();
    }

    MillingCadDrawing d;
    d.name = name;
    d.description = description;
    // Holds for a new drawing; for a given id the index entry's earlier date replaces it below.
    d.createdAt = now;
    d.modifiedAt = now;
    d.workpieceWidth = content.workpieceWidth;
    d.workpieceHeight = content.workpieceHeight;
    d.workpieceDepth = content.workpieceDepth;
    d.dimensionsJson = cad::recordsJson(content.dimensions);
    d.rawElementsJson = cad::rawElementsList(content.rawElements);
    cad::keepContent(d, content);

    // The id, the files and the index entry are made under the index's lock:
    // two saves at once (two windows) take two ids and both stay listed.
    std::optional<std::string> writeError;
    const auto indexed = m_index.change(dir, [&](std::vector<cad::DrawingIndexFile::Entry>& entries) {
        if (givenId) {
            d.id = *givenId;
            for (const auto& entry : entries) {
                if (entry.id != d.id)
                    continue;
                // Parsed without exceptions, so a damaged index entry doesn't abort the save; if
                // no earlier date can be read, the current time stands.
                if (const auto earlier = MillingCadDrawing::fromJson(Json::parse(entry.text, nullptr, false)))
                    d.createdAt = earlier->createdAt;
                break;
            }
        } else {
            d.id = cad::freshDrawingId(dir, "milling_", now);
        }
        QString error;
        // Written before the drawing's JSON, which includes the preview's path; a failure here
        // stops before that file is touched.
        if (png) {
            const QString previewFile
                = dir + QLatin1Char('/') + QString::fromStdString(d.id) + QStringLiteral(".png");
            if (!core::writeFileAtomic(previewFile, *png, &error)) {
                writeError = "preview: " + error.toStdString();
                return;
            }
            d.imagePath = previewFile.toStdString();
        }
        const QString file = dir + QLatin1Char('/') + QString::fromStdString(d.id) + QStringLiteral(".json");
        if (!cad::isInsideFolder(dir, file)) {
            writeError = "the drawing's file is not in its folder";
            return;
        }
        // Comes before the entries are changed, so a drawing that could not be written is not
        // listed.
        if (!core::writeFileAtomic(file, compact(d.toJson()), &error)) {
            writeError = error.toStdString();
            return;
        }
        // This drawing first, the others as they were.
        std::erase_if(entries, [&](const cad::DrawingIndexFile::Entry& entry) { return entry.id == d.id; });
        // With entries A, B, C, saving B again gives B, A, C, and a new D gives D, A, B, C.
        // Erasing first keeps the id from being listed twice.
        entries.insert(entries.begin(), {d.id, d.toJson().dump()});
    });
    // Checked before the index result: the callback can return early without the index change
    // itself failing.
    if (writeError)
        return R::failure(*writeError);
    if (!indexed)
        return R::failure(indexed.error());
    log("Disegno fresatrice salvato: " + name + " (ID: " + d.id + ")");
    return d;
}

std::optional<MillingRecoveryRecord> MillingDrawingStore::load(const std::string& id) const
{
    m_services.breadcrumb(QStringLiteral("cad.load"));
    // Checked before a path is built from the id.
    if (!isDrawingId(id)) {
        log("Errore caricamento disegno fresatrice: \"" + id + "\" is not a drawing id");
        return std::nullopt;
    }
    const auto path = pathInFolder(id + ".json");
    // A missing file gives nothing without a log line; the failures further down are logged with
    // their reason.
    if (!path || !QFileInfo::exists(*path))
        return std::nullopt;
    const auto fail = [&](const std::string& why) -> std::optional<MillingRecoveryRecord> {
        log("Errore caricamento disegno fresatrice: " + why);
        return std::nullopt;
    };
    std::string error;
    const auto value = cad::readDrawingJson(*path, m_services, &error);
    if (!value)
        return fail(error);
    auto drawing = MillingCadDrawing::fromJson(*value);
    if (!drawing)
        return fail(drawing.error());
    // The lists inside the drawing are read here and may throw on a wrong shape; the catch turns
    // that into the same logged failure as a bad file.
    try {
        MillingRecoveryRecord r;
        // The preview is ours by the id, never a path the file names.
        const auto preview = pathInFolder(id + ".png");
        // Empty when there is no preview file, which save takes as no image to copy.
        r.imagePath = preview && QFileInfo(*preview).isFile() ? preview->toStdString() : std::string();
        r.dimensions = cad::readRecords<MillingCadDimension>(&drawing->dimensionsJson);
        r.workpieceWidth = drawing->workpieceWidth;
        r.workpieceHeight = drawing->workpieceHeight;
        r.workpieceDepth = drawing->workpieceDepth;
        r.rawElements = cad::rawElementsOf(&drawing->rawElementsJson);
        cad::takeContent(r, *drawing);
        r.drawingId = drawing->id;
        r.drawingName = drawing->name;
        return r;
    } catch (const json::ReadError& e) {
        return fail(e.what());
    }
}

// --- recovery -------------------------------------------------------------------------

void MillingDrawingStore::writeRecovery(const MillingRecoveryRecord& r)
{
    const auto path = pathInFolder(recoveryFileName);
    if (!path) {
        log("Auto-save fresatrice recovery fallito: " + folder().error());
        return;
    }
    Json out = Json::object();
    // UTC, so the age is right across a change of time zone or summer time.
    out["savedAt"] = json::isoDateTime(m_services.scheduler.now().toUTC());
    out["workpieceWidth"] = r.workpieceWidth;
    out["workpieceHeight"] = r.workpieceHeight;
    out["workpieceDepth"] = r.workpieceDepth;
    out["canvasWidth"] = r.canvasWidth;
    out["canvasHeight"] = r.canvasHeight;
    out["dimensionsJson"] = cad::recordsJson(r.dimensions);
    out["rawElementsJson"] = cad::rawElementsList(r.rawElements);
    // Optional parts are left out when absent rather than written as null, so an unsaved drawing's
    // copy has no "drawingId" key.
    if (r.profile)
        out["cadProfileJson"] = *r.profile;
    if (r.titleBlock)
        out["cartiglioJson"] = *r.titleBlock;
    if (r.drawingId)
        out["drawingId"] = *r.drawingId;
    if (r.drawingName)
        out["drawingName"] = *r.drawingName;
    QString error;
    // Unlike a failed save, this reaches the log and nothing else.
    if (!core::writeFileAtomic(*path, compact(out), &error))
        log("Auto-save fresatrice recovery fallito: " + error.toStdString());
}

// A missing copy and an unreadable one both give nothing, so the caller has no half-restored
// drawing to deal with.
std::optional<MillingRecoveryRecord> MillingDrawingStore::readRecovery() const
{
    const auto path = pathInFolder(recoveryFileName);
    if (!path || !QFileInfo::exists(*path))
        return std::nullopt;
    MillingRecoveryRecord r;
    // Fills the record declared above when readRecoveryCopy runs it; if that call reports failure,
    // whatever was filled in is discarded.
    const auto read = [&](const Json& o) {
        r.dimensions = cad::readRecords<MillingCadDimension>(json::optionalList(o, "dimensionsJson"));
        cad::readRecoveryContent(o, r);
        r.titleBlock = cad::optionalMap(o, "cartiglioJson");
        // A copy without sizes gets a plate of 100 × 100 × 20.
        r.workpieceWidth = json::optionalNumber(o, "workpieceWidth").value_or(100.0);
        r.workpieceHeight = json::optionalNumber(o, "workpieceHeight").value_or(100.0);
        r.workpieceDepth = json::optionalNumber(o, "workpieceDepth").value_or(20.0);
        // An id that is not ours is dropped: a later save makes a new drawing.
        if (auto id = json::optionalText(o, "drawingId"); id && isDrawingId(*id))
            r.drawingId = std::move(id);
        r.drawingName = json::optionalText(o, "drawingName");
    };
    if (!cad::readRecoveryCopy(*path, m_services, "Errore caricamento recovery fresatrice: ", read))
        return std::nullopt;
    return r;
}

// Gives the copy's time without building the record, so the age can be known before the content is
// read.
std::optional<QDateTime> MillingDrawingStore::recoveryTime() const
{
    const auto path = pathInFolder(recoveryFileName);
    if (!path || !QFileInfo::exists(*path))
        return std::nullopt;
    return cad::recoveryCopyTime(*path, m_services);
}

void MillingDrawingStore::deleteRecovery()
{
    // The result is not checked: having no copy to remove is an ordinary case, as after a save
    // with no auto-save before it.
    if (const auto path = pathInFolder(recoveryFileName))
        QFile::remove(*path);
}

}  // namespace dorvilex::milling_cad
