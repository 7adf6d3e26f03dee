// The program library of ProjectManager: program files under
// Documents/cnc_programs, one folder per control.
#include "app/core/base/AtomicFile.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/services/Services.h"
#include "app/projects/files/SafeJsonFile.h"
#include "app/projects/files/SafeNames.h"
#include "app/projects/library/FolderListing.h"
#include "app/projects/library/ProjectManager.h"
#include "app/projects/library/ProjectTime.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <set>
#include <thread>

namespace dorvilex::projects {

using Json = nlohmann::ordered_json;

namespace {

const QString kProgramsFolder = QStringLiteral("cnc_programs");
const QString kProgramSuffix = QStringLiteral(".json");

bool holdsCode(const std::string& text) { return !QString::fromStdString(text).trimmed().isEmpty(); }

std::optional<std::string> stringMember(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// What a listing needs of a program file, read without building the whole
// document: a program holds the lathe's whole set-up, and a folder of a
// thousand of them is read each time the library opens. The members are
// taken as a decoded document would give them (the last of a repeated key).
class ListingReader : public nlohmann::json_sax<Json> {
public:
    bool rootIsObject = false;
    bool failed = false;
    std::optional<std::string> name;
    std::optional<std::string> created;
    std::optional<Json> machine;
    std::optional<Json> channels;
    bool hasCode = false;
    bool hasData = false;
    std::string channel1;
    std::string channel2;

    // The members programMachineOf looks at.
    Json machineMembers() const
    {
        Json out = Json::object();
        if (machine)
            out["machine"] = *machine;
        if (channels)
            out["channels"] = *channels;
        if (hasCode)
            out["code"] = "";
        if (hasData)
            out["data"] = Json::object();
        return out;
    }

    bool null() override { return scalar(Json()); }
    bool boolean(bool v) override { return scalar(Json(v)); }
    bool number_integer(number_integer_t v) override { return scalar(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return scalar(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return scalar(Json(v)); }
    bool string(string_t& v) override { return scalar(Json(std::move(v))); }
    bool binary(binary_t&) override { return scalar(Json()); }
    bool start_object(std::size_t) override
    {
        if (m_depth == 0)
            rootIsObject = true;
        else if (m_depth == 1)
            top(Json(), true);
        ++m_depth;
        return true;
    }
    bool end_object() override
    {
        --m_depth;
        return true;
    }
    bool start_array(std::size_t) override
    {
        if (m_depth == 1)
            top(Json(), false);
        ++m_depth;
        return true;
    }
    bool end_array() override
    {
        --m_depth;
        return true;
    }
    bool key(string_t& k) override
    {
        if (m_depth == 1)
            m_key1 = k;
        else if (m_depth == 2)
            m_key2 = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override
    {
        failed = true;
        return false;
    }

private:
    bool scalar(Json v)
    {
        if (m_depth == 1)
            top(std::move(v), false);
        else if (m_depth == 2 && m_dataObject && m_key1 == "data") {
            const std::string text = v.is_string() ? v.get<std::string>() : std::string();
            if (m_key2 == "channel1Code")
                channel1 = text;
            else if (m_key2 == "channel2Code")
                channel2 = text;
        }
        return true;
    }
    // A member of the root object; `object` when its value is one.
    void top(Json v, bool object)
    {
        auto text = [&v] {
            return v.is_string() ? std::optional<std::string>(v.get<std::string>()) : std::nullopt;
        };
        if (m_key1 == "name")
            name = text();
        else if (m_key1 == "created")
            created = text();
        else if (m_key1 == "machine")
            machine = object ? Json::object() : v;
        else if (m_key1 == "channels")
            channels = object ? Json::object() : v;
        else if (m_key1 == "code")
            hasCode = true;
        else if (m_key1 == "data") {
            hasData = true;
            m_dataObject = object;
            channel1.clear();
            channel2.clear();
        }
    }

    int m_depth = 0;
    std::string m_key1;
    std::string m_key2;
    bool m_dataObject = false;
};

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
    QStringList paths;
    for (const QString& path : filesEndingIn(dir, kProgramSuffix))
        if (isInsideFolder(dir, path))
            paths << path;
    // Reading and scanning the files is most of the time: a few threads
    // share it; what is damaged is handled here after them, one file at a time.
    struct Scanned {
        std::optional<std::string> text;  // kept only when it did not scan
        ListingReader file;
        bool ok = false;
    };
    std::vector<Scanned> scanned(static_cast<std::size_t>(paths.size()));
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    auto scan = [&](unsigned first) {
        for (std::size_t i = first; i < scanned.size(); i += threads) {
            Scanned& s = scanned[i];
            s.text = readTextFile(paths[static_cast<qsizetype>(i)]);
            if (!s.text)
                continue;
            s.ok = s.text->find('\0') == std::string::npos && Json::sax_parse(*s.text, &s.file)
                   && !s.file.failed;
            if (s.ok)
                s.text.reset();
        }
    };
    {
        std::vector<std::jthread> workers;
        for (unsigned t = 1; t < threads && scanned.size() > 16; ++t)
            workers.emplace_back(scan, t);
        scan(0);
        if (workers.empty())
            for (unsigned t = 1; t < threads; ++t)
                scan(t);
    }
    for (std::size_t i = 0; i < scanned.size(); ++i) {
        const QString& path = paths[static_cast<qsizetype>(i)];
        Scanned& s = scanned[i];
        if (!s.ok) {
            // Damaged: the decoder sets it aside and says so.
            if (s.text)
                (void)decodeJsonFile(*s.text, path, m_services);
            continue;
        }
        const ListingReader& file = s.file;
        if (!file.rootIsObject)
            continue;
        const auto& name = file.name;
        const auto& created = file.created;
        if (!name || !created)
            continue;
        const auto time = parseProjectTime(*created);
        if (!time)
            continue;
        const std::string& ch1 = file.channel1;
        const std::string& ch2 = file.channel2;
        StoredProgramInfo info;
        info.name = QString::fromStdString(*name);
        info.created = *time;
        info.hasBothChannels = holdsCode(ch1) && holdsCode(ch2);
        info.channelKind = info.hasBothChannels ? 0 : (holdsCode(ch2) && !holdsCode(ch1) ? 2 : 1);
        info.path = path;
        const core::Result<ProgramMachine> machine = programMachineOf(file.machineMembers());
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

const std::string& ProgramChannels::code(int channel) const
{
    static const std::string none;
    return channel >= 1 && channel <= count() ? codes[static_cast<std::size_t>(channel - 1)] : none;
}

std::string channelCodeKey(int channel) { return "channel" + std::to_string(channel) + "Code"; }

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
    out.codes.resize(static_cast<std::size_t>(std::max(1, m_programMachine.channels)));
    for (int channel = 1; channel <= out.count(); ++channel) {
        const auto it = data->find(channelCodeKey(channel));
        if (it == data->end() || it->is_null())
            continue;
        if (!it->is_string())
            return std::nullopt;
        out.codes[static_cast<std::size_t>(channel - 1)] = it->get<std::string>();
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
    for (const QString& path : filesEndingIn(dir, kProgramSuffix)) {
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
