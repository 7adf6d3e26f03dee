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

// `report` written as DXF through its records, and the file read back into
// a report; one whose status says so when it could not be written.
Json writtenAndReadBack(const Json& report)
{
    std::string error;
    const Json records = tools::recordsFromReport(report, error);
    EXPECT_TRUE(error.empty()) << error;
    const cad::DxfWriteResult written = cad::writeDxfR12(records);
    EXPECT_TRUE(written.bytes) << written.error;
    return written.bytes ? tools::readDxfReport(*written.bytes) : Json{{"status", "not written"}};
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
    const Json back = writtenAndReadBack(report);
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
    std::string error;
    EXPECT_TRUE(tools::recordsFromReport(malformed, error).empty());
    EXPECT_EQ(error, "entity 0: a line needs \"start\" and \"end\" as [x, y]");

    // A list is taken as CAD-CAM records and reaches the writer untouched,
    // features and all.
    const Json list = Json::parse(R"([{"type": "hole", "pts": [{"x": 0, "z": 0}],
        "hole": {"d": 10, "depth": 20, "through": true}}])");
    error.clear();
    EXPECT_EQ(tools::recordsFromReport(list, error), list);
    EXPECT_TRUE(error.empty());
}

// Dimensions another program exploded into lines and texts on a layer
// named QUOTE: a diameter, a radius by its arc, a linear with extension
// lines (hand-worked points in the comments).
const std::string kExploded = dxf(
    // Arc of radius 4 about (50, 0): the radius leader ends on it at (54, 0).
    "0\nARC\n8\n0\n10\n50\n20\n0\n40\n4\n50\n-90\n51\n90\n"
    // Diameter: near end (0, 0) by the text, far end (0, -20).
    "0\nLINE\n8\nQUOTE\n10\n0\n20\n0\n11\n0\n21\n-20\n"
    "0\nTEXT\n8\nQUOTE\n10\n0.5\n20\n1\n1\n%%c20\n"
    // Radius: near end (64, 0), far end (54, 0); centre 54 - 4 = 50.
    "0\nLINE\n8\nQUOTE\n10\n64\n20\n0\n11\n54\n21\n0\n"
    "0\nTEXT\n8\nQUOTE\n10\n65\n20\n0.5\n1\nR4\n"
    // Linear: measured points (100, 0) and (130, 0), line at height 10.
    "0\nLINE\n8\nQUOTE\n10\n100\n20\n10\n11\n130\n21\n10\n"
    "0\nLINE\n8\nQUOTE\n10\n100\n20\n10\n11\n100\n21\n0\n"
    "0\nLINE\n8\nQUOTE\n10\n130\n20\n10\n11\n130\n21\n0\n"
    "0\nTEXT\n8\nQUOTE\n10\n115\n20\n11\n1\n30 h7\n");

TEST(CadDxfRead, GivesTheRebuiltDimensionsAndTheWriterKeepsThem)
{
    const Json report = tools::readDxfReport(kExploded);
    ASSERT_EQ(report["status"], "ok");
    const Json want = Json::parse(R"([
        {"type": "dimension", "layer": "", "kind": "diameter", "points": [[0, -20], [0, 0]]},
        {"type": "dimension", "layer": "", "kind": "radius", "points": [[50, 0], [54, 0], [64, 0]]},
        {"type": "dimension", "layer": "", "kind": "linear", "points": [[100, 0], [130, 0], [115, 10]],
         "label": "30 h7"}])");
    const Json& e = report["entities"];
    ASSERT_EQ(e.size(), 4u) << e.dump();
    EXPECT_EQ(e[0]["type"], "arc");
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(e[i + 1], want[i]) << e[i + 1].dump();
    EXPECT_TRUE(report["texts"].empty());

    // Written as DIMENSION entities, they read back as they were.
    const Json back = writtenAndReadBack(report);
    ASSERT_EQ(back["status"], "ok");
    ASSERT_EQ(back["entities"].size(), 4u) << back["entities"].dump();
    for (std::size_t i = 0; i < want.size(); ++i) {
        const Json& got = back["entities"][i + 1];
        EXPECT_EQ(got["kind"], want[i]["kind"]);
        EXPECT_EQ(got.value("label", ""), want[i].value("label", ""));
        ASSERT_EQ(got["points"].size(), want[i]["points"].size()) << got.dump();
        for (std::size_t k = 0; k < got["points"].size(); ++k)
            for (std::size_t c = 0; c < 2; ++c)
                EXPECT_NEAR(got["points"][k][c].get<double>(), want[i]["points"][k][c].get<double>(), 1e-9)
                    << got.dump();
    }
}
