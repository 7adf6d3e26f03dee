// mill-cam as a user runs it: the program on stdout, a refused drawing or
// dialect with exit 1 and a message, a bad command line with exit 2.
#include "tools/mill-cam/MillCam.h"

#include "tests/support/SourcePaths.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace dorvilex::milling_cam {
namespace {

struct Ran {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built program as a separate process, found relative to the test binaries' directory.
// QProcess keeps the two output channels apart by default, so the tests can check that messages go
// to stderr and leave stdout alone.
Ran millCam(const QStringList& args)
{
    QProcess process;
    process.start(QDir(dorvilex::testing::binDir()).filePath(QStringLiteral("../tools/bin/mill-cam")), args);
    // EXPECT rather than ASSERT, because ASSERT macros only work in functions returning void. The
    // wait blocks for up to 30 seconds and needs no event loop.
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

QString drawing(const char* name)
{
    return dorvilex::testing::sourceRoot() + QStringLiteral("/tools/mill-cam/tests/drawings/") + name
           + QStringLiteral(".json");
}

TEST(MillCamTool, PrintsTheProgramOrSaysWhyNot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("settings.json"));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the tool opens it.
    std::ofstream(settings.toStdString())
        << R"({"toolDiameter": 6, "stepDown": 3, "programNumber": "O0042"})";
    const QString bad = dir.filePath(QStringLiteral("bad.json"));
    std::ofstream(bad.toStdString()) << R"({"id": "x", "name": "no dates"})";
    const QString badSettings = dir.filePath(QStringLiteral("bad-settings.json"));
    std::ofstream(badSettings.toStdString()) << R"({"toolDiameter": 0})";

    const Ran fanuc = millCam({drawing("rectangular_pocket"), QStringLiteral("--dialect"),
                               QStringLiteral("fanuc"), QStringLiteral("--settings"), settings});
    EXPECT_EQ(fanuc.exitCode, 0) << fanuc.err;
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix check. The number comes from the settings file, which shows that it was read.
    EXPECT_EQ(fanuc.out.rfind("O0042\n( TASCA )\n", 0), 0u) << fanuc.out;
    EXPECT_NE(fanuc.out.find("( UTENSILE: D6.0 )\n"), std::string::npos);
    // Follows from the settings: with a stepDown of 3, the second pass lies at 2 x 3 = 6 mm below
    // zero.
    EXPECT_NE(fanuc.out.find("( TASCA PASSATA 2 - Z-6.000 )\n"), std::string::npos);
    // The expected ending is seven characters long, counting its three line feeds.
    EXPECT_EQ(fanuc.out.substr(fanuc.out.size() - 7), "\nM30\n%\n");

    const struct {
        QStringList args;
        int exitCode;
        const char* message;
    } refused[] = {
        {{bad}, 1, "not a milling drawing"},
        {{drawing("rectangular_pocket"), QStringLiteral("--settings"), badSettings}, 1, "toolDiameter"},
        {{drawing("bolt_circle"), QStringLiteral("--dialect"), QStringLiteral("cobol")},
         1,
         "unknown dialect"},
        {{}, 2, "no drawing file"},
        {{drawing("bolt_circle"), QStringLiteral("--bogus")}, 2, "unexpected argument"},
    };
    for (const auto& r : refused) {
        // Names the failing row by its arguments, since all rows share the same checks.
        SCOPED_TRACE(r.args.join(QLatin1Char(' ')).toStdString());
        const Ran ran = millCam(r.args);
        EXPECT_EQ(ran.exitCode, r.exitCode);
        // A refusal must leave stdout empty, so that a redirected program file never holds part of
        // a program.
        EXPECT_TRUE(ran.out.empty()) << ran.out;
        EXPECT_NE(ran.err.find(r.message), std::string::npos) << ran.err;
    }
}

TEST(MillCamTool, EveryFamilyIsPostedForItsOwnControl)
{
    // Called in-process: the Fanuc text must come back unchanged.
    const auto fanuc = programForDialect("fanuc", "G0 X0\n");
    ASSERT_TRUE(fanuc);
    EXPECT_EQ(*fanuc, "G0 X0\n");
    const Ran heidenhain
        = millCam({drawing("bolt_circle"), QStringLiteral("--dialect"), QStringLiteral("heidenhain")});
    EXPECT_EQ(heidenhain.exitCode, 0) << heidenhain.err;
    EXPECT_NE(heidenhain.out.find("BEGIN PGM"), std::string::npos) << heidenhain.out;
    // G81 is the G-code drilling cycle; finding it here would mean that the drilling was not
    // translated for this control.
    EXPECT_EQ(heidenhain.out.find("G81"), std::string::npos) << heidenhain.out;
    const Ran siemens
        = millCam({drawing("bolt_circle"), QStringLiteral("--dialect"), QStringLiteral("siemens")});
    EXPECT_EQ(siemens.exitCode, 0) << siemens.err;
    EXPECT_NE(siemens.out.find("CYCLE81"), std::string::npos) << siemens.out;
    // For these dialects the test only asks that a program comes back, not what it contains.
    for (const char* other : {"haas", "mitsubishi", "dmgMori", "mazak", "okuma", "pal"})
        EXPECT_TRUE(programForDialect(other, "G0 X0\n")) << other;
}

}  // namespace
}  // namespace dorvilex::milling_cam
