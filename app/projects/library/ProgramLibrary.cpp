// The program library of ProjectManager: program files under
// Documents/cnc_programs, one folder per control.
#include "app/core/base/AtomicFile.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/services/Services.h"
#include "app/projects/files/SafeJsonFile.h"
#include "app/projects/files/SafeNames.h"
#include "app/projects/library/ProjectManager.h"
#include "app/projects/library/ProjectTime.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace dorvilex::projects {

using Json = nlohmann::ordered_json;

namespace {

const QString kProgramsFolder = QStringLiteral("cnc_programs");
const QString kProgramSuffix = QStringLiteral(".json");

bool holdsCode(const std::string& text) { return !QString::fromStdString(text).trimmed().isEmpty(); }

// The direct ".json" entries of a folder, in listing order.
QStringList jsonFilesIn(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(kProgramSuffix))
            out << path;
    }
    return out;
}

std::optional<std::string> stringMember(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

const QStringList& legacyProgramFolders()
{
    static const QStringList names{
        QStringLiteral("FANUC Series 31i-B"),     QStringLiteral("FANUC Series 31i-B5"),
        QStringLiteral("FANUC Series 31i-B 5AX"), QStringLiteral("SIEMENS SINUMERIK 828D"),
        QStringLiteral("HAAS VF-Series"),         QStringLiteral("MAZAK Matrix"),
        QStringLiteral("OKUMA OSP-P200L"),        QStringLiteral("HEIDENHAIN TNC 640"),
        QStringLiteral("MITSUBISHI M70"),         QStringLiteral("DMG MORI CELOS"),
        QStringLiteral("tornio_3d_projects"),
    };
    return names;
}

QString ProjectManager::storageKey() const
{
    if (m_brand && m_control)
        return folderComponent(*m_brand) + QLatin1Char('/') + folderComponent(*m_control);
    return standardFolder();
}

QString ProjectManager::programsRoot() const
{
    return m_services.folders.documents + QLatin1Char('/') + kProgramsFolder;
}

QString ProjectManager::programsDirectory() const
{
    const QString dir = programsRoot() + QLatin1Char('/') + storageKey();
    QDir().mkpath(dir);
    return dir;
}

std::vector<StoredProgramInfo> ProjectManager::listPrograms() const
{
    std::vector<StoredProgramInfo> out;
    const QString dir = programsDirectory();
    for (const QString& path : jsonFilesIn(dir)) {
        if (!isInsideFolder(dir, path))
            continue;
        const std::optional<std::string> text = readTextFile(path);
        if (!text)
            continue;
        const JsonFileDecoded decoded = decodeJsonFile(*text, path, m_services);
        if (!decoded.ok() || !decoded.value->is_object())
            continue;
        const Json& file = *decoded.value;
        const auto name = stringMember(file, "name");
        const auto created = stringMember(file, "created");
        if (!name || !created)
            continue;
        const auto time = parseProjectTime(*created);
        if (!time)
            continue;
        std::string ch1, ch2;
        if (const auto data = file.find("data"); data != file.end() && data->is_object()) {
            ch1 = stringMember(*data, "channel1Code").value_or(std::string());
            ch2 = stringMember(*data, "channel2Code").value_or(std::string());
        }
        StoredProgramInfo info;
        info.name = QString::fromStdString(*name);
        info.created = *time;
        info.hasBothChannels = holdsCode(ch1) && holdsCode(ch2);
        info.channelKind = info.hasBothChannels ? 0 : (holdsCode(ch2) && !holdsCode(ch1) ? 2 : 1);
        info.path = path;
        const core::Result<ProgramMachine> machine = programMachineOf(file);
        info.machine = machine ? *machine : m_programMachine;
        out.push_back(std::move(info));
    }
    std::stable_sort(out.begin(), out.end(), [](const StoredProgramInfo& a, const StoredProgramInfo& b) {
        return a.created > b.created;
    });
    return out;
}

std::vector<StoredProgramInfo> ProjectManager::listProgramsForChannel(int channel) const
{
    std::vector<StoredProgramInfo> all = listPrograms();
    if (channel != 1 && channel != 2)
        return all;
    std::erase_if(all, [channel](const StoredProgramInfo& p) {
        return !(p.channelKind == channel || p.hasBothChannels);
    });
    return all;
}

std::optional<ProgramChannels> ProjectManager::readProgram(const QString& path) const
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const std::optional<std::string> text = readTextFile(path);
    if (!text)
        return std::nullopt;
    const JsonFileDecoded decoded = decodeJsonFile(*text, path, m_services);
    if (!decoded.ok() || !decoded.value->is_object())
        return std::nullopt;
    const auto data = decoded.value->find("data");
    if (data == decoded.value->end() || !data->is_object())
        return std::nullopt;
    // A program of another machine (or one whose stamp is damaged) is not this machine's to run.
    const core::Result<ProgramMachine> machine = programMachineOf(*decoded.value);
    if (!machine || machine->machine != m_programMachine.machine) {
        m_services.debugLog(
            "ProjectManager: programma non caricato — "
            + (machine ? "scritto per " + std::string(machineFileId(machine->machine)) : machine.error()));
        return std::nullopt;
    }
    ProgramChannels out;
    for (auto [key, target] :
         {std::pair{"channel1Code", &out.channel1}, std::pair{"channel2Code", &out.channel2}}) {
        const auto it = data->find(key);
        if (it == data->end() || it->is_null())
            continue;
        if (!it->is_string())
            return std::nullopt;
        *target = it->get<std::string>();
    }
    return out;
}

std::optional<ProgramChannels> ProjectManager::loadProgramChannels(const QString& name) const
{
    const auto path = childPath(programsDirectory(), name, kProgramSuffix);
    if (!path)
        return std::nullopt;
    return readProgram(*path);
}

std::optional<ProgramChannels> ProjectManager::loadProgramFile(const QString& path) const
{
    if (!path.endsWith(kProgramSuffix) || !isInsideFolder(programsRoot(), path))
        return std::nullopt;
    return readProgram(path);
}

bool ProjectManager::programExists(const QString& name) const
{
    const auto path = childPath(programsDirectory(), name, kProgramSuffix);
    return path && QFileInfo::exists(*path);
}

bool ProjectManager::writeProgramFile(const QString& path, const QString& name, const Json& data) const
{
    Json file;
    file["name"] = name.toStdString();
    file["created"] = projectTimeText(m_services.scheduler.now()).toStdString();
    file["version"] = "1.0.0";
    file["data"] = data;
    stampProgramMachine(file, m_programMachine);
    const std::string text = file.dump(-1, ' ', false, Json::error_handler_t::replace);
    return core::writeFileAtomic(path, QByteArray::fromStdString(text));
}

bool ProjectManager::saveProgramData(const QString& name, const Json& data) const
{
    m_services.breadcrumb(QStringLiteral("project.save"));
    const auto path = childPath(programsDirectory(), name, kProgramSuffix);
    if (!path) {
        m_services.debugLog("❌ Nome programma non valido: " + name.toStdString());
        return false;
    }
    return writeProgramFile(*path, name, data);
}

bool ProjectManager::writeProgram(const QString& folder, const QString& name, const Json& data) const
{
    const auto path = childPath(folder, name, kProgramSuffix);
    return path && writeProgramFile(*path, name, data);
}

void ProjectManager::removeLegacyFolders(const QStringList& seededNames) const
{
    // Once: afterwards a folder of one of these names is the user's own (a
    // custom control may well be called so).
    static const QString done = QStringLiteral("legacy_program_folders_cleaned_v1");
    if (m_services.preferences.getBool(done).value_or(false))
        return;
    // Only what was seeded goes; a folder is removed only once it is empty,
    // so nothing the user saved in it is lost.
    auto clear = [&seededNames](const QString& path) {
        const QFileInfo info(path);
        if (!info.isDir() || info.isSymLink())
            return;
        QDir dir(path);
        for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden)) {
            if (file.endsWith(kProgramSuffix) && seededNames.contains(file.chopped(kProgramSuffix.size())))
                dir.remove(file);
        }
        QDir().rmdir(path);
    };
    const QString programs = programsRoot();
    if (QFileInfo(programs).isDir()) {
        for (const QString& name : legacyProgramFolders())
            clear(programs + QLatin1Char('/') + name);
        const QStringList subFolders
            = QDir(programs).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        for (const QString& sub : subFolders) {
            for (const QString& name : legacyProgramFolders())
                clear(programs + QLatin1Char('/') + sub + QLatin1Char('/') + name);
        }
    }
    clear(m_services.folders.documents + QStringLiteral("/tornio_3d_projects"));
    m_services.preferences.setBool(done, true);
}

std::vector<ProgramNameEntry> ProjectManager::listProgramNames() const
{
    std::vector<ProgramNameEntry> out;
    for (const StoredProgramInfo& p : listPrograms())
        out.push_back({p.name, p.created});
    return out;
}

QString ProjectManager::nextProgramName() const
{
    static const QRegularExpression number(QStringLiteral(R"([Oo](\d{4,}))"));
    std::set<long long> used;
    auto collect = [&](const QString& name) {
        const auto m = number.match(name);
        if (!m.hasMatch())
            return;
        bool ok = false;
        const long long n = m.captured(1).toLongLong(&ok);
        if (ok)
            used.insert(n);
    };
    // A file counts whether or not it says when it was made: its name is
    // taken on disk either way, and saving under it would replace it.
    const QString dir = programsDirectory();
    for (const QString& path : jsonFilesIn(dir)) {
        collect(QFileInfo(path).completeBaseName());
        const std::optional<std::string> text = readTextFile(path);
        if (!text)
            continue;
        const JsonFileDecoded decoded = decodeJsonFile(*text, path, m_services);
        if (decoded.ok() && decoded.value->is_object()) {
            if (const auto name = stringMember(*decoded.value, "name"))
                collect(QString::fromStdString(*name));
        }
    }
    long long n = 1;
    while (used.count(n))
        ++n;
    return QStringLiteral("O") + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

}  // namespace dorvilex::projects
