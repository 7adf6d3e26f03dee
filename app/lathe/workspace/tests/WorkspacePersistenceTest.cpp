// The workspace's own saving on a manual clock: the state and the programs
// survive a restart with and without a control, a damaged record is never
// followed by a save, and the programs stored for a control win over a
// demo or wizard program loaded on the way in.

#include "app/lathe/workspace/WorkspacePersistence.h"
#include "app/core/base/Log.h"
#include "app/lathe/machine/LatheServices.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/LatheStatePersistence.h"
#include "tests/support/TempPreferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::workspace;

namespace {

using Json = nlohmann::ordered_json;

// The Italian texts the workspace shows, with their placeholders filled.
LatheServices italian()
{
    // Static, so the lambda below can use the table without capturing it and stays valid after
    // italian() returns. The transparent std::less<> lets find take a string_view without building
    // a std::string.
    static const std::map<std::string, std::string, std::less<>> texts = {
        {"lathe.ls_stateRestored", "Stato ripristinato ({timeAgo})"},
        {"lathe.ls_savedHoursAgo", "{hours}h fa"},
        {"lathe.ls_savedMinutesAgo", "{minutes} min fa"},
        {"lathe.ls_savedMomentsAgo", "pochi secondi fa"},
        {"lathe.ls_stateKeptAside", "Stato danneggiato messo da parte"},
    };
    LatheServices s;
    s.text = LatheText([](std::string_view key, const TextArgs& args) {
        const auto it = texts.find(key);
        // A key missing from the table comes back as its own name, so an unexpected text shows up
        // readably in a failed comparison.
        std::string out = it == texts.end() ? std::string(key) : it->second;
        for (const auto& [name, value] : args) {
            const std::string mark = "{" + name + "}";
            // Replaces repeated marks too, searching from the front after each replacement. With
            // minutes = 5, "{minutes} min fa" becomes "5 min fa".
            for (auto at = out.find(mark); at != std::string::npos; at = out.find(mark))
                out.replace(at, mark.size(), value);
        }
        return out;
    });
    return s;
}

// One opening of the workspace: its machine, its two editors and its notices.
struct Session {
    // The callbacks capture this, so a Session must stay where it was built. ws is created in the
    // body, when the editors, the flag and the toast list they use already exist.
    Session(core::ManualScheduler& clock, core::PreferencesStore& prefs, std::optional<int> controlId)
        : state(clock, italian()), persistence(prefs, clock)
    {
        WorkspacePersistence::Editors editors;
        editors.text = [this](int channel) { return channel == 2 ? editor2 : editor1; };
        // Replaces both texts together and counts the call, so a test can tell an editor that was
        // never touched from one that was given the same text again.
        editors.set = [this](const std::string& a, const std::string& b) {
            editor1 = a;
            editor2 = b;
            ++rebuilds;
        };
        WorkspacePersistence::Hooks hooks;
        hooks.isOpen = [this] { return shown; };
        hooks.toast = [this](const std::string& m, core::Milliseconds d) {
            toasts.push_back({m, d.count()});
        };
        ws = std::make_unique<WorkspacePersistence>(state, persistence, prefs, clock, controlId, editors,
                                                    hooks);
    }
    // Stores the new texts before announcing the edit, so the persistence finds them whenever it
    // reads back through editors.text.
    void edit(std::string a, std::string b)
    {
        editor1 = std::move(a);
        editor2 = std::move(b);
        ws->onProgramEdited();
    }

    LatheState state;
    LatheStatePersistence persistence;
    std::string editor1, editor2;
    int rebuilds = 0;
    // The answer given to the isOpen hook; a test sets it to false to play a screen that has
    // already gone.
    bool shown = true;
    std::vector<std::pair<std::string, long long>> toasts;
    // Declared last and so destroyed first, while the state, the storage and the strings its
    // callbacks reach are still alive.
    std::unique_ptr<WorkspacePersistence> ws;
};

// Clock and preferences belong to the fixture and outlive the sessions, so a restart is simply a
// second Session built on the same store.
struct WorkspacePersistenceTest : ::testing::Test {
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    int saves = 0;
    // Counts saves by comparing the whole log line, so rewording that message would leave the
    // counter at 0. Writes of a control's own programs don't raise it, which the control test
    // relies on.
    core::ScopedLogSink count{[this](std::string_view line) {
        if (line == "LatheStatePersistence: Stato salvato con successo")
            ++saves;
    }};

    QString stateKey() const { return QString::fromLatin1(LatheStatePersistence::kStateKey); }
    // Gives a null Json when nothing is stored for the control. Text that doesn't parse throws and
    // so fails the test.
    Json storedControlPrograms(int id)
    {
        const auto text = prefs.store().getString(QString::fromStdString(latheProgramKey(id)));
        return text ? Json::parse(text->toStdString()) : Json();
    }
};

TEST_F(WorkspacePersistenceTest, StateAndProgramsSurviveARestartWithoutAControl)
{
    {
        Session first(clock, prefs.store(), std::nullopt);
        EXPECT_FALSE(
            first.ws->restoreSavedState());  // nothing stored yet: editors from the machine, then saved
        EXPECT_EQ(saves, 1);
        // The piece count belongs to the machine and not to the editors, so finding 4 again after
        // the restart shows that the whole state was stored, not just the programs.
        first.state.status.setPieceCount(1, 4);
        first.edit("O1\nG0 X1", "");
        clock.advance(core::Milliseconds(1500));
        first.edit("O1\nG0 X1\nM30", "O2\nM30");
        // The second edit restarts the delay. Counting from the first edit, the clock stands at
        // 1500 + 1999 = 3499 ms here, well past the 2000 ms at which an unmoved timer would have
        // saved; the save comes at 3500 ms.
        clock.advance(core::Milliseconds(1999));
        EXPECT_EQ(saves, 1) << "two edits within 2 s save once, 2 s after the second";
        clock.advance(core::Milliseconds(1));
        EXPECT_EQ(saves, 2);
        EXPECT_FALSE(first.ws->autosavePending());
        first.edit("O1\nG0 X2\nM30", "O2\nM30");
        first.ws->close();  // the pending autosave gives way to the closing save
        EXPECT_EQ(saves, 3);
        // Longer than the 2 s delay, so a timer that survived close() would show up as a fourth
        // save.
        clock.advance(core::Milliseconds(5000));
        EXPECT_EQ(saves, 3);
    }
    // With the 5 s above, the last save is now 5 min 5 s old; the notice counts whole minutes and
    // reads 5.
    clock.advance(std::chrono::minutes(5));
    Session second(clock, prefs.store(), std::nullopt);
    EXPECT_TRUE(second.ws->restoreSavedState());
    EXPECT_EQ(second.editor1, "O1\nG0 X2\nM30");
    EXPECT_EQ(second.editor2, "O2\nM30");
    EXPECT_EQ(second.state.status.pieceCount(1), 4);
    ASSERT_EQ(second.toasts.size(), 1u);
    EXPECT_EQ(second.toasts[0], (std::pair<std::string, long long>{"Stato ripristinato (5 min fa)", 2000}));
}

TEST_F(WorkspacePersistenceTest, TimeSinceTheLastSaveReadsInHoursMinutesOrMoments)
{
    const LatheText text = italian().text;
    // One second in microseconds, the unit savedAgoText takes. The rows sit on the borders: 90 min
    // is cut down to 1h, exactly 60 min is already 1h, and 59 min 59 s is still 59 min.
    const std::int64_t s = 1'000'000;
    EXPECT_EQ(savedAgoText(90 * 60 * s, text), "1h fa");
    EXPECT_EQ(savedAgoText(60 * 60 * s, text), "1h fa");
    EXPECT_EQ(savedAgoText(59 * 60 * s + 59 * s, text), "59 min fa");
    EXPECT_EQ(savedAgoText(5 * 60 * s, text), "5 min fa");
    EXPECT_EQ(savedAgoText(30 * s, text), "pochi secondi fa");
    EXPECT_EQ(savedAgoText(-3600 * s, text), "pochi secondi fa");  // the clock was set back
}

TEST_F(WorkspacePersistenceTest, ADamagedRecordIsKeptAsideAndNoSaveFollowsTheFailedRestore)
{
    // In the raw literal the \n stays a JSON escape, so this record parses. It is refused all the
    // same, which shows that damage means more than broken syntax.
    const QString damaged = QStringLiteral(R"({"channel1Code": "O1\nG0 X1", "machineType": "lathe"})");
    prefs.store().setString(stateKey(), damaged);
    Session s(clock, prefs.store(), std::nullopt);
    EXPECT_FALSE(s.ws->restoreSavedState());
    EXPECT_EQ(saves, 0);
    // A second proof besides the counter: the time of the last save was not written either.
    EXPECT_FALSE(prefs.store().contains(QString::fromLatin1(LatheStatePersistence::kLastSaveKey)));
    // The record lies aside byte for byte; the editors keep their texts.
    const QStringList aside = QDir(QFileInfo(prefs.store().filePath()).absolutePath())
                                  .entryList({QStringLiteral("lathe_state_v1.corrotto-*.json")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile f(QDir(QFileInfo(prefs.store().filePath()).absolutePath()).filePath(aside.first()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), damaged);
    EXPECT_EQ(s.rebuilds, 0);
    ASSERT_EQ(s.toasts.size(), 1u);
    EXPECT_EQ(s.toasts[0].first, "Stato danneggiato messo da parte");
}

TEST_F(WorkspacePersistenceTest, ARecordThatCannotBeKeptAsideIsNeverWrittenOver)
{
    // A file stands where the copy's folder would be.
    const QString root = prefs.home().root();
    QFile blocker(root + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    core::PreferencesStore elsewhere(root + "/blocker/prefs.json", clock);
    elsewhere.setString(stateKey(), QStringLiteral("{broken"));
    Session s(clock, elsewhere, std::nullopt);
    EXPECT_FALSE(s.ws->restoreSavedState());
    // Tries both ways to a save after the failed restore, first the autosave by letting its delay
    // run out, then the closing save. Neither may replace the broken text.
    s.edit("", "");
    clock.advance(WorkspacePersistence::kAutosaveDelay);
    s.ws->close();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(elsewhere.getString(stateKey()), QStringLiteral("{broken"));
}

TEST_F(WorkspacePersistenceTest, ProgramsOfAControlSurviveARestartAndWinOverAStartUpDemo)
{
    {
        Session first(clock, prefs.store(), 7);
        first.ws->loadControlPrograms(StartupProgram::none);
        first.edit("O7\nG0 X7", "O8");
        clock.advance(WorkspacePersistence::kAutosaveDelay);
        EXPECT_EQ(storedControlPrograms(7), (Json{{"ch1", "O7\nG0 X7"}, {"ch2", "O8"}}));
        EXPECT_EQ(saves, 0) << "with a control only the control's programs are written";
        first.ws->close();
    }
    // One way of arriving at the screen: where the start-up program came from, its text, and what
    // channel 1 must hold after loading. The stored program gives way in the user row alone.
    struct Row {
        const char* name;
        StartupProgram origin;
        std::string startText;
        std::string expected1;
    };
    const std::vector<Row> rows = {
        {"a dialect demo", StartupProgram::demo, "; SINUMERIK demo\nM30", "O7\nG0 X7"},
        {"a wizard program", StartupProgram::wizard, "O100 (wizard)\nM30", "O7\nG0 X7"},
        {"nothing", StartupProgram::none, "", "O7\nG0 X7"},
        {"blank text", StartupProgram::demo, "  \n", "O7\nG0 X7"},
        {"the user's own text", StartupProgram::user, "O55", "O55"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Session next(clock, prefs.store(), 7);
        next.editor1 = row.startText;
        // The start text goes into the machine as well as the editor, because loading has to bring
        // both to the same program; the two checks below compare them separately.
        next.state.setProgramText(1, row.startText);
        next.ws->loadControlPrograms(row.origin);
        EXPECT_EQ(next.editor1, row.expected1);
        EXPECT_EQ(next.state.programText(1), row.expected1);
        // The first autosave keeps what the user had stored.
        next.edit(next.editor1, next.editor2);
        // For the demo, wizard and empty rows this writes O7 back, proving that the start-up text
        // never reached the store. In the user row O55 replaces it, which is why the stored pair
        // is put back before the next row.
        clock.advance(WorkspacePersistence::kAutosaveDelay);
        EXPECT_EQ(storedControlPrograms(7)["ch1"], row.origin == StartupProgram::user ? "O55" : "O7\nG0 X7");
        // Back to the stored pair for the next row.
        ControlProgramStorage(prefs.store()).save(7, "O7\nG0 X7", "O8");
    }
    // Other controls keep their own programs; a screen gone before the answer changes nothing.
    Session other(clock, prefs.store(), 8);
    // O88 is stored for this control before loading, so the empty editor at the end can't be
    // explained by a lack of programs; it comes from the closed screen.
    other.shown = false;
    ControlProgramStorage(prefs.store()).save(8, "O88", "");
    other.ws->loadControlPrograms(StartupProgram::demo);
    EXPECT_EQ(other.editor1, "");
}

TEST_F(WorkspacePersistenceTest, StoredControlProgramsAreReadLeniently)
{
    ControlProgramStorage store(prefs.store());
    EXPECT_EQ(latheProgramKey(12), "lathe_program_ctl_12_v1");
    EXPECT_FALSE(store.read(12));
    // The outer optional tells a usable record from a refused one. A missing or null channel reads
    // as an empty program and the other is kept, while a number in its place, an array or broken
    // JSON discards the whole record.
    const std::vector<std::pair<std::string, std::optional<std::pair<std::string, std::string>>>> rows = {
        {R"({"ch1": "A"})", std::make_pair(std::string("A"), std::string())},
        {R"({"ch1": null, "ch2": "B"})", std::make_pair(std::string(), std::string("B"))},
        {R"([1])", std::nullopt},
        {R"({oops)", std::nullopt},
        {R"({"ch1": 5})", std::nullopt},
    };
    for (const auto& [text, expected] : rows) {
        SCOPED_TRACE(text);
        prefs.store().setString(QStringLiteral("lathe_program_ctl_12_v1"), QString::fromStdString(text));
        EXPECT_EQ(store.read(12), expected);
    }
}

}  // namespace
