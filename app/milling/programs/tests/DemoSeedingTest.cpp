// The guided demo's seeding written through the program storage: whatever
// the catalogue's brand and control texts hold, the demo lands in one folder
// under the milling programs' root and the clean-up deletes nothing else.

#include "app/milling/programs/MillingProgramStorage.h"
#include "app/milling/programs/StartPrograms.h"
#include "app/milling/view_sync/MillingDemoFlow.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::milling;

namespace {

// Lists the files at any depth, hidden ones included, as sorted paths relative to the root.
// Sorting is needed because the iterator promises no order, and the tests compare whole lists.
QStringList filesUnder(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        if (const QString path = it.next(); QFileInfo(path).isFile())
            out << QDir(root).relativeFilePath(path);
    out.sort();
    return out;
}

}  // namespace

// Wires the demo store to a real storage in a test documents folder, seeds once per hostile pair
// of texts, then checks the disk for both stray and lost files.
TEST(DemoSeeding, HostileBrandAndControlTextsStayUnderTheRoot)
{
    dorvilex::testing::TestServices services;
    MillingProgramStorage storage(services);
    const QString documents = services.services().folders.documents;
    const QString assets = dorvilex::testing::sourceRoot() + "/assets";

    // A user's file beside the root, tagged as a demo would be.
    QDir().mkpath(documents + "/X");
    // From cnc_programs/milling the brand "../../X" would lead exactly to this folder. The
    // description carries O1015, the tag of the fanuc demo that two of the cases use.
    QFile victim(documents + "/X/mine.json");
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write(R"({"name":"mine","code":"G0","description":"Dorvilex demo O1015"})");
    // Closing flushes the buffered bytes, so the file is complete on disk before any clean-up
    // could read it.
    victim.close();

    MillingDemoStore store;
    store.removeDemoPrograms
        = [&](const std::string& tag, const std::string& folder) { storage.removeDemoPrograms(tag, folder); };
    store.save = [&](const std::string& name, const std::string& code, const std::string& folder,
                     const nlohmann::ordered_json& state, const std::string& description) {
        return storage.save(name, code, folder, state, description);
    };
    store.readAsset = [&](const std::string& asset, std::string& error) -> std::optional<std::string> {
        QFile file(assets + "/" + QString::fromStdString(asset));
        if (!file.open(QIODevice::ReadOnly)) {
            error = file.errorString().toStdString();
            return std::nullopt;
        }
        return file.readAll().toStdString();
    };
    // Gives the key back as the text, so no translations are needed.
    store.translate = [](std::string_view key) { return std::string(key); };

    struct Case {
        const char* brand;
        const char* control;
        cnc::EngineDialect dialect;
    };
    // The parent steps appear in the brand, in the control, in both, and in the middle of a
    // control text.
    const Case cases[] = {
        {"../../X", "31i", cnc::EngineDialect::fanuc},
        {"FANUC", "..", cnc::EngineDialect::fanuc},
        {"..", "../..", cnc::EngineDialect::heidenhain},
        {"SIEMENS", "840D/../../../X", cnc::EngineDialect::siemens},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.brand) + " | " + c.control);
        EXPECT_TRUE(
            seedMillingDemoForControl(services.services().preferences, store, c.brand, c.control, c.dialect));
    }
    EXPECT_TRUE(QFileInfo::exists(documents + "/X/mine.json"));
    // Keeps only paths that do not begin with the programs' root, so a file written anywhere else
    // under the documents folder shows up here.
    const QStringList outside
        = filesUnder(documents).filter(QRegularExpression("^(?!cnc_programs/milling/)"));
    EXPECT_EQ(outside, QStringList{"X/mine.json"});
    const QStringList seeded = filesUnder(documents + "/cnc_programs/milling");
    // One file per case: no two cases share a folder, and none seeds twice.
    EXPECT_EQ(seeded.size(), 4) << seeded.join(", ").toStdString();
    // Two slashes mean brand/control/file, so the slashes in "840D/../../../X" must not have made
    // further levels.
    for (const QString& file : seeded)
        EXPECT_EQ(file.count('/'), 2) << file.toStdString();
}
