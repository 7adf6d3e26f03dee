/*
 * Keeps printer programs as JSON files in one folder and derives each file's name from the
 * program's name. Saving and looking up go through pathFor, so a name leads to the same file each
 * time, while remove works on the path stored in a listed record. Seeding uses the same exists and
 * save calls, then sets a marker in the preferences so that later calls return at once.
 */
#include "app/printer/storage/PrinterProgramStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "app/core/base/AtomicFile.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/services/Services.h"
#include "app/projects/files/SafeJsonFile.h"
#include "app/projects/files/SafeNames.h"
#include "app/projects/library/ProjectTime.h"

namespace dorvilex::printer {
namespace {

// Compared for equality with the stored marker, so changing this number makes seedDemos run once
// more and bring back demos the user has deleted.
constexpr int kDemoSeedGeneration = 2;
const QString kDemoSeedKey = QStringLiteral("demo_seed_printer");
// Room for the fingerprint and ".json" within one safe path component.
constexpr int kMaxStemCharacters = 120;

// Only unaccented Latin letters and the six listed accented ones pass. QChar::isLetter would let
// in letters of every script.
bool keptCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
        return true;
    return u == ' ' || u == '_' || u == '.' || u == '-' || QStringLiteral("àèéìòù").contains(c);
}

QString fingerprint(const QString& text)
{
    // FNV-1a over the UTF-8 bytes: stable from run to run, unlike qHash.
    std::uint32_t h = 2166136261u;
    for (const char b : text.toUtf8()) {
        // Without the cast, a byte above 0x7F could be sign-extended where char is signed,
        // flipping the upper bits of h and giving another file name on another platform.
        h ^= static_cast<unsigned char>(b);
        h *= 16777619u;
    }
    return QStringLiteral("%1").arg(h, 8, 16, QLatin1Char('0'));
}

// Assembled by hand to keep the order name, code, modified, as nlohmann's default object sorts its
// keys. Each value still goes through dump(), which adds the quotes and escapes line breaks and
// quotation marks in the G-code.
std::string fileText(const QString& name, const QString& code, const QString& modified)
{
    using nlohmann::json;
    return "{\"name\": " + json(name.toStdString()).dump() + ", \"code\": " + json(code.toStdString()).dump()
           + ", \"modified\": " + json(modified.toStdString()).dump() + "}";
}

}  // namespace

const std::vector<PrinterDemoProgram>& printerDemoPrograms()
{
    static const std::vector<PrinterDemoProgram> demos{
        {QStringLiteral("Demo KWP-800"), QStringLiteral("assets/gcode_examples/demo_stampante_kwp800.gcode"),
         QStringLiteral("DORVILEX KWP-800 - DEMO")},
        {QStringLiteral("Demo vaso bicolore"),
         QStringLiteral("assets/gcode_examples/demo_stampante_vaso_bicolore.gcode"),
         QStringLiteral("DORVILEX KWP-800 - DEMO: two-colour twist vase")},
    };
    return demos;
}

// Searches the whole text, so a demo is still recognised after edits elsewhere, as long as its
// title line stays intact.
bool isPrinterDemoProgram(const QString& code)
{
    const auto& demos = printerDemoPrograms();
    return std::any_of(demos.begin(), demos.end(), [&](const auto& d) { return code.contains(d.title); });
}

QString printerProgramFileName(const QString& name)
{
    QString out;
    bool blank = false;
    for (const QChar c : name.trimmed()) {
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        // A blank is written only when another character follows it, so a run of blanks becomes
        // one space and none ends the name.
        if (blank && !out.isEmpty())
            out += QLatin1Char(' ');
        blank = false;
        out += keptCharacter(c) ? c : QLatin1Char('_');
    }
    if (out.isEmpty())
        out = QStringLiteral("programma");
    // A leading dot would hide the file from the listing.
    if (out.startsWith(QLatin1Char('.')))
        out[0] = QLatin1Char('_');
    // ".." or a trailing dot is no usable file name either: made safe, and
    // fingerprinted like every other name the mapping changed.
    const bool changed
        = out != name.trimmed() || out.size() > kMaxStemCharacters || !projects::isSafeName(out);
    // The hash is taken from the trimmed name before mapping. "Pezzo#1" and "Pezzo?1" both map to
    // "Pezzo_1" but get different endings, while "a" and " a " share one file.
    if (changed)
        out = projects::folderComponent(out.left(kMaxStemCharacters)) + QLatin1Char('-')
              + fingerprint(name.trimmed());
    return out + QStringLiteral(".json");
}

// The services are held by reference and must outlive this object.
PrinterProgramStorage::PrinterProgramStorage(const core::Services& services, AssetReader assets)
    : m_services(services), m_assets(std::move(assets))
{
}

QString PrinterProgramStorage::folder() const
{
    return m_services.folders.documents + QStringLiteral("/Dorvilex/stampante/programmi");
}

std::optional<QString> PrinterProgramStorage::pathFor(const QString& name) const
{
    // Runs on every lookup, so even exists() creates the folder when it is not there yet.
    QDir().mkpath(folder());
    const QString file = printerProgramFileName(name);
    // Cuts the five characters of ".json" again, because childPath takes the extension as a
    // separate argument.
    return projects::childPath(folder(), file.chopped(5), QStringLiteral(".json"));
}

std::vector<SavedPrinterProgram> PrinterProgramStorage::list() const
{
    QDir dir(folder());
    dir.mkpath(QStringLiteral("."));
    std::vector<SavedPrinterProgram> out;
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QString path = info.absoluteFilePath();
        if (!projects::isInsideFolder(folder(), path))
            continue;
        QString error;
        const auto text = projects::readTextFile(path, &error);
        if (!text) {
            m_services.debugLog("PrinterProgramStorage: " + error.toStdString());
            continue;
        }
        const auto decoded
            = projects::decodeJsonFile(*text, path, m_services, QStringLiteral("programma stampante"));
        if (!decoded.ok()) {
            m_services.debugLog("PrinterProgramStorage: " + decoded.error.message);
            continue;
        }
        const auto& json = *decoded.value;
        if (!json.is_object()) {
            m_services.debugLog("PrinterProgramStorage: " + info.fileName().toStdString()
                                + " non è un oggetto");
            continue;
        }
        SavedPrinterProgram p;
        p.path = path;
        const auto name = json.find("name");
        // A missing or non-string name falls back to the file name. A missing code leaves the text
        // empty, and the program is still listed.
        p.name = name != json.end() && name->is_string() ? QString::fromStdString(name->get<std::string>())
                                                         : info.fileName().remove(QStringLiteral(".json"));
        const auto code = json.find("code");
        if (code != json.end() && code->is_string())
            p.code = QString::fromStdString(code->get<std::string>());
        const auto modified = json.find("modified");
        std::optional<QDateTime> time;
        if (modified != json.end() && modified->is_string())
            time = projects::parseProjectTime(modified->get<std::string>());
        // Without a readable time in the JSON, the file's own modification time decides its place
        // in the list.
        p.modified = time ? *time : info.lastModified();
        out.push_back(std::move(p));
    }
    // The entries arrive sorted by file name, and the stable sort keeps that order among programs
    // with equal times.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.modified > b.modified; });
    return out;
}

SavedPrinterProgram PrinterProgramStorage::save(const QString& name, const QString& code) const
{
    const auto path = pathFor(name);
    if (!path)
        throw std::runtime_error("nome di programma non valido: " + name.toStdString());
    // Stores the trimmed name, the same form the file name is derived from. The time comes from
    // the scheduler, so a manual clock controls it.
    SavedPrinterProgram p{name.trimmed(), code, m_services.scheduler.now(), *path};
    const std::string text = fileText(p.name, code, projects::projectTimeText(p.modified));
    QString error;
    if (!core::writeFileAtomic(*path, QByteArray::fromStdString(text), &error))
        throw std::runtime_error(error.toStdString());
    return p;
}

bool PrinterProgramStorage::exists(const QString& name) const
{
    const auto path = pathFor(name);
    return path && QFileInfo::exists(*path);
}

bool PrinterProgramStorage::remove(const SavedPrinterProgram& program) const
{
    // The path comes from the caller's record, not from pathFor, so it is checked again before
    // anything is deleted.
    if (!projects::isInsideFolder(folder(), program.path))
        return false;
    // A file that is already gone counts as removed and gives true.
    return !QFileInfo::exists(program.path) || QFile::remove(program.path);
}

void PrinterProgramStorage::seedDemos() const
{
    auto& prefs = m_services.preferences;
    if (prefs.getInt(kDemoSeedKey) == kDemoSeedGeneration)
        return;
    for (const PrinterDemoProgram& demo : printerDemoPrograms()) {
        if (exists(demo.name))
            continue;
        const auto text = m_assets ? m_assets(demo.asset) : std::nullopt;
        if (!text)
            throw std::runtime_error("demo non leggibile: " + demo.asset.toStdString());
        save(demo.name, *text);
    }
    // Written last, so a failure on the second demo leaves the marker unset. The next call then
    // finds the first demo through exists() and writes only the second.
    prefs.setInt(kDemoSeedKey, kDemoSeedGeneration);
}

}  // namespace dorvilex::printer
