// The full projects of a machine other than the lathe: the store lists,
// loads, saves and deletes them through that machine's codec alone.
#include "app/projects/library/ProjectTime.h"
#include "app/projects/library/tests/StoreFixture.h"

using namespace dorvilex;
using namespace dorvilex::projects;
using Json = nlohmann::ordered_json;

namespace {

// A machine of the test's own: its whole set-up is one text.
struct Bench {
    std::string setUp;
    // Counts the calls to apply, so a test can prove that a refused file never reached the
    // machine.
    int applied = 0;
};

struct BenchProject {
    std::string name;
    std::string description;
    QDateTime modified;
    std::string setUp;
};

// The smallest codec that meets ProjectCodec. It tells its own files by a "setUp" text and takes
// its time from the scheduler, which it holds by reference and which must outlive it.
class BenchCodec {
public:
    using Project = BenchProject;
    using Machine = Bench;

    explicit BenchCodec(core::Scheduler& clock) : m_clock(clock) {}

    std::string_view machineId() const { return "bench"; }
    core::Result<BenchProject> fromJson(const Json& file) const
    {
        // The order matters: contains must come before the indexing, since reading a missing key
        // of a const JSON object is undefined.
        if (!file.is_object() || !file.contains("setUp") || !file["setUp"].is_string())
            return core::Result<BenchProject>::failure("nessun set-up");
        // A missing "modified" reads as an empty text, which parseProjectTime turns into none, so
        // the project gets the clock's present time instead of being refused.
        return BenchProject{file.value("name", ""), file.value("description", ""),
                            parseProjectTime(file.value("modified", "")).value_or(m_clock.now()),
                            file["setUp"].get<std::string>()};
    }
    std::string toJson(Bench& bench, const std::string& name, const std::string& description) const
    {
        return Json{{"name", name},
                    {"description", description},
                    {"modified", projectTimeText(m_clock.now()).toStdString()},
                    {"setUp", bench.setUp}}
            .dump(2);
    }
    void apply(Bench& bench, const BenchProject& project) const
    {
        bench.setUp = project.setUp;
        ++bench.applied;
    }

private:
    core::Scheduler& m_clock;
};

// Checks the concept here at compile time, so a codec that stops fitting is reported at this line
// and not inside the manager's templates.
static_assert(ProjectCodec<BenchCodec>);

class ProjectStoreTest : public test::StoreFixture {
protected:
    // The folder of the control the manager is built with. Tests also write straight into it, to
    // place files the codec did not produce.
    QString folder() const { return documents() + QStringLiteral("/cnc_full_projects/VEXMOR/KWL 2AX"); }
    bool save(const std::string& setUp, const QString& name, const QString& description = {})
    {
        Bench bench{setUp};
        const bool saved = manager.saveProject(codec, bench, name, description);
        // Moves the clock one minute on after each attempt, so that two projects never carry the
        // same time and their order in a list is fixed.
        ts.clock.advance(core::Milliseconds(60'000));
        return saved;
    }
    static QStringList names(const std::vector<ListedProject<BenchProject>>& list)
    {
        QStringList out;
        for (const auto& entry : list)
            out << QString::fromStdString(entry.project.name);
        return out;
    }

    // ts belongs to the base class and is built first, so the clock already exists when the codec
    // binds to it.
    BenchCodec codec{ts.clock};
};

}  // namespace

TEST_F(ProjectStoreTest, AnotherMachinesProjectsAreListedLoadedAndRefusedByItsCodec)
{
    ASSERT_TRUE(save("first", QStringLiteral("A")));
    ASSERT_TRUE(save("second", QStringLiteral("B")));
    // A name with a path step is refused, and the B saved before must still be there.
    EXPECT_FALSE(save("x", QStringLiteral("../B")));
    EXPECT_TRUE(manager.fullProjectExists(QStringLiteral("B")));
    // JSON, but no project of this machine; and no JSON at all.
    writeFile(folder() + QStringLiteral("/lathe.cncproj"), R"({"name": "L", "workpiece": {}})");
    writeFile(folder() + QStringLiteral("/broken.cncproj"), "{");

    const auto list = manager.listProjects(codec);
    // Newest first: B was saved a minute after A. The two foreign files are left out without
    // spoiling the rest.
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].path, folder() + QStringLiteral("/B.cncproj"));
    EXPECT_TRUE(
        logged("⚠️ Errore lettura progetto " + folder().toStdString() + "/lathe.cncproj: nessun set-up"));
    // The brand is given in lower case here and must still reach the VEXMOR folder.
    EXPECT_EQ(names(manager.listProjectsInFolder(codec, QStringLiteral("vexmor"), QStringLiteral("KWL 2AX"))),
              names(list));

    Bench bench;
    // One load by path and one by name: list[1] is A, whose set-up is "first".
    ASSERT_TRUE(manager.loadProjectFile(codec, list[1].path, bench));
    EXPECT_EQ(bench.setUp, "first");
    ASSERT_TRUE(manager.loadProject(codec, QStringLiteral("B"), bench));
    EXPECT_EQ(bench.setUp, "second");
    EXPECT_FALSE(manager.loadProjectFile(codec, folder() + QStringLiteral("/lathe.cncproj"), bench));
    EXPECT_TRUE(logged("❌ Errore caricamento progetto: nessun set-up"));
    // Two loads succeeded and the third was refused, so the count stays at 2.
    EXPECT_EQ(bench.applied, 2) << "a file the codec refuses is never applied";
}

TEST_F(ProjectStoreTest, TaggedDeletesGoByWhatTheCodecReads)
{
    ASSERT_TRUE(save("old", QStringLiteral("demo"), QStringLiteral("Demo v1")));
    ASSERT_TRUE(save("mine", QStringLiteral("mine"), QStringLiteral("my own")));
    // Its description matches, but it is no project of this machine: it stays.
    writeFile(folder() + QStringLiteral("/other.cncproj"), R"({"description": "Demo v1"})");

    // "Demo v" is only the beginning of the stored "Demo v1", so the tag need not be the whole
    // description.
    manager.deleteProjectsTagged(codec, QStringLiteral("Demo v"));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("mine.cncproj"), QStringLiteral("other.cncproj")}));
    // The slash in the control's name goes into the key unchanged.
    EXPECT_EQ(demoSeedKey(codec.machineId(), QStringLiteral("FANUC/0i"), QStringLiteral("2AX")),
              QStringLiteral("demo_seed_bench_FANUC/0i_2AX"));
}
