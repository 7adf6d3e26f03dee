/*
 * Keeps milling programs as JSON files in folders below one root in the user's documents. A folder
 * key becomes a directory through folder(), a program name becomes a file in it through
 * programPath(), and saving, loading by name and deleting by name all take that route. The calls
 * that receive a whole path instead check that it lies inside the root. Nothing is cached: each
 * call looks at the disk again. Failures come back as false, nullopt or an empty list, mostly with
 * a line in the debug log, not as exceptions of this class.
 */
#include "app/milling/programs/MillingProgramStorage.h"

#include "app/core/base/AtomicFile.h"
#include "app/core/services/Services.h"
#include "app/milling/programs/ProgramFolders.h"
#include "app/projects/files/SafeJsonFile.h"
#include "app/projects/files/SafeNames.h"
#include "app/projects/library/ProgramFile.h"
#include "app/projects/library/ProjectTime.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace dorvilex::milling {

using Json = nlohmann::ordered_json;

namespace {

const QString kSuffix = QStringLiteral(".json");

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// Strips "\r" as well, so lines split at "\n" from a CRLF text come out clean: for "  G0 X1\r"
// first is 2, the last kept index is 6, and 5 characters remain, "G0 X1". Once a first character
// is found, the search for the last one cannot fail.
std::string trimmed(const std::string& line)
{
    const auto first = line.find_first_not_of(" \t\r\f\v");
    if (first == std::string::npos)
        return {};
    return line.substr(first, line.find_last_not_of(" \t\r\f\v") - first + 1);
}

// Calls f(info, file) for each program file of `dir` that lies inside `root`
// and reads as JSON; the others are passed over.
template <typename F>
void forEachProgramFile(const QString& dir, const QString& root, const core::Services& services, F&& f)
{
    // The listing is complete before the loop starts, so f may delete the file it is given, as
    // removeDemoPrograms does.
    for (const QFileInfo& info :
         QDir(dir).entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden)) {
        const QString path = info.filePath();
        if (!projects::isInsideFolder(root, path))
            continue;
        const auto text = projects::readTextFile(path);
        if (!text)
            continue;
        const auto decoded = projects::decodeJsonFile(*text, path, services);
        if (decoded.ok())
            f(info, *decoded.value);
    }
}

// A missing member and one of another type both give a null QString, so callers need no type check
// of their own.
QString textMember(const Json& file, const char* key)
{
    const auto it = file.find(key);
    return it != file.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

}  // namespace

MillingProgramStorage::MillingProgramStorage(const core::Services& services) : m_services(services) {}

// The provider is asked on each call, so a change of machine takes effect with the next one. No
// provider, no key or an empty key all lead to the maker's folder.
std::string MillingProgramStorage::defaultFolder() const
{
    if (m_folderProvider)
        if (auto key = m_folderProvider(); key && !key->empty())
            return *key;
    return kMakerFolder;
}

QString MillingProgramStorage::rootDir() const
{
    const QString root = m_services.folders.documents + QStringLiteral("/cnc_programs/milling");
    // Creates missing parents and does nothing when the folder is there, so even a mere lookup
    // leaves the root in place.
    QDir().mkpath(root);
    return root;
}

std::optional<QString> MillingProgramStorage::folder(const std::optional<std::string>& key, bool create) const
{
    // value_or evaluates its argument first, so the provider runs even when a key is given. Saving
    // passes create as true; the lookups pass false.
    return millingFolderUnder(rootDir(), key.value_or(defaultFolder()), create);
}

// Builds the file's text without touching the disk. The name goes in as the user gave it, while
// the file name is sanitized separately in programPath.
std::string MillingProgramStorage::encodeProgramFile(const std::string& name, const std::string& code,
                                                     const Json* state, const std::string* description,
                                                     const QDateTime& created)
{
    std::string preview;
    std::size_t start = 0;
    // Finds the first line that is not blank. For "\r\nO1" the first pass cuts "\r", which trims
    // to nothing, and start becomes 2; the second finds no "\n", so end is clamped to the size 4
    // and the preview is "O1". After the last line start is size + 1, which ends the loop, so a
    // blank program gets an empty preview.
    while (start <= code.size()) {
        const std::size_t end = std::min(code.find('\n', start), code.size());
        preview = trimmed(code.substr(start, end - start));
        if (!preview.empty())
            break;
        start = end + 1;
    }
    Json file{{"name", name},
              {"created", projects::projectTimeText(created).toStdString()},
              {"code", code},
              {"previewLine", preview}};
    // Optional members are left out entirely when absent, not written as null.
    if (description)
        file["description"] = *description;
    if (state)
        file["state"] = *state;
    // readCode looks at this stamp again to turn away programs of another machine.
    projects::stampProgramMachine(file, {cnc::MachineKind::mill, 1});
    // Written on a single line. The replace handler puts U+FFFD in place of bytes that are not
    // valid UTF-8; the default handler would throw and the save would be lost.
    return file.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Takes the folder as an optional so that the result of folder() can be passed straight in: a
// refused key and an unusable name both end as nullopt. Two names that sanitize alike share one
// path.
std::optional<QString> MillingProgramStorage::programPath(const std::string& name,
                                                          const std::optional<QString>& dir) const
{
    const std::string safe = sanitizeMillingFileName(name);
    if (!dir || safe.empty())
        return std::nullopt;
    return projects::childPath(*dir, QString::fromStdString(safe), kSuffix);
}

// Does not ask whether the file exists, so a program of the same name is replaced; a caller who
// wants to keep it takes a name from uniqueName first.
bool MillingProgramStorage::save(const std::string& name, const std::string& code,
                                 const std::optional<std::string>& folderKey,
                                 const std::optional<Json>& state,
                                 const std::optional<std::string>& description) const
{
    m_services.breadcrumb(QStringLiteral("project.save"));
    // Resolved once, so the folder written to and the one named in the log are the same even if
    // the provider's answer changes meanwhile.
    const std::string key = folderKey.value_or(defaultFolder());
    auto fail = [&](const std::string& why) {
        m_services.debugLog("MillingProgramStorage: errore salvataggio — " + why);
        return false;
    };
    const auto dir = folder(key, true);
    if (!dir)
        return fail("cartella non valida: " + key);
    const auto path = programPath(name, dir);
    if (!path)
        return fail("nome non valido: " + quoted(name));
    const std::string text
        = encodeProgramFile(name, code, state ? &*state : nullptr, description ? &*description : nullptr,
                            m_services.scheduler.now());
    QString error;
    if (!core::writeFileAtomic(*path, QByteArray::fromStdString(text), &error))
        return fail(error.toStdString());
    m_services.debugLog("MillingProgramStorage: salvato " + quoted(name) + " in " + key);
    return true;
}

// Also false for an invalid name or folder, so false alone does not promise that a save would
// succeed.
bool MillingProgramStorage::exists(const std::string& name, const std::optional<std::string>& folderKey) const
{
    const auto path = programPath(name, folder(folderKey, false));
    return path && QFileInfo::exists(*path);
}

std::string MillingProgramStorage::uniqueName(const std::string& base,
                                              const std::optional<std::string>& folderKey) const
{
    // A name that sanitizes to nothing has no path, so exists() would call it free and save()
    // would then refuse it; "PROG" stands in. With "PART" taken, the next tries are "PART_2",
    // "PART_3" and so on.
    const std::string stem = sanitizeMillingFileName(base).empty() ? std::string("PROG") : trimmed(base);
    if (!exists(stem, folderKey))
        return stem;
    // Bounded: a folder holding this many of one name is no folder a user keeps.
    for (int n = 2; n < 100000; ++n)
        if (const std::string candidate = stem + "_" + std::to_string(n); !exists(candidate, folderKey))
            return candidate;
    // Reached only when each suffix up to _99999 is taken; the name returned here is then one
    // already in use.
    return stem;
}

// Shared end of both load calls, which have checked the path already. The root must be known to be
// an object before its members are looked up, and the machine is judged before the code is taken
// out.
std::optional<std::string> MillingProgramStorage::readCode(const QString& path) const
{
    QString error;
    const auto text = projects::readTextFile(path, &error);
    if (!text) {
        m_services.debugLog("MillingProgramStorage: errore caricamento — " + error.toStdString());
        return std::nullopt;
    }
    const auto decoded = projects::decodeJsonFile(*text, path, m_services);
    if (!decoded.ok()) {
        m_services.debugLog("MillingProgramStorage: errore caricamento — " + decoded.error.message);
        return std::nullopt;
    }
    if (!decoded.value->is_object()) {
        m_services.debugLog("MillingProgramStorage: errore caricamento — il file non è un oggetto JSON");
        return std::nullopt;
    }
    // A lathe's program (or a file whose stamp is damaged) is not the mill's to run.
    const core::Result<projects::ProgramMachine> machine = projects::programMachineOf(*decoded.value);
    if (machine && machine->machine != cnc::MachineKind::mill) {
        m_services.debugLog("MillingProgramStorage: errore caricamento — programma per "
                            + std::string(projects::machineFileId(machine->machine)));
        return std::nullopt;
    }
    // A file with neither member simply has no stamp and is still loaded as a mill program. With
    // either one present, the failed reading means a damaged stamp, and the file is refused.
    if (!machine && (decoded.value->contains("machine") || decoded.value->contains("channels"))) {
        m_services.debugLog("MillingProgramStorage: errore caricamento — " + machine.error());
        return std::nullopt;
    }
    const auto code = decoded.value->find("code");
    if (code == decoded.value->end())
        return std::nullopt;
    if (!code->is_string()) {
        m_services.debugLog("MillingProgramStorage: errore caricamento — \"code\" non è un testo");
        return std::nullopt;
    }
    // An empty program is a valid result: it returns an empty string, distinct from nullopt.
    return code->get<std::string>();
}

// Looks only in the default folder, the one of the current machine; a program filed elsewhere is
// reached through loadCodeAt.
std::optional<std::string> MillingProgramStorage::loadCode(const std::string& name) const
{
    m_services.breadcrumb(QStringLiteral("project.open"));
    const auto path = programPath(name, folder(std::nullopt, false));
    if (!path || !QFileInfo::exists(*path)) {
        m_services.debugLog("MillingProgramStorage: file " + quoted(name) + " non trovato");
        return std::nullopt;
    }
    return readCode(*path);
}

std::optional<std::string> MillingProgramStorage::loadCodeAt(const QString& path) const
{
    m_services.breadcrumb(QStringLiteral("project.open"));
    // The path comes from the caller, so it must end in ".json", lie inside the root and be a file
    // before it is read.
    if (!path.endsWith(kSuffix) || !projects::isInsideFolder(rootDir(), path) || !QFileInfo(path).isFile()) {
        m_services.debugLog("MillingProgramStorage: file " + quoted(path.toStdString()) + " non trovato");
        return std::nullopt;
    }
    return readCode(path);
}

// The callers have validated the path; the name serves only for the log line.
bool MillingProgramStorage::removeFile(const QString& path, const std::string& name) const
{
    QFile file(path);
    if (!file.remove()) {
        m_services.debugLog("MillingProgramStorage: errore eliminazione — "
                            + file.errorString().toStdString());
        return false;
    }
    m_services.debugLog("MillingProgramStorage: eliminato " + quoted(name));
    return true;
}

// Like loadCode, confined to the default folder.
bool MillingProgramStorage::deleteByName(const std::string& name) const
{
    const auto path = programPath(name, folder(std::nullopt, false));
    if (!path || !QFileInfo(*path).isFile())
        return false;
    return removeFile(*path, name);
}

bool MillingProgramStorage::deleteAt(const QString& path) const
{
    // The same three conditions as in loadCodeAt, here keeping the deletion to program files below
    // the root.
    if (!path.endsWith(kSuffix) || !projects::isInsideFolder(rootDir(), path) || !QFileInfo(path).isFile())
        return false;
    return removeFile(path, QFileInfo(path).fileName().toStdString());
}

// Moves programs lying directly in the root into the maker's folder. It can be run again at any
// time: moved files are no longer candidates, and after a failure the remaining ones are still in
// the root for the next run.
void MillingProgramStorage::migrateFlatPrograms() const
{
    const QString root = rootDir();
    QStringList candidates;
    for (const QString& name : QDir(root).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (name.endsWith(kSuffix))
            candidates << name;
    if (candidates.isEmpty())
        return;
    // The maker's key is given explicitly, so the machine currently simulated has no say in where
    // old programs go.
    const auto target = folder(std::string(kMakerFolder));
    if (!target) {
        m_services.debugLog(std::string("MillingProgramStorage: migrazione — ") + kMakerFolder);
        return;
    }
    for (const QString& name : candidates) {
        const QString from = root + QLatin1Char('/') + name;
        // The listing's own names, still only ever one component inside the folder.
        auto to = projects::childPath(*target, name);
        if (!to) {
            m_services.debugLog("MillingProgramStorage: migrazione — " + name.toStdString());
            return;
        }
        bool ok = true;
        // A byte-identical copy in the target makes the source redundant, so it is just removed. A
        // different file of that name is kept and the newcomer gets a number: "A.json" becomes
        // "A_2.json", or "A_3.json" if that is taken too.
        if (QFileInfo::exists(*to) && projects::sameFileBytes(from, *to)) {
            ok = QFile::remove(from);
        } else {
            const QString stem = name.chopped(kSuffix.size());
            for (int n = 2; to && QFileInfo::exists(*to); ++n)
                to = projects::childPath(*target, stem + QStringLiteral("_%1").arg(n), kSuffix);
            // QFile::rename refuses to overwrite, so a file that turned up at the target meanwhile
            // makes this fail instead of being lost.
            ok = to && QFile::rename(from, *to);
        }
        if (!ok) {
            m_services.debugLog("MillingProgramStorage: migrazione — " + from.toStdString());
            return;
        }
    }
    m_services.debugLog("📁 Programmi fresa migrati: " + std::to_string(candidates.size()) + " in "
                        + kMakerFolder);
}

QStringList MillingProgramStorage::listBrandFolders() const
{
    const QString root = rootDir();
    QStringList out;
    for (const QString& brand : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        // Searches at any depth, but hasNext() needs only the first hit, so a large folder is not
        // walked to its end. Brands without a program are left out.
        QDirIterator it(root + QLatin1Char('/') + brand, {QStringLiteral("*") + kSuffix}, QDir::Files,
                        QDirIterator::Subdirectories);
        if (it.hasNext())
            out << brand;
    }
    // The maker comes first, the rest by name. With two equal names it answers false, as std::sort
    // requires of a strict ordering.
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        const bool makerA = a == QLatin1String("VEXMOR");
        const bool makerB = b == QLatin1String("VEXMOR");
        return makerA != makerB ? makerA : a < b;
    });
    return out;
}

QStringList MillingProgramStorage::listControlFolders(const QString& brand) const
{
    // Only a folder of the root, never a path the text would lead elsewhere.
    if (!projects::isSafeName(brand))
        return {};
    const QString folder = rootDir() + QLatin1Char('/') + brand;
    if (!QFileInfo(folder).isDir() || !projects::isInsideFolder(rootDir(), folder))
        return {};
    QStringList out;
    // Counts only files directly in the control's folder, unlike the deep search in
    // listBrandFolders, so a brand whose programs lie at another level is listed there yet yields
    // no controls here.
    for (const QString& control :
         QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        if (!QDir(folder + QLatin1Char('/') + control)
                 .entryList({QStringLiteral("*") + kSuffix}, QDir::Files)
                 .isEmpty())
            out << control;
    std::sort(out.begin(), out.end());
    return out;
}

void MillingProgramStorage::removeDemoPrograms(const std::string& tag, const std::string& folderKey) const
{
    const auto dir = folder(folderKey, false);
    if (!dir) {
        m_services.debugLog("MillingProgramStorage: pulizia demo — cartella non valida: " + folderKey);
        return;
    }
    if (!QFileInfo(*dir).isDir())
        return;
    // The tag is matched as a case-sensitive substring of the description, so an empty tag matches
    // too. Files that cannot be read or decoded are passed over and stay.
    forEachProgramFile(*dir, rootDir(), m_services, [&](const QFileInfo& info, const Json& file) {
        if (file.is_object() && textMember(file, "description").contains(QString::fromStdString(tag)))
            QFile::remove(info.filePath());
    });
}

std::vector<StoredMillingProgram>
MillingProgramStorage::listPrograms(const std::optional<std::string>& folderKey) const
{
    std::vector<StoredMillingProgram> out;
    const auto dir = folder(folderKey, false);
    if (!dir) {
        m_services.debugLog("MillingProgramStorage: errore lista — cartella non valida: "
                            + folderKey.value_or(defaultFolder()));
        return out;
    }
    // A valid key whose folder was not created yet is an ordinary empty list, not an error, so
    // nothing is logged.
    if (!QFileInfo(*dir).isDir())
        return out;
    // Taken once, so all entries without a readable date share the same time and sort as equals.
    const QDateTime now = m_services.scheduler.now();
    forEachProgramFile(*dir, rootDir(), m_services, [&](const QFileInfo& info, const Json& file) {
        StoredMillingProgram entry;
        entry.path = info.filePath();
        const bool object = file.is_object();
        // A file that is valid JSON but no object is still listed, under its file name; readCode
        // refuses it when it is opened.
        const auto name = object ? file.find("name") : file.end();
        entry.name = object && name != file.end() && name->is_string()
                         ? QString::fromStdString(name->get<std::string>())
                         : info.fileName();
        const QString created = object ? textMember(file, "created") : QString();
        entry.created = projects::parseProjectTime(created.toStdString()).value_or(now);
        if (object) {
            entry.previewLine = textMember(file, "previewLine");
            entry.description = textMember(file, "description");
            const auto state = file.find("state");
            // Only an object counts as a saved state; null or a value of another type does not.
            entry.hasState = state != file.end() && state->is_object();
        }
        out.push_back(std::move(entry));
    });
    // Newest first. The stable sort leaves entries with equal times in the order of the directory
    // listing.
    std::stable_sort(
        out.begin(), out.end(),
        [](const StoredMillingProgram& a, const StoredMillingProgram& b) { return a.created > b.created; });
    return out;
}

}  // namespace dorvilex::milling
