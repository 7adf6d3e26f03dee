/*
 * Tests the example catalogue from its pure rules up to the disk. Two tables drive the asset key
 * filter and the header parser, and a few literals drive the preview. The listing then runs
 * against a temporary folder tree, where the filter, the parser and the file reading have to work
 * together, and at last against the source assets. The temporary tree is built by put, which must
 * have run before listExamplePrograms is called.
 */
#include "app/projects/examples/ExampleCatalogue.h"

#include "tests/support/SourcePaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::projects;
using cnc::EngineDialect;

namespace {

// One row of the filter table. The kind is handed over exactly as written, so a row can also try
// an odd spelling or a kind that has no folders of its own.
struct AssetCase {
    const char* key;
    EngineDialect dialect;
    const char* kind;
    bool example;
};

TEST(ExampleCatalogue, AssetFilterFollowsFolderAndEndingOfEachDialect)
{
    // Many rows differ from a neighbour in one point, which shows the rule that decides.
    // "foratura1.nc" passes for "lathe" but not for "Lathe": the kind is compared exactly, so
    // "Lathe" counts as the mill, and the mill does not look in the top folder. "printer" finds
    // the mill_okuma program for the same reason. In mill_siemens the ending "_fanuc.nc" gives a
    // file to FANUC and withholds it from Siemens.
    const AssetCase cases[] = {
        {"assets/gcode_examples/foratura1.nc", EngineDialect::fanuc, "lathe", true},
        {"assets/gcode_examples/FORATURA1.NC", EngineDialect::fanuc, "lathe", true},
        {"assets/gcode_examples/demo_fanuc_lathe.nc", EngineDialect::fanuc, "lathe", true},
        {"assets/gcode_examples/demo_kwl2ax.nc", EngineDialect::fanuc, "lathe", false},
        {"assets/gcode_examples/lathe_siemens/x.nc", EngineDialect::fanuc, "lathe", false},
        {"assets/gcode_examples/README.md", EngineDialect::fanuc, "lathe", false},
        {"assets/gcode_examples/foratura1.nc", EngineDialect::fanuc, "Lathe", false},
        {"assets/Gcode_examples/foratura1.nc", EngineDialect::fanuc, "lathe", false},
        {"foratura1.nc", EngineDialect::fanuc, "lathe", false},
        {"assets/gcode_examples/mill_fanuc/pocket.nc", EngineDialect::fanuc, "milling", true},
        {"assets/gcode_examples/mill_siemens/pocket_fanuc.nc", EngineDialect::fanuc, "milling", true},
        {"assets/gcode_examples/mill_siemens/pocket.nc", EngineDialect::fanuc, "milling", false},
        {"assets/gcode_examples/mill_siemens/POCKET.MPF", EngineDialect::siemens, "milling", true},
        {"assets/gcode_examples/mill_siemens/pocket_fanuc.nc", EngineDialect::siemens, "milling", false},
        {"assets/gcode_examples/foratura1.nc", EngineDialect::fanuc, "milling", false},
        {"assets/gcode_examples/lathe_heidenhain/shaft.nc", EngineDialect::heidenhain, "lathe", true},
        {"assets/gcode_examples/lathe_heidenhain/shaft_fanuc.nc", EngineDialect::heidenhain, "lathe", false},
        {"assets/gcode_examples/mill_heidenhain/plate.h", EngineDialect::heidenhain, "milling", true},
        {"assets/gcode_examples/mill_heidenhain/plate.nc", EngineDialect::heidenhain, "milling", false},
        {"assets/gcode_examples/lathe_okuma/shaft.min", EngineDialect::okuma, "lathe", true},
        {"assets/gcode_examples/mill_okuma/plate.min", EngineDialect::okuma, "printer", true},
        {"assets/gcode_examples/lathe_pal/shaft.pal", EngineDialect::pal, "lathe", true},
        {"assets/gcode_examples/lathe_pal/notes.md", EngineDialect::pal, "lathe", false},
        {"assets/gcode_examples/lathe_siemens/shaft.mpf", EngineDialect::siemens, "lathe", true},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch. The streamed key,
    // kind and dialect tell which row failed, since all rows share one source line.
    for (const AssetCase& c : cases)
        EXPECT_EQ(isExampleProgramAsset(QString::fromUtf8(c.key), c.dialect, QString::fromUtf8(c.kind)),
                  c.example)
            << c.key << " " << c.kind << " dialect " << int(c.dialect);
}

// One row of the header table. The file name shows in the expected title only where the text has
// no header line.
struct HeaderCase {
    const char* text;
    const char* file;
    const char* title;
    const char* description;
};

TEST(ExampleCatalogue, HeaderGivesTitleAndDescription)
{
    // For "%_N_SHAFT_2_MPF" the frame around the name goes and "_" becomes a blank, giving "SHAFT
    // 2"; the ";$PATH" line is passed over and the next comment is the description. In the "SUB 1"
    // row a comment that follows a G0 line no longer counts. A lone "%" is skipped, and a small
    // "o" comes back as "O". The last two rows fall back to the file name, where "plain.name.min"
    // loses only its last ending.
    const HeaderCase cases[] = {
        {"%_N_SHAFT_2_MPF\r\n;$PATH=/_N_MPF_DIR\r\n; Turned shaft \r\nG54\r\n", "shaft.mpf", "SHAFT 2",
         "Turned shaft"},
        {"%_N_SUB_1_SPF\nG0 X0\n; later\n", "sub.spf", "SUB 1", ""},
        {"%\nO0100 (FLANGE)\n(Outer turning)\nG54\n", "a.nc", "O0100 · FLANGE", "Outer turning"},
        {"O0100\n(Outer turning)\n", "a.nc", "O0100", "Outer turning"},
        {"O0100\nG54 G0 X0\n", "a.nc", "O0100", ""},
        {"o12.5 (PART)\n", "a.nc", "O12.5 · PART", ""},
        {"\n\n  \nG0 X0\nM30\n", "demo_drill_cycle.nc", "demo drill cycle", ""},
        {"", "plain.name.min", "plain.name", ""},
    };
    for (const HeaderCase& c : cases) {
        // The literals hold UTF-8, such as the "·" between number and comment, so they are decoded
        // as UTF-8 on the way in and for the comparison.
        const ProgramHeader h = parseProgramHeader(QString::fromUtf8(c.text), QString::fromUtf8(c.file));
        EXPECT_EQ(h.title, QString::fromUtf8(c.title)) << c.text;
        EXPECT_EQ(h.description, QString::fromUtf8(c.description)) << c.text;
    }
}

TEST(ExampleCatalogue, PreviewShowsFiveLinesThenEllipsis)
{
    // The outer line breaks are trimmed before lines are counted, so four lines remain and no dots
    // follow.
    EXPECT_EQ(examplePreview(QStringLiteral("\nA\nB\nC\nD\n\n")), QStringLiteral("A\nB\nC\nD"));
    // Six lines: the sixth is replaced by the dots.
    EXPECT_EQ(examplePreview(QStringLiteral("A\nB\nC\nD\nE\nF\n")), QStringLiteral("A\nB\nC\nD\nE\n..."));
    // Exactly five lines is the boundary and must not gain dots.
    EXPECT_EQ(examplePreview(QStringLiteral("A\nB\nC\nD\nE")), QStringLiteral("A\nB\nC\nD\nE"));
}

// Writes one file below the root. The folders are made first because QFile does not create them
// when it opens a file. A failed ASSERT leaves only this helper, not the test that called it.
void put(const QDir& root, const QString& relative, const QByteArray& bytes)
{
    root.mkpath(QFileInfo(root.filePath(relative)).path());
    QFile f(root.filePath(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(ExampleCatalogue, ListingReadsOnlyTheDialectsFilesInKeyOrder)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    // b_plate is written before a_face, so the expected order cannot come from the order of
    // creation.
    put(root, QStringLiteral("gcode_examples/mill_fanuc/b_plate.nc"), "O2002 (PLATE)\nG0 X0\n");
    put(root, QStringLiteral("gcode_examples/mill_fanuc/a_face.nc"), "O2001\n(Facing)\n");
    put(root, QStringLiteral("gcode_examples/mill_siemens/POCKET.MPF"), "%_N_POCKET_MPF\n");
    put(root, QStringLiteral("gcode_examples/mill_siemens/pocket_fanuc.nc"), "O2003\n");
    // Two files that must stay out of the list: one has the wrong ending, the other lies one
    // folder too deep.
    put(root, QStringLiteral("gcode_examples/mill_fanuc/README.md"), "notes");
    put(root, QStringLiteral("gcode_examples/mill_fanuc/deeper/c.nc"), "O2004\n");

    const auto fanuc = listExamplePrograms(dir.path(), EngineDialect::fanuc, QStringLiteral("milling"));
    ASSERT_EQ(fanuc.size(), 3u);
    // The key starts with "assets/" although the root is a temporary folder: keys are built from
    // the place below the root, not from the path on disk.
    EXPECT_EQ(fanuc[0].assetPath, QStringLiteral("assets/gcode_examples/mill_fanuc/a_face.nc"));
    EXPECT_EQ(fanuc[0].title, QStringLiteral("O2001"));
    EXPECT_EQ(fanuc[0].description, QStringLiteral("Facing"));
    EXPECT_EQ(fanuc[1].title, QStringLiteral("O2002 · PLATE"));
    EXPECT_EQ(fanuc[1].text, QStringLiteral("O2002 (PLATE)\nG0 X0\n"));
    // The third FANUC entry comes from the Siemens folder, and "mill_fanuc" sorts before
    // "mill_siemens".
    EXPECT_EQ(fanuc[2].assetPath, QStringLiteral("assets/gcode_examples/mill_siemens/pocket_fanuc.nc"));

    const auto siemens = listExamplePrograms(dir.path(), EngineDialect::siemens, QStringLiteral("milling"));
    // The same folder holds pocket_fanuc.nc, so a size of one proves that the Siemens list leaves
    // it out.
    ASSERT_EQ(siemens.size(), 1u);
    EXPECT_EQ(siemens[0].title, QStringLiteral("POCKET"));
    EXPECT_TRUE(listExamplePrograms(dir.path() + QStringLiteral("/none"), EngineDialect::fanuc,
                                    QStringLiteral("lathe"))
                    .empty());
}

// The shipped catalogue: the lathe's FANUC list holds its lessons and its
// own demo, never the other machines' demo programs.
TEST(ExampleCatalogue, ShippedLatheFanucExamples)
{
    const auto list = listExamplePrograms(dorvilex::testing::sourceAssets(), EngineDialect::fanuc,
                                          QStringLiteral("lathe"));
    QStringList keys;
    // An unreadable file would still be listed, with an empty text, so the text is checked for
    // each entry and not just the key.
    for (const ExampleProgram& p : list) {
        keys << p.assetPath;
        EXPECT_FALSE(p.text.isEmpty()) << p.assetPath.toStdString();
    }
    // Only the presence or absence of named keys is checked, so adding another example does not
    // break this test.
    EXPECT_TRUE(keys.contains(QStringLiteral("assets/gcode_examples/demo_fanuc_lathe.nc")));
    EXPECT_TRUE(keys.contains(QStringLiteral("assets/gcode_examples/filettatura_m8.nc")));
    EXPECT_FALSE(keys.contains(QStringLiteral("assets/gcode_examples/demo_kwl2ax.nc")));
    EXPECT_FALSE(keys.contains(QStringLiteral("assets/gcode_examples/demo_fresa_5assi_o1015.nc")));
}

}  // namespace
