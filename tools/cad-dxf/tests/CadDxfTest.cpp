#include "tools/cad-dxf/CadDxf.h"

#include "app/cad/dxf/DxfWriter.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using Json = nlohmann::ordered_json;

namespace {

std::string dxf(const std::string& entities)
{
    return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

}  // namespace

TEST(CadDxfRead, GivesArcsCounterClockwiseWhicheverWayTheFileRuns)
{
    struct Case {
        const char* bulge;
        double start, end;
    };
    // (10, 0) to (-10, 0): bulge 1 runs over the top (0 to 180), -1 under
    // it, clockwise in the file, which is 180 to 360 counter-clockwise.
    for (const Case& c : {Case{"1", 0, 180}, Case{"-1", 180, 0}}) {
        const Json r = tools::readDxfReport(dxf(std::string("0\nLWPOLYLINE\n8\nPROFILO\n10\n10\n20\n0\n42\n")
                                                + c.bulge + "\n10\n-10\n20\n0\n"));
        ASSERT_EQ(r["status"], "ok");
        const Json& arc = r["entities"][0];
        EXPECT_EQ(arc["type"], "arc");
        EXPECT_NEAR(arc["radius"].get<double>(), 10, 1e-9);
        EXPECT_NEAR(arc["center"][0].get<double>(), 0, 1e-9);
        EXPECT_NEAR(arc["start_angle"].get<double>(), c.start, 1e-9) << c.bulge;
        EXPECT_NEAR(arc["end_angle"].get<double>(), c.end, 1e-9) << c.bulge;
        EXPECT_EQ(arc["layer"], "PROFILO");
    }
    const Json bad = tools::readDxfReport("0\nSECTION\n");
    EXPECT_EQ(bad["status"], "error");
    EXPECT_FALSE(bad["error"].get<std::string>().empty());
}

TEST(CadDxfWrite, TheToolsJsonComesBackThroughTheWriterAndReader)
{
    const Json report = Json::parse(R"({"entities": [
        {"type": "line", "layer": "PROFILO", "start": [0, 10], "end": [30, 10]},
        {"type": "line", "layer": "INTERNO", "start": [0, 4], "end": [30, 4]},
        {"type": "arc", "layer": "PROFILO", "center": [30, 15], "radius": 5, "start_angle": 270, "end_angle": 90},
        {"type": "circle", "layer": "PROFILO", "center": [50, 0], "radius": 2.5},
        {"type": "dimension", "layer": "QUOTE", "kind": "linear", "points": [[0, 10], [30, 10], [15, 20]],
         "label": "30"}
    ]})");
    std::string error;
    const Json records = tools::recordsFromReport(report, error);
    ASSERT_TRUE(error.empty()) << error;
    const cad::DxfWriteResult written = cad::writeDxfR12(records);
    ASSERT_TRUE(written.bytes) << written.error;
    const Json back = tools::readDxfReport(*written.bytes);
    ASSERT_EQ(back["status"], "ok");
    const Json& e = back["entities"];
    ASSERT_EQ(e.size(), 5u) << e.dump();
    EXPECT_EQ(e[0]["end"], Json::parse("[30, 10]"));
    EXPECT_EQ(e[1]["layer"], "INTERNO");
    EXPECT_NEAR(e[2]["start_angle"].get<double>(), 270, 1e-6);
    EXPECT_NEAR(e[2]["end_angle"].get<double>(), 90, 1e-6);
    EXPECT_NEAR(e[3]["radius"].get<double>(), 2.5, 1e-9);
    EXPECT_EQ(e[4]["kind"], "linear");
    EXPECT_EQ(e[4]["label"], "30");

    const Json malformed = Json::parse(R"({"entities": [{"type": "line", "start": [0, 0]}]})");
    EXPECT_TRUE(tools::recordsFromReport(malformed, error).empty());
    EXPECT_EQ(error, "entity 0: a line needs \"start\" and \"end\" as [x, y]");
}
