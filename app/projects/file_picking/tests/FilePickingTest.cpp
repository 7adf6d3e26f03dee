/*
 * Tests the tidying of extensions and the file picking without opening a window. The Picking
 * fixture writes one real program file, puts a scripted dialog in place of the native one and
 * collects the warnings in memory. A test picks files while the scope from answering is alive,
 * then checks the result, the request the dialog received and the reports.
 */
#include "app/projects/file_picking/FilePicking.h"

#include "app/core/base/Scheduler.h"
#include "app/core/crash/CrashReporting.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::projects;

namespace {

TEST(FileExtensions, TidiedToLowerCaseWithoutDotsOrRepeats)
{
    // " . " is trimmed to a dot and then to nothing, so it vanishes; ".STL" and "..stl" end up
    // equal and only the first is kept.
    const struct {
        QStringList in;
        QStringList out;
    } cases[] = {
        {{QStringLiteral(" .NC"), QStringLiteral("nc"), QString(), QStringLiteral("..Txt")},
         {QStringLiteral("nc"), QStringLiteral("txt")}},
        {{QString(), QStringLiteral(".")}, {}},
        {{QStringLiteral(".STL"), QStringLiteral("..stl"), QStringLiteral(" 3MF ")},
         {QStringLiteral("stl"), QStringLiteral("3mf")}},
        {{QStringLiteral("tar.gz"), QStringLiteral(" . ")}, {QStringLiteral("tar.gz")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeFileExtensions(c.in), c.out) << c.in.join(u'|').toStdString();
}

class Picking : public ::testing::Test {
protected:
    Picking()
    {
        reporter.setContext({"26.12.0+7", "linux", "os"});
        // Stores each message it is handed and completes at once, so nothing goes over the
        // network.
        reporter.setTransport([this](const core::CrashReporting::Json& r, core::Milliseconds, auto done) {
            reports.push_back(r["message"].get<std::string>());
            done(std::nullopt);
        });
        // Writes 13 bytes, the size the first test expects. The file is closed when f goes out of
        // scope, before a test reads it.
        QFile f(program);
        f.open(QIODevice::WriteOnly);
        f.write("O1234\nG0 X10\n");
    }
    // The dialog answers `answer` and keeps what it was asked.
    std::unique_ptr<ScopedOpenFileDialog> answering(OpenFileAnswer answer)
    {
        // The lambda keeps its own copy of the answer but writes to the fixture through this, so
        // the scope must not outlive the test.
        return std::make_unique<ScopedOpenFileDialog>([this, answer](const OpenFileRequest& r) {
            asked = r;
            return answer;
        });
    }

    QTemporaryDir dir;
    // Must stay below dir, because members are initialised in order of declaration and this one
    // calls dir.
    QString program = dir.filePath(QStringLiteral("shaft.nc"));
    core::CrashReporting reporter{core::defaultScheduler()};
    std::vector<std::string> reports;
    OpenFileRequest asked;
};

TEST_F(Picking, ChosenFileWithSizeAndContentOnlyWhenAsked)
{
    const auto scope = answering({QStringList{program}, std::nullopt});
    PickFilesOptions options;
    options.title = QStringLiteral("Programma");
    options.startFolder = dir.path();
    options.extensions = {QStringLiteral(" .NC"), QStringLiteral("nc"), QString(), QStringLiteral("..Txt")};
    const auto without = pickFiles(nullptr, options, &reporter);
    ASSERT_TRUE(without);
    ASSERT_EQ(without->size(), 1u);
    EXPECT_EQ((*without)[0].path, program);
    EXPECT_EQ((*without)[0].name, QStringLiteral("shaft.nc"));
    // The size comes from the file's metadata, so it is there even though no content was asked
    // for.
    EXPECT_EQ((*without)[0].size, 13);
    EXPECT_FALSE((*without)[0].content);
    EXPECT_EQ(asked.extensions, (QStringList{QStringLiteral("nc"), QStringLiteral("txt")}));
    EXPECT_EQ(asked.title, QStringLiteral("Programma"));
    EXPECT_EQ(asked.startFolder, dir.path());
    EXPECT_FALSE(asked.multiple);

    options.readContent = true;
    const auto with = pickFiles(nullptr, options, &reporter);
    ASSERT_TRUE(with);
    EXPECT_EQ((*with)[0].content, QByteArray("O1234\nG0 X10\n"));
    EXPECT_TRUE(reports.empty());
}

TEST_F(Picking, SeveralFilesOnlyWhenMultipleAndAGoneFileHasSizeZero)
{
    const QString gone = dir.filePath(QStringLiteral("gone.nc"));
    const auto scope = answering({QStringList{program, gone}, std::nullopt});
    PickFilesOptions options;
    // The dialog returns two paths, but multiple is still false, so one record comes back.
    EXPECT_EQ(pickFiles(nullptr, options)->size(), 1u);
    options.multiple = true;
    const auto both = pickFiles(nullptr, options);
    ASSERT_EQ(both->size(), 2u);
    // The missing file is no failure here, because without readContent it is never opened.
    EXPECT_EQ((*both)[1].size, 0);
    EXPECT_TRUE(asked.extensions.isEmpty());
}

TEST_F(Picking, CancelIsSilentAndFailuresAreReportedAsCancels)
{
    {
        // Neither paths nor error means cancelled, which must leave no report.
        const auto scope = answering({std::nullopt, std::nullopt});
        EXPECT_FALSE(pickFiles(nullptr, {}, &reporter));
        EXPECT_TRUE(reports.empty());
    }
    {
        const auto scope = answering({std::nullopt, QStringLiteral("nessun display")});
        PickFilesOptions options;
        options.extensions = {QStringLiteral("PDF"), QStringLiteral(".png")};
        EXPECT_FALSE(pickFiles(nullptr, options, &reporter));
    }
    {
        // Content asked of a file that cannot be read.
        const auto scope = answering({QStringList{dir.filePath(QStringLiteral("missing.nc"))}, std::nullopt});
        PickFilesOptions options;
        // The same kind of missing path now fails, because its content is wanted. No extensions
        // are set, hence "qualunque" in the report.
        options.readContent = true;
        EXPECT_FALSE(pickFiles(nullptr, options, &reporter));
    }
    // Two failures and one cancel give two reports.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], "selettore file (pick, pdf,png): nessun display");
    // Only the start is compared, since the rest is the system's own error text.
    EXPECT_EQ(reports[1].rfind("selettore file (pick, qualunque): ", 0), 0u) << reports[1];
}

}  // namespace
