// The files a user keeps and may bring from another machine, of any bytes
// (the first byte chooses): a tool library ("T"), a saved milling program
// ("M"), a lathe project ("L"), the lathe's state snapshot ("S"), a blank
// drawing ("B"), a jaw preset ("J") and the calculator's history ("C").
// What reads writes again to what reads the same; a file that does not read
// is kept aside (removed here again, so that a campaign does not fill the disk).
#include "app/calculators/history/CalcHistory.h"
#include "app/cnc/store/ToolLibraryFile.h"
#include "app/core/base/Folders.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/services/Services.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/LatheStatePersistence.h"
#include "app/lathe/machine/Turret.h"
#include "app/lathe/project/LatheProject.h"
#include "app/lathe/workspace/BlankLibrary.h"
#include "app/lathe/workspace/JawPresetStore.h"
#include "app/milling/programs/MillingProgramStorage.h"
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <string>

using namespace dorvilex;
using Json = nlohmann::ordered_json;

namespace {

struct Home {
    QTemporaryDir dir;
    core::ManualScheduler clock;
    core::PreferencesStore prefs{dir.filePath(QStringLiteral("preferences.json")), clock,
                                 core::Milliseconds(24LL * 3600 * 1000)};
    core::CrashReporting reporter{clock};
    core::Services services{
        .translator = {},
        .breadcrumbs = {},
        .log = {},
        .scheduler = clock,
        .folders = core::Folders::under(dir.path()),
        .preferences = prefs,
        .crashReporter = reporter,
    };

    QString file(const QString& name) const { return dir.filePath(name); }
    // Removes what a refused file left beside `path` (its copy kept aside).
    void clearAside() const
    {
        QDir root(dir.path());
        for (const QString& name : root.entryList(QDir::Files))
            if (name.contains(QLatin1String(".corrotto-")))
                root.remove(name);
    }
};

Home& home()
{
    static Home h;
    return h;
}

void write(const QString& path, const char* data, std::size_t size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(data, static_cast<qsizetype>(size));
}

void toolLibrary(Home& h, const char* data, std::size_t size)
{
    // The lathe's turret takes the table as the tool library screen gives it.
    const QString path = h.file(QStringLiteral("tool_library.json"));
    write(path, data, size);
    lathe::Turret turret;
    bool applied = false;
    cnc::readToolLibraryFile(path, h.clock.now(), [&](const Json& t) {
        turret.fromJson(t);
        applied = true;
    });
    h.clearAside();
    if (!applied)
        return;
    const Json table = turret.toJson();
    FUZZ_CHECK(cnc::writeToolLibraryFile(path, table, 2, h.clock.now()));
    lathe::Turret again;
    FUZZ_CHECK(cnc::readToolLibraryFile(path, h.clock.now(), [&](const Json& t) { again.fromJson(t); }));
    FUZZ_CHECK(again.toJson() == table);
}

void millingProgram(Home& h, const char* data, std::size_t size)
{
    milling::MillingProgramStorage storage(h.services);
    const auto folder = storage.folder();
    if (!folder)
        return;
    QDir(*folder).removeRecursively();
    write(*folder + QStringLiteral("/PEZZO.json"), data, size);
    for (const milling::StoredMillingProgram& p : storage.listPrograms())
        (void)storage.loadCodeAt(p.path);
}

void latheProject(Home& h, const Json& json)
{
    const lathe::project::LatheProjectReading reading{h.clock.now(), {}};
    const auto project = lathe::project::LatheProject::fromJson(json, reading);
    if (!project.ok())
        return;
    const std::string text = project->encode();
    const Json encoded = Json::parse(text, nullptr, false);
    FUZZ_CHECK(!encoded.is_discarded());
    const auto again = lathe::project::LatheProject::fromJson(encoded, reading);
    FUZZ_CHECK(again.ok() && again->encode() == text);
}

void latheSnapshot(Home& h, const char* data, std::size_t size)
{
    static core::ScopedLogSink quiet{[](std::string_view) {}};
    h.prefs.setString(QString::fromLatin1(lathe::LatheStatePersistence::kStateKey),
                      QString::fromUtf8(data, static_cast<qsizetype>(size)));
    lathe::LatheState state(h.clock);
    lathe::LatheStatePersistence persistence(h.prefs, h.clock);
    const lathe::LatheRestoreResult r = persistence.restore(state);
    h.clearAside();
    if (r.outcome != lathe::LatheRestoreResult::Outcome::restored)
        return;
    // What was restored is saved and restored again to the same snapshot.
    const Json saved = lathe::LatheStatePersistence::snapshot(state);
    FUZZ_CHECK(persistence.save(state));
    lathe::LatheState again(h.clock);
    FUZZ_CHECK(lathe::LatheStatePersistence(h.prefs, h.clock).restore(again).outcome
               == lathe::LatheRestoreResult::Outcome::restored);
    FUZZ_CHECK(lathe::LatheStatePersistence::snapshot(again) == saved);
}

template <typename Record, typename... Args>
void roundTrip(const Json& json, const Args&... args)
{
    if (const auto record = Record::fromJson(json, args...)) {
        const Json encoded = record->toJson();
        const auto again = Record::fromJson(encoded, args...);
        FUZZ_CHECK(again && again->toJson() == encoded);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 1 || size > 16384)
        return 0;
    static core::ScopedLogSink quiet{[](std::string_view) {}};
    Home& h = home();
    const char* data = reinterpret_cast<const char*>(bytes + 1);
    const std::size_t length = size - 1;
    const Json json = Json::parse(data, data + length, nullptr, false);
    switch (bytes[0]) {
    case 'T':
        toolLibrary(h, data, length);
        break;
    case 'M':
        millingProgram(h, data, length);
        break;
    case 'S':
        latheSnapshot(h, data, length);
        break;
    default:
        if (json.is_discarded())
            break;
        switch (bytes[0]) {
        case 'L':
            latheProject(h, json);
            break;
        case 'B':
            roundTrip<lathe::workspace::BlankDrawing>(json);
            break;
        case 'J':
            roundTrip<lathe::workspace::JawPreset>(json, h.clock.now());
            break;
        case 'C':
            for (const Json& element : json.is_array() ? json : Json::array({json}))
                roundTrip<calculators::CalcHistoryEntry>(element, h.clock.now());
            break;
        default:
            break;
        }
    }
    return 0;
}
