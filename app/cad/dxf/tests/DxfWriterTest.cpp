#include "app/cad/dxf/DxfWriter.h"
#include "app/cad/dxf/DxfReader.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace dorvilex::cad;
using Json = nlohmann::ordered_json;

namespace {

Json pt(double x, double z) { return Json{{"x", x}, {"z", z}}; }

std::string write(const Json& entities)
{
    const DxfWriteResult r = writeDxfR12(entities);
    EXPECT_TRUE(r.bytes) << r.error;
    return r.bytes.value_or(std::string());
}

// The groups of the first entity of `type` after the ENTITIES section.
std::string entityGroups(const std::string& file, const std::string& type)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0, nl; (nl = file.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(file.substr(at, nl - at));
    std::size_t i = 0;
    while (i + 1 < lines.size() && lines[i + 1] != "ENTITIES")
        i += 2;
    for (; i + 1 < lines.size(); i += 2) {
        if (lines[i] != "0" || lines[i + 1] != type)
            continue;
        std::string out = "0\n" + type + "\n";
        for (std::size_t j = i + 2; j + 1 < lines.size() && lines[j] != "0"; j += 2)
            out += lines[j] + "\n" + lines[j + 1] + "\n";
        return out;
    }
    return {};
}

}  // namespace

TEST(DxfWriter, FormatsNumbersAnglesAndTolerances)
{
    const std::pair<double, const char*> numbers[] = {
        {25.0, "25"}, {0.1 + 0.2, "0.3"}, {12.3456789, "12.345679"}, {1.9999996, "2"},
        {-1e-7, "0"}, {-3, "-3"},         {0.125, "0.125"},          {-0.000001, "-0.000001"},
    };
    for (const auto& [value, text] : numbers)
        EXPECT_EQ(formatDxfNumber(value), text) << value;
    const std::pair<double, const char*> angles[]
        = {{45, "45%%d"}, {30.5, "30%%d30'"}, {7.1, "7%%d06'"}, {59.999, "60%%d"}};
    for (const auto& [value, text] : angles)
        EXPECT_EQ(formatDegreesMinutes(value), text) << value;
    const std::pair<Json, const char*> tolerances[] = {
        {Json{{"cls", "H7"}}, " H7"},
        {Json{{"plus", 0.1}, {"minus", -0.1}}, " %%p0.1"},
        {Json{{"cls", "h6"}, {"plus", 0}, {"minus", -0.013}}, " h6 0/-0.013"},
        {Json{{"plus", 0.2}}, " +0.2/0"},
        {Json("H7"), ""},
    };
    for (const auto& [tol, text] : tolerances)
        EXPECT_EQ(toleranceText(tol), text) << tol.dump();
}

TEST(DxfWriter, WritesTheSkeletonWithBlocksForItsDimensions)
{
    const std::string empty = write(Json::array());
    EXPECT_TRUE(empty.starts_with("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n"));
    EXPECT_TRUE(empty.ends_with("0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n"));
    EXPECT_EQ(empty.find("ASSE\n10"), std::string::npos);
    EXPECT_EQ(empty.find('\r'), std::string::npos);

    // Every DIMENSION names a block the file defines.
    const std::string dims
        = write(Json::array({{{"type", "dim_linear"}, {"pts", {pt(0, 10), pt(30, 10), pt(15, 20)}}},
                             {{"type", "dim_diam"}, {"pts", {pt(5, 12.5), pt(5, 20)}}}}));
    EXPECT_NE(dims.find("0\nBLOCK\n8\nQUOTE\n2\n*D1\n70\n1\n"), std::string::npos);
    EXPECT_NE(dims.find("0\nBLOCK\n8\nQUOTE\n2\n*D2\n"), std::string::npos);
    EXPECT_NE(dims.find("0\nDIMENSION\n8\nQUOTE\n2\n*D1\n70\n160\n"), std::string::npos);
    EXPECT_NE(dims.find("1\n%%c25\n"), std::string::npos);
    EXPECT_LT(dims.find("2\nBLOCKS\n"), dims.find("2\nENTITIES\n"));
}

TEST(DxfWriter, SizesTextsAndDrawsArcsThroughThreePoints)
{
    // Largest |z| 60 gives a text height of 5; within 12 of the axis, 1.
    const Json tall = Json::array({{{"type", "dim_diam"}, {"pts", {pt(0, -60), pt(0, 70)}}}});
    EXPECT_NE(entityGroups(write(tall), "TEXT").find("40\n5.833333\n"), std::string::npos);
    const Json small = Json::array({{{"type", "dim_diam"}, {"pts", {pt(0, 6), pt(0, 12)}}}});
    EXPECT_NE(entityGroups(write(small), "TEXT").find("40\n1\n"), std::string::npos);

    const std::string halfCircle = "0\nARC\n8\nPROFILO\n10\n0\n20\n0\n30\n0\n40\n10\n50\n0\n51\n180\n";
    EXPECT_EQ(
        entityGroups(write(Json::array({{{"type", "arc"}, {"pts", {pt(10, 0), pt(0, 10), pt(-10, 0)}}}})),
                     "ARC"),
        halfCircle);
    EXPECT_EQ(
        entityGroups(write(Json::array({{{"type", "arc"}, {"pts", {pt(-10, 0), pt(0, 10), pt(10, 0)}}}})),
                     "ARC"),
        halfCircle);
    const std::string collinear
        = write(Json::array({{{"type", "arc"}, {"pts", {pt(0, 1), pt(1, 2), pt(2, 3)}}}}));
    EXPECT_EQ(entityGroups(collinear, "ARC"), "");
    EXPECT_NE(collinear.find("0\nLINE\n8\nPROFILO\n10\n0\n20\n1\n30\n0\n11\n2\n21\n3\n"), std::string::npos);
}

TEST(DxfWriter, ReportsMalformedRecordsToTheCaller)
{
    const Json cases[] = {
        Json::array({{{"type", "line"}, {"pts", "0,0"}}}),
        Json::array({{{"type", "line"}, {"pts", {pt(0, 0), Json{{"x", 1}}}}}}),
        Json::array({{{"type", "line"}, {"pts", {pt(0, 0), Json{{"x", "1"}, {"z", 0}}}}}}),
        Json::array({{{"type", "dim_linear"}, {"pts", {pt(0, 0), pt(1, 0), pt(0, 1)}}, {"label", 5}}}),
        Json::array({7}),
        Json::object(),
    };
    for (const Json& c : cases) {
        const DxfWriteResult r = writeDxfR12(c);
        EXPECT_FALSE(r.bytes) << c.dump();
        EXPECT_FALSE(r.error.empty()) << c.dump();
    }
    // Unknown types and too few points are skipped, not refused.
    EXPECT_TRUE(
        writeDxfR12(Json::array({{{"type", "obline"}}, {{"type", "line"}, {"pts", {pt(0, 0)}}}})).bytes);
}

TEST(DxfWriter, AnObliqueLineIsWrittenAsTheLineItIsAndFacingMarksAsNothing)
{
    // A 45° taper from Ø20 to Ø30 over 5, on the inner layer; a facing mark.
    const std::string bytes = write(Json::array({
        {{"type", "obline"}, {"pts", {pt(40, 10), pt(45, 15)}}, {"layer", "int"}},
        {{"type", "facing"}, {"pts", {pt(0, 5)}}},
    }));
    EXPECT_NE(bytes.find("0\nLINE\n8\nINTERNO\n10\n40\n20\n10\n30\n0\n11\n45\n21\n15\n31\n0\n"),
              std::string::npos);
    const DxfReadResult back = parseDxf(bytes);
    ASSERT_TRUE(back.drawing) << back.error;
    const Json read = toEntityRecords(*back.drawing);
    ASSERT_EQ(read.size(), 1u) << read.dump();
    EXPECT_EQ(read[0]["type"], "line");
    EXPECT_EQ(read[0]["layer"], "int");
    EXPECT_EQ(read[0]["pts"], Json::array({pt(40, 10), pt(45, 15)}));
}

TEST(DxfWriter, WhatItWritesTheReaderReadsBack)
{
    const Json drawing = Json::array({
        {{"type", "line"}, {"pts", {pt(0, 10), pt(30, 10)}}},
        {{"type", "line"}, {"pts", {pt(0, 4), pt(30, 4)}}, {"layer", "int"}},
        {{"type", "arc"}, {"pts", {pt(30, 10), pt(32.928932, 12.928932), pt(30, 20)}}},
        {{"type", "circle"}, {"pts", {pt(50, 0), pt(52.5, 0)}}},
        {{"type", "dim_linear"},
         {"pts", {pt(0, 10), pt(30, 10), pt(15, 20)}},
         {"label", "\xC3\x98"
                   "30"}},
        {{"type", "dim_diam"}, {"pts", {pt(5, 12.5), pt(5, 20)}}},
        {{"type", "dim_linear"},
         {"pts", {pt(0, 0), pt(0, 8), pt(-5, 4)}},
         {"tol", {{"plus", 0.1}, {"minus", -0.1}}}},
        {{"type", "dim_radius"}, {"pts", {pt(30, 15), pt(35, 15), pt(40, 15)}}},
        {{"type", "dim_angle"}, {"pts", {pt(0, 0), pt(10, 0), pt(0, 10), pt(5, 5)}}},
    });
    const std::string bytes = write(drawing);
    // The label is written in cp1252, as the header declares.
    EXPECT_NE(bytes.find("1\n\xD8"
                         "30\n"),
              std::string::npos);
    const DxfReadResult back = parseDxf(bytes);
    ASSERT_TRUE(back.drawing) << back.error;
    const Json read = toEntityRecords(*back.drawing);
    ASSERT_EQ(read.size(), drawing.size()) << read.dump();
    for (std::size_t i = 0; i < drawing.size(); ++i) {
        EXPECT_EQ(read[i]["type"], drawing[i]["type"]) << i;
        EXPECT_EQ(read[i].value("layer", ""), drawing[i].value("layer", "")) << i;
        EXPECT_EQ(read[i].value("label", ""), drawing[i].value("label", "")) << i;
        EXPECT_EQ(read[i].value("tol", Json()), drawing[i].value("tol", Json())) << i;
        const Json& want = drawing[i]["pts"];
        ASSERT_EQ(read[i]["pts"].size(), want.size()) << i;
        // Arcs come back as start, middle, end: the middle moves on the arc.
        for (std::size_t k = 0; k < want.size(); ++k) {
            if (drawing[i]["type"] == "arc" && k == 1)
                continue;
            EXPECT_NEAR(read[i]["pts"][k]["x"].get<double>(), want[k]["x"].get<double>(), 1e-6)
                << i << "/" << k;
            EXPECT_NEAR(read[i]["pts"][k]["z"].get<double>(), want[k]["z"].get<double>(), 1e-6)
                << i << "/" << k;
        }
    }
}

TEST(DxfWriter, NumbersTakeTheShortWayAsTheyWouldTheLongOne)
{
    // The long way as the format reads: six correctly rounded decimals read
    // back, then a whole number or the shortest text of the double.
    const auto longWay = [](double v) {
        char buf[400];
        auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
        double r = 0;
        std::from_chars(buf, res.ptr, r);
        if (r == std::trunc(r))
            return std::to_string(static_cast<long long>(r));
        res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed);
        return std::string(buf, res.ptr);
    };
    std::mt19937_64 rng(20261228);
    std::uniform_real_distribution<double> wide(-2e6, 2e6);
    std::uniform_real_distribution<double> narrow(-2, 2);
    std::uniform_int_distribution<long long> micro(-2'000'000'000, 2'000'000'000);
    for (int i = 0; i < 200'000; ++i) {
        // Arbitrary doubles, small ones, and values a hair from a micrometre
        // or from a half of one.
        const double near = static_cast<double>(micro(rng)) / 1e6;
        const double cases[] = {
            wide(rng), narrow(rng), near, near + 5e-7, std::nextafter(near + 5e-7, 0.0), near * (1 + 1e-15)};
        for (const double v : cases)
            ASSERT_EQ(formatDxfNumber(v), longWay(v)) << std::hexfloat << v;
    }
    const double edges[]
        = {999999.9999995, -999999.9999995, 0.0000005, -0.0000005, 1e-300, -0.0, 0.5, 999999.999999};
    for (const double v : edges)
        EXPECT_EQ(formatDxfNumber(v), longWay(v)) << std::hexfloat << v;
}
