/*
 * Reads each dialect's demo asset, lets the sniffer choose the engine from the text alone, and
 * runs the demo on that engine. A demo passes when it raises no error and the last block visited
 * is its program end, so a run that stops early without an error still fails.
 */
#include "app/milling/dialect_engines/tests/DialectRunFixture.h"
#include "app/milling/programs/DialectSniffer.h"
#include "app/milling/programs/StartPrograms.h"
#include "tests/support/SourcePaths.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::milling;
using cnc::EngineDialect;

TEST(DemoPrograms, EachRunsToItsEndOnItsOwnEngine)
{
    const QString assets = dorvilex::testing::sourceRoot() + "/assets";
    for (const EngineDialect dialect : {EngineDialect::fanuc, EngineDialect::siemens, EngineDialect::okuma,
                                        EngineDialect::heidenhain, EngineDialect::pal}) {
        SCOPED_TRACE(millingDemoProgramFor(dialect).asset);
        QString error;
        const auto demo = readMillingDemoProgram(dialect, assets, &error);
        ASSERT_TRUE(demo.has_value()) << error.toStdString();
        const EngineDialect sniffed = sniffMillingDialect(*demo);
        EXPECT_EQ(sniffed, dialect);

        milling::testing::DialectRun run(sniffed);
        run.machine.withTool(2, 12.0);
        run.machine.withTool(3, 8.0);
        const std::string text = demo->toStdString();
        run.run(text);
        EXPECT_EQ(run.errorText(), "");
        // The run went through every block to the program's end (its M2 or M30).
        QStringList blocks = demo->split(QLatin1Char('\n'));
        // Blank lines are dropped so that an index in this list can be compared with the block
        // indexes the run recorded.
        blocks.removeIf([](const QString& l) { return l.trimmed().isEmpty(); });
        // Matches a line holding only the end code, with or without a block number: "M30", "M02"
        // or "120 M2".
        const qsizetype end
            = blocks.indexOf(QRegularExpression(QStringLiteral(R"(^\s*(\d+\s+)?M(0?2|30)\s*$)")));
        // No match gives -1, which fails here before it can be used as an expected index.
        ASSERT_GT(end, 0);
        ASSERT_FALSE(run.visited.empty());
        EXPECT_EQ(run.visited.back(), end) << blocks[run.visited.back()].toStdString();
    }
}
