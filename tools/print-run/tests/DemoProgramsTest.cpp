#include "tools/print-run/PrintRun.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>

#include "tests/support/SourcePaths.h"

namespace dorvilex::printer {
namespace {

std::string asset(const QString& path)
{
    QFile f(testing::sourceAssets() + "/" + path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// The two demos the projects page seeds run on the simulated printer to
// their end, layer by layer, and carry the title line that marks them.
TEST(DemoPrograms, RunToCompletedWithTheirLayersAndTitles)
{
    struct Case {
        const char* file;
        const char* title;
        std::int64_t layers;
        double topZ;
    };
    const Case cases[] = {
        // An L bracket 30 mm tall at 0.3 mm: 100 layers.
        {"gcode_examples/demo_stampante_kwp800.gcode", "; DORVILEX KWP-800 - DEMO\n", 100, 30.0},
        // 134 layers of 0.3 mm: 40.2 mm, changing extruder every 5 mm.
        {"gcode_examples/demo_stampante_vaso_bicolore.gcode",
         "; DORVILEX KWP-800 - DEMO: two-colour twist vase\n", 134, 40.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PrintRunOptions options;
        options.programText = asset(c.file);
        ASSERT_FALSE(options.programText.empty());
        EXPECT_EQ(options.programText.rfind(c.title, 0), 0u) << "the title is the first line";
        const PrintRunReport report = runPrintProgram(options);
        EXPECT_EQ(report.status, "completed");
        EXPECT_TRUE(report.alarms.empty());
        EXPECT_EQ(report.layers, c.layers);
        EXPECT_NEAR(report.maxZ, c.topZ, 1e-6);
        EXPECT_GT(report.extrudedMm, 1000.0);
    }
}

}  // namespace
}  // namespace dorvilex::printer
