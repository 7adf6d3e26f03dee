#include "app/printer/storage/PrinterProgramStorage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <stdexcept>

#include "app/core/base/PreferencesStore.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"

namespace dorvilex::printer {
namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeRaw(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(PrinterProgramFileName, SafeCharactersStayOthersBecomeUnderscoreAndChangedNamesStayApart)
{
    struct Case {
        QString name;
        QString file;
    };
    // Names the mapping keeps have their plain file name.
    for (const Case& c : std::vector<Case>{
             {"Pezzo 1", "Pezzo 1.json"},
             {"  Vaso alto  ", "Vaso alto.json"},
             {"perno_2.5-b", "perno_2.5-b.json"},
             {"Però più", "Però più.json"},
         })
        EXPECT_EQ(printerProgramFileName(c.name), c.file) << c.name.toStdString();

    // Every name the mapping changes: "_" in place, a fingerprint to keep it apart.
    for (const QString& name :
         {QStringLiteral("Pezzo#1"), QStringLiteral("Pezzo?1"), QStringLiteral("a/b"), QStringLiteral("../x"),
          QStringLiteral(".nascosto"), QStringLiteral("Vaso  alto")}) {
        const QString file = printerProgramFileName(name);
        EXPECT_TRUE(file.endsWith(".json")) << file.toStdString();
        EXPECT_FALSE(file.contains('/') || file.contains('\\') || file.startsWith('.')) << file.toStdString();
    }
    EXPECT_TRUE(printerProgramFileName("Pezzo#1").startsWith("Pezzo_1-"));
    EXPECT_TRUE(printerProgramFileName(".nascosto").startsWith("_nascosto-"));
    EXPECT_NE(printerProgramFileName("Pezzo#1"), printerProgramFileName("Pezzo?1"));
    EXPECT_NE(printerProgramFileName("Pezzo#1"), printerProgramFileName("Pezzo_1"));
    EXPECT_NE(printerProgramFileName("Vaso  alto"), printerProgramFileName("Vaso alto"));
    EXPECT_EQ(printerProgramFileName(""), printerProgramFileName("   "));
    EXPECT_TRUE(printerProgramFileName("").startsWith("programma"));
    EXPECT_EQ(printerProgramFileName(".."), printerProgramFileName(".."));
    EXPECT_LE(printerProgramFileName(QString(400, 'x')).toUtf8().size(), 180);
}

TEST(PrinterProgramStorage, SaveListReplaceAndDeleteStayInTheFolder)
{
    testing::TestServices t;
    PrinterProgramStorage storage(t);
    EXPECT_EQ(storage.folder(), t.services().folders.documents + "/Dorvilex/stampante/programmi");
    EXPECT_TRUE(storage.list().empty());

    const auto first = storage.save(" Cubo ", "G1 X1\n");
    EXPECT_EQ(first.name, "Cubo");
    EXPECT_EQ(QFileInfo(first.path).fileName(), "Cubo.json");
    EXPECT_EQ(readAll(first.path), QByteArray(R"({"name": "Cubo", "code": "G1 X1\n", "modified": )"
                                              R"("2026-01-01T12:00:00.000"})"));
    t.clock.advance(std::chrono::seconds(5));
    storage.save("Vaso", "G1 X2\n");
    t.clock.advance(std::chrono::seconds(5));
    storage.save("Cubo", "G1 X3\n");  // replaced, and now the newest

    auto listed = storage.list();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, "Cubo");
    EXPECT_EQ(listed[0].code, "G1 X3\n");
    EXPECT_EQ(listed[1].name, "Vaso");
    EXPECT_TRUE(storage.exists("Cubo"));

    // "Pezzo#1" and "Pezzo?1" are two programs, not one file written twice.
    storage.save("Pezzo#1", "A");
    storage.save("Pezzo?1", "B");
    listed = storage.list();
    ASSERT_EQ(listed.size(), 4u);
    std::map<QString, QString> byName;
    for (const auto& p : listed)
        byName[p.name] = p.code;
    EXPECT_EQ(byName["Pezzo#1"], "A");
    EXPECT_EQ(byName["Pezzo?1"], "B");

    // A path from outside the folder is never deleted.
    const QString outside = t.services().folders.documents + "/keep.json";
    writeRaw(outside, "{}");
    EXPECT_FALSE(storage.remove({"x", "", {}, outside}));
    EXPECT_FALSE(storage.remove({"x", "", {}, storage.folder() + "/../../../keep.json"}));
    EXPECT_TRUE(QFileInfo::exists(outside));

    EXPECT_TRUE(storage.remove(listed[0]));
    EXPECT_TRUE(storage.remove(listed[0])) << "a file already gone is no failure";
    EXPECT_EQ(storage.list().size(), 3u);
}

TEST(PrinterProgramStorage, ListingReadsWhatAFileLacksFromTheFileAndSkipsDamagedOnes)
{
    testing::TestServices t;
    PrinterProgramStorage storage(t);
    const QString dir = storage.folder();
    writeRaw(dir + "/Senza nome.json", R"({"code": "G28\n", "modified": "no date"})");
    writeRaw(dir + "/rotto.json", "{not json");
    writeRaw(dir + "/lista.json", "[1, 2]");
    writeRaw(dir + "/note.txt", "ignored");
    const auto listed = storage.list();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "Senza nome");
    EXPECT_EQ(listed[0].code, "G28\n");
    EXPECT_EQ(listed[0].modified, QFileInfo(dir + "/Senza nome.json").lastModified());
    EXPECT_FALSE(QFileInfo::exists(dir + "/rotto.json")) << "set aside, not left to fail again";
    EXPECT_EQ(t.log.size() >= 2, true);
}

TEST(PrinterProgramStorage, DemosAreSeededOnceAndNeverOverAUsersProgram)
{
    testing::TestServices t;
    int reads = 0;
    PrinterProgramStorage storage(t, [&](const QString& asset) -> std::optional<QString> {
        ++reads;
        return "; " + asset + "\n";
    });
    storage.save("Demo KWP-800", "; my own program\n");
    storage.seedDemos();
    EXPECT_EQ(reads, 1) << "only the missing demo is read";
    EXPECT_EQ(t.services().preferences.getInt("demo_seed_printer"), 2);
    std::map<QString, QString> byName;
    for (const auto& p : storage.list())
        byName[p.name] = p.code;
    EXPECT_EQ(byName["Demo KWP-800"], "; my own program\n");
    EXPECT_EQ(byName["Demo vaso bicolore"], "; assets/gcode_examples/demo_stampante_vaso_bicolore.gcode\n");

    // A demo the user deleted stays deleted.
    for (const auto& p : storage.list())
        if (p.name == "Demo vaso bicolore")
            storage.remove(p);
    storage.seedDemos();
    EXPECT_FALSE(storage.exists("Demo vaso bicolore"));
    EXPECT_EQ(reads, 1);

    testing::TestServices other;
    PrinterProgramStorage unreadable(other, [](const QString&) { return std::nullopt; });
    EXPECT_THROW(unreadable.seedDemos(), std::runtime_error);
    EXPECT_FALSE(other.services().preferences.getInt("demo_seed_printer").has_value());
}

TEST(PrinterDemoProgram, TheShippedDemosSeedAndAreRecognised)
{
    testing::TestServices t;
    PrinterProgramStorage storage(t, [](const QString& asset) -> std::optional<QString> {
        const QByteArray bytes = readAll(testing::sourceRoot() + "/" + asset);
        return bytes.isEmpty() ? std::nullopt : std::optional<QString>(QString::fromUtf8(bytes));
    });
    storage.seedDemos();
    const auto listed = storage.list();
    ASSERT_EQ(listed.size(), 2u);
    for (const auto& p : listed)
        EXPECT_TRUE(isPrinterDemoProgram(p.code)) << p.name.toStdString();
}

TEST(PrinterDemoProgram, RecognisedByItsTitleLineWhateverItsName)
{
    EXPECT_TRUE(isPrinterDemoProgram("; DORVILEX KWP-800 - DEMO\nG28\n"));
    EXPECT_TRUE(isPrinterDemoProgram("; DORVILEX KWP-800 - DEMO: two-colour twist vase\n"));
    EXPECT_FALSE(isPrinterDemoProgram("; DORVILEX KWP-800\nG28\n"));
}

}  // namespace
}  // namespace dorvilex::printer
