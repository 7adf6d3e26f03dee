#include "app/cad/dxf/DxfReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace dorvilex::cad;
using Json = nlohmann::ordered_json;

namespace {

// Group codes and values alternate, one per line.
std::string dxf(const std::string& entities, const std::string& header = {}, const std::string& blocks = {})
{
    std::string out;
    if (!header.empty())
        out += "0\nSECTION\n2\nHEADER\n" + header + "0\nENDSEC\n";
    if (!blocks.empty())
        out += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    return out + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

Json records(const std::string& text)
{
    const DxfReadResult r = parseDxf(text);
    EXPECT_TRUE(r.drawing) << r.error;
    return r.drawing ? toEntityRecords(*r.drawing) : Json::array();
}

Json pt(double x, double z) { return Json{{"x", x}, {"z", z}}; }

void expectPoint(const Json& p, double x, double z)
{
    EXPECT_NEAR(p["x"].get<double>(), x, 1e-9) << p.dump();
    EXPECT_NEAR(p["z"].get<double>(), z, 1e-9) << p.dump();
}

const std::string kLine = "0\nLINE\n8\nPROFILO\n10\n0\n20\n0\n11\n1\n21\n2\n";

}  // namespace

TEST(DxfReader, RefusesTextThatIsNoDxfFile)
{
    // CR LF reads like LF; bare CRs leave a single line; a shifted pair
    // puts a value where a group code belongs.
    std::string crlf = dxf(kLine);
    for (std::size_t i = 0; (i = crlf.find('\n', i)) != std::string::npos; i += 2)
        crlf.insert(i, "\r");
    EXPECT_EQ(records(crlf).size(), 1u);
    std::string bareCr = dxf(kLine);
    std::replace(bareCr.begin(), bareCr.end(), '\n', '\r');
    EXPECT_FALSE(parseDxf(bareCr).drawing);
    EXPECT_FALSE(parseDxf(dxf("\n" + kLine)).drawing);
    EXPECT_FALSE(parseDxf("0\nSECTION\n2\nHEADER\n0\nENDSEC\n").drawing);
    EXPECT_TRUE(parseDxf(dxf("")).drawing);
}

TEST(DxfReader, ConvertsEveryUnitTheHeaderNames)
{
    struct Case {
        const char* code;
        double factor;
    };
    // Millimetres per unit of the header's $INSUNITS codes.
    const Case cases[] = {{"0", 1},      {"1", 25.4},   {"2", 304.8},  {"4", 1},    {"5", 10}, {"6", 1000},
                          {"9", 0.0254}, {"10", 914.4}, {"13", 0.001}, {"14", 100}, {"99", 1}};
    for (const Case& c : cases) {
        const Json r = records(dxf(kLine, std::string("9\n$INSUNITS\n70\n") + c.code + "\n"));
        ASSERT_EQ(r.size(), 1u) << c.code;
        expectPoint(r[0]["pts"][1], 1 * c.factor, 2 * c.factor);
    }
}

TEST(DxfReader, ReadsCirclesArcsAndPolylineBulges)
{
    const Json circle = records(dxf("0\nCIRCLE\n8\nPROFILO\n10\n10\n20\n20\n40\n5\n"));
    EXPECT_EQ(circle[0]["pts"], (Json{pt(10, 20), pt(15, 20)}));
    // 350 to 10 degrees is 20 degrees long through 0.
    const Json arc = records(dxf("0\nARC\n8\nPROFILO\n10\n0\n20\n0\n40\n2\n50\n350\n51\n10\n"));
    EXPECT_EQ(arc[0]["type"], "arc");
    expectPoint(arc[0]["pts"][1], 2, 0);

    struct Bulge {
        const char* value;
        double middleZ;
    };
    for (const Bulge& b : {Bulge{"1", 1}, Bulge{"-1", -1}, Bulge{"0.5", 0.5}}) {
        const Json r = records(dxf(std::string("0\nLWPOLYLINE\n8\nPROFILO\n90\n2\n70\n0\n10\n1\n20\n0\n42\n")
                                   + b.value + "\n10\n-1\n20\n0\n"));
        ASSERT_EQ(r.size(), 1u) << b.value;
        EXPECT_EQ(r[0]["type"], "arc");
        expectPoint(r[0]["pts"][1], 0, b.middleZ);
    }
}

TEST(DxfReader, ClosesPolylinesOnlyOnFlagValueOne)
{
    const std::string square = "10\n0\n20\n0\n10\n1\n20\n0\n10\n1\n20\n1\n10\n0\n20\n1\n";
    struct Case {
        const char* flags;
        std::size_t lines;
    };
    // 128 is the line-type pattern flag and 2 no flag of a LWPOLYLINE: open.
    for (const Case& c : {Case{"1", 4}, Case{"0", 3}, Case{"2", 3}, Case{"128", 3}, Case{"129", 4}}) {
        EXPECT_EQ(records(dxf(std::string("0\nLWPOLYLINE\n70\n") + c.flags + "\n" + square)).size(), c.lines)
            << c.flags;
    }
    EXPECT_EQ(records(dxf("0\nLWPOLYLINE\n70\n1\n10\n0\n20\n0\n10\n1\n20\n0\n")).size(), 1u);
    // A POLYLINE with VERTEX entities, closed, and the pass continues after SEQEND.
    const Json poly
        = records(dxf("0\nPOLYLINE\n70\n1\n0\nVERTEX\n10\n0\n20\n0\n0\nVERTEX\n10\n1\n20\n0\n42\n1\n"
                      "0\nVERTEX\n10\n1\n20\n1\n0\nSEQEND\n"
                      + kLine));
    ASSERT_EQ(poly.size(), 4u);
    EXPECT_EQ(poly[1]["type"], "arc");
    EXPECT_EQ(poly[3]["type"], "line");
    const DxfReadResult bad = parseDxf(dxf("0\nLWPOLYLINE\n10\n0\n20\n0\n10\nabc\n20\n1\n"));
    EXPECT_FALSE(bad.drawing);
    EXPECT_EQ(bad.error, "Invalid double: abc");
}

TEST(DxfReader, RoutesEntitiesByLayer)
{
    struct Case {
        const char* layer;
        const char* key;  // nullptr: no record at all; "": no layer key
        const char* value;
    };
    const Case cases[] = {
        {"PROFILO", "", ""},    {"Profilo", "", ""},          {"interno", "layer", "int"},
        {"0", "dxfLayer", "0"}, {"asse", "dxfLayer", "asse"}, {"ASSE", nullptr, ""},
        {"QUOTE", nullptr, ""}, {"CONTEXT", nullptr, ""},
    };
    for (const Case& c : cases) {
        const Json r = records(dxf(std::string("0\nLINE\n8\n") + c.layer + "\n10\n0\n20\n0\n11\n1\n21\n0\n"));
        if (!c.key) {
            EXPECT_TRUE(r.empty()) << c.layer;
            continue;
        }
        ASSERT_EQ(r.size(), 1u) << c.layer;
        if (*c.key) {
            EXPECT_EQ(r[0][c.key], c.value) << c.layer;
            EXPECT_EQ(r[0].size(), 3u) << c.layer;
        } else {
            EXPECT_EQ(r[0].size(), 2u) << c.layer;
        }
    }
    // A DIMENSION on an annotation layer is kept; its "<>" text is no label.
    const std::string dim = "0\nDIMENSION\n8\nQUOTE\n70\n1\n13\n0\n23\n0\n14\n20\n24\n0\n11\n10\n21\n5\n1\n";
    const Json plain = records(dxf(dim + "<>\n"));
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0]["type"], "dim_linear");
    EXPECT_FALSE(plain[0].contains("label"));
    EXPECT_EQ(records(dxf(dim
                          + "\xC3\x98"
                            "20\n"))[0]["label"],
              "\xC3\x98"
              "20");
}

TEST(DxfReader, AnnotationLayersAreKnownByTheirNames)
{
    struct Case {
        const char* name;
        bool annotation;
    };
    // "CONTEXT" holds "TEXT": its geometry is dropped like a text layer's.
    const Case cases[] = {{"QUOTE", true}, {"Dimensioni", true}, {"TEXT_1", true},    {"AM_5", true},
                          {"Cotes", true}, {"CONTEXT", true},    {"bemassung", true}, {"PROFILO", false},
                          {"0", false},    {"", false},          {" - ", false},      {"WALLS", false}};
    for (const Case& c : cases)
        EXPECT_EQ(isAnnotationLayer(c.name), c.annotation) << c.name;
}

TEST(DxfReader, InsertsTransformAndRepeatBlocks)
{
    const std::string block
        = "0\nBLOCK\n2\nB\n10\n0\n20\n0\n0\nLINE\n8\nPROFILO\n10\n0\n20\n0\n11\n1\n21\n0\n0\nENDBLK\n";
    const Json turned = records(dxf("0\nINSERT\n2\nb\n10\n10\n20\n0\n41\n2\n42\n2\n50\n90\n", {}, block));
    ASSERT_EQ(turned.size(), 1u);
    expectPoint(turned[0]["pts"][0], 10, 0);
    expectPoint(turned[0]["pts"][1], 10, 2);
    // Columns run along the drawing's X whatever the rotation.
    const Json columns = records(dxf("0\nINSERT\n2\nB\n10\n0\n20\n0\n50\n90\n70\n3\n44\n10\n", {}, block));
    ASSERT_EQ(columns.size(), 3u);
    for (std::size_t c = 0; c < 3; ++c)
        expectPoint(columns[c]["pts"][0], 10.0 * static_cast<double>(c), 0);
    // Scaled unevenly a circle is an ellipse: it comes in as chords on it.
    const std::string ring = "0\nBLOCK\n2\nR\n0\nCIRCLE\n10\n0\n20\n0\n40\n1\n0\nENDBLK\n";
    const Json stretched = records(dxf("0\nINSERT\n2\nR\n41\n2\n42\n1\n", {}, ring));
    ASSERT_GT(stretched.size(), 16u);
    for (const Json& line : stretched) {
        EXPECT_EQ(line["type"], "line");
        const double x = line["pts"][0]["x"].get<double>();
        const double z = line["pts"][0]["z"].get<double>();
        EXPECT_NEAR(x * x / 4 + z * z, 1.0, 1e-9);
    }
    // A block that inserts itself is read five levels deep.
    const std::string self
        = "0\nBLOCK\n2\nS\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n0\nINSERT\n2\nS\n0\nENDBLK\n";
    EXPECT_EQ(records(dxf("0\nINSERT\n2\nS\n", {}, self)).size(), 5u);
}

TEST(DxfReader, BoundsWhatAFileMayAskFor)
{
    const std::string block = "0\nBLOCK\n2\nB\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n0\nENDBLK\n";
    // Nested arrays of a million by a million, asked at every level.
    const std::string nested
        = block + "0\nBLOCK\n2\nC\n0\nINSERT\n2\nB\n70\n1000000\n71\n1000000\n0\nENDBLK\n";
    const DxfReadResult huge = parseDxf(dxf("0\nINSERT\n2\nC\n70\n1000000\n71\n1000000\n", {}, nested));
    EXPECT_FALSE(huge.drawing);
    EXPECT_NE(huge.error.find("more than 4000000 entities"), std::string::npos) << huge.error;

    DxfReadLimits small;
    small.maxRecords = 100;
    EXPECT_FALSE(parseDxf(dxf("0\nINSERT\n2\nB\n70\n20\n71\n20\n", {}, block), small).drawing);
    EXPECT_TRUE(parseDxf(dxf("0\nINSERT\n2\nB\n70\n10\n71\n10\n", {}, block), small).drawing);

    DxfReadLimits fewPairs;
    fewPairs.maxPairs = 9;  // the file holds 10
    const DxfReadResult tooMany = parseDxf(dxf(kLine), fewPairs);
    EXPECT_NE(tooMany.error.find("more than 9 groups"), std::string::npos) << tooMany.error;
    DxfReadLimits fewBytes;
    fewBytes.maxBytes = 20;
    EXPECT_FALSE(parseDxf(dxf(kLine), fewBytes).drawing);

    DxfReadLimits fewPoints;
    fewPoints.maxSplinePoints = 3;
    const DxfReadResult spline = parseDxf(
        dxf("0\nSPLINE\n71\n3\n10\n0\n20\n0\n10\n1\n20\n1\n10\n2\n20\n1\n10\n3\n20\n0\n" + kLine), fewPoints);
    ASSERT_TRUE(spline.drawing);
    EXPECT_EQ(spline.drawing->records.size(), 1u);
    EXPECT_EQ(spline.drawing->warnings.size(), 1u);
}

TEST(DxfReader, AppliesAnExtrusionFromBelow)
{
    // Seen from -Z the entity's own X axis is the world's -X.
    const Json circle = records(dxf("0\nCIRCLE\n10\n10\n20\n5\n40\n2\n210\n0\n220\n0\n230\n-1\n"));
    EXPECT_EQ(circle[0]["pts"], (Json{pt(-10, 5), pt(-8, 5)}));
    const Json arc = records(dxf("0\nARC\n10\n10\n20\n0\n40\n1\n50\n0\n51\n90\n230\n-1\n"));
    expectPoint(arc[0]["pts"][0], -11, 0);
    expectPoint(arc[0]["pts"][2], -10, 1);
    const Json poly = records(dxf("0\nLWPOLYLINE\n10\n1\n20\n0\n42\n1\n10\n-1\n20\n0\n230\n-1\n"));
    expectPoint(poly[0]["pts"][1], 0, 1);
    // An ELLIPSE is in world coordinates; only its minor axis turns over.
    const std::string halfEllipse
        = "0\nELLIPSE\n10\n0\n20\n0\n11\n10\n21\n0\n40\n0.5\n41\n0\n42\n3.141592653589793\n";
    const Json upper = records(dxf(halfEllipse));
    const Json lower = records(dxf(halfEllipse + "230\n-1\n"));
    ASSERT_FALSE(upper.empty());
    ASSERT_EQ(upper.size(), lower.size());
    expectPoint(upper.front()["pts"][0], 10, 0);
    expectPoint(lower.front()["pts"][0], 10, 0);
    const std::size_t half = upper.size() / 2;
    EXPECT_GT(upper[half]["pts"][0]["z"].get<double>(), 4.9);
    EXPECT_LT(lower[half]["pts"][0]["z"].get<double>(), -4.9);
}

TEST(DxfReader, ReadsTextsInTheFileCodePage)
{
    const std::string dim = "0\nDIMENSION\n70\n1\n13\n0\n23\n0\n14\n20\n24\n0\n1\n";
    struct Case {
        std::string header;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"9\n$DWGCODEPAGE\n3\nANSI_1252\n",
         "\xD8"
         "20 \xB1"
         "0,1",
         "\xC3\x98"
         "20 \xC2\xB1"
         "0,1"},
        {"", "45\xB0", "45\xC2\xB0"},  // no code page: cp1252
        {"", "\x80", "\xE2\x82\xAC"},  // the euro sign of cp1252
        {"9\n$DWGCODEPAGE\n3\nANSI_1252\n",
         "\xC3\x98"
         "8",
         "\xC3\x98"
         "8"},  // UTF-8 stays
    };
    for (const Case& c : cases) {
        const Json r = records(dxf(dim + c.text + "\n", c.header));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0]["label"], c.expected);
    }
}

TEST(DxfReader, BuildsRoughnessRecordsFromTheirTexts)
{
    // Height 2.5: S = 3.5, tip = (10 - 0.5 - 3.5, 10 - 0.5 - 2 * 0.8660254 * 3.5).
    const double tipZ = 9.5 - 2 * 0.8660254 * 3.5;
    const Json r = records(dxf("0\nTEXT\n8\nRUGOSITA\n10\n10\n20\n10\n40\n2.5\n1\nRa 1,6\n"
                               "0\nTEXT\n8\nRUGOSITA\n10\n10\n20\n10\n40\n2.5\n1\nN7\n"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0]["type"], "rough");
    expectPoint(r[0]["pts"][0], 6, tipZ);
    expectPoint(r[0]["pts"][1], 6, tipZ);
    EXPECT_EQ(r[0]["kind"], "any");
    EXPECT_DOUBLE_EQ(r[0]["ra"].get<double>(), 1.6);
    EXPECT_EQ(r[1]["ra"], "N7");
}

TEST(DxfReader, ReadsToleranceWordsAfterTheMeasuredValue)
{
    struct Case {
        const char* text;
        const char* tol;  // nullptr: no tolerance
    };
    const Case cases[] = {
        {"<> H7", R"({"cls":"H7"})"},
        {"<>H7", R"({"cls":"H7"})"},
        {"<>%%p0.02", R"({"plus":0.02,"minus":-0.02})"},
        {"<> +0.025/-0.010 h6", R"({"plus":0.025,"minus":-0.01,"cls":"h6"})"},
        {"<> +0.1/+0.05", R"({"plus":0.1,"minus":0.05})"},
        {"<> %%P0.1", nullptr},
        {"<> H7 max", nullptr},
        {"\xC3\x98"
         "20 H7",
         nullptr},
        {"<>   ", nullptr},
        {"<> %%p1.2.3", nullptr},
    };
    for (const Case& c : cases) {
        const auto tol = parseDxfTolerance(c.text);
        EXPECT_EQ(tol.has_value(), c.tol != nullptr) << c.text;
        if (tol && c.tol) {
            EXPECT_EQ(toleranceJson(*tol).dump(), c.tol) << c.text;
        }
    }
    // On a DIMENSION the tolerance is "tol"; a text that is none stays the label.
    const std::string dim = "0\nDIMENSION\n70\n1\n13\n0\n23\n0\n14\n20\n24\n0\n1\n";
    const Json r = records(dxf(dim + "<> h6 0/-0.013\n" + dim + "<> H7 max\n"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0]["tol"].dump(), R"({"cls":"h6","plus":0.0,"minus":-0.013})");
    EXPECT_FALSE(r[0].contains("label"));
    EXPECT_EQ(r[1]["label"], "<> H7 max");
}

TEST(DxfReader, ReportsProgressAndStopsAtCancel)
{
    // 100,000 lines: 1.2 million lines of text.
    std::string many;
    for (int i = 0; i < 100'000; ++i)
        many += kLine;
    const std::string file = dxf(many);

    std::vector<double> seen;
    DxfReadControl watch;
    watch.progress = [&](double f) { seen.push_back(f); };
    const DxfReadResult whole = parseDxf(file, {}, watch);
    ASSERT_TRUE(whole.drawing) << whole.error;
    EXPECT_EQ(whole.drawing->records.size(), 100'000u);
    ASSERT_GE(seen.size(), 10u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen.front(), 0.0);
    EXPECT_EQ(seen.back(), 1.0);
    // Both the split into pairs and the entities pass report.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](double f) { return f < 0.35; }));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](double f) { return f > 0.35 && f < 0.9; }));

    // Cancelled at the n-th question, in each stage: the read stops at that
    // question, with no drawing.
    // 1.2 million lines are asked about 18 times while split into pairs,
    // 600,000 groups 9 times in the entities pass.
    struct Stop {
        int at;
        double after;
        double before;
    };
    for (const Stop c : {Stop{1, 0.0, 0.35}, Stop{10, 0.0, 0.35}, Stop{22, 0.35, 0.9}}) {
        int asked = 0;
        double last = 0;
        DxfReadControl stop;
        stop.cancelled = [&] { return ++asked >= c.at; };
        stop.progress = [&](double f) { last = f; };
        const DxfReadResult r = parseDxf(file, {}, stop);
        EXPECT_FALSE(r.drawing) << c.at;
        EXPECT_EQ(r.error, kDxfReadCancelled) << c.at;
        EXPECT_EQ(asked, c.at);
        EXPECT_GE(last, c.after) << c.at;
        EXPECT_LT(last, c.before) << c.at;
    }
    // A small file is read without a question.
    int asked = 0;
    DxfReadControl never;
    never.cancelled = [&] { return ++asked > 0; };
    EXPECT_TRUE(parseDxf(dxf(kLine), {}, never).drawing);
    EXPECT_EQ(asked, 0);

    // Dimensions to rebuild are asked about even in a small file, and a
    // cancel there refuses the drawing rather than hand it on short.
    const std::string exploded = dxf("0\nLINE\n8\nQUOTE\n10\n0\n20\n10\n11\n30\n21\n10\n"
                                     "0\nLINE\n8\nQUOTE\n10\n0\n20\n10\n11\n0\n21\n0\n"
                                     "0\nLINE\n8\nQUOTE\n10\n30\n20\n10\n11\n30\n21\n0\n"
                                     "0\nTEXT\n8\nQUOTE\n10\n15\n20\n11\n1\n30\n");
    EXPECT_EQ(records(exploded).size(), 1u);
    const DxfReadResult refused = parseDxf(exploded, {}, never);
    EXPECT_FALSE(refused.drawing);
    EXPECT_EQ(refused.error, kDxfReadCancelled);
}

TEST(DxfReader, StopsNestedInsertsAtCancel)
{
    // 100 lines inserted 100 times at each of three levels: the second level
    // copies a million records and the third is refused by the bounds; a
    // cancel at the third question stops the copying there.
    std::string lines;
    for (int i = 0; i < 100; ++i)
        lines += kLine;
    const std::string blocks = "0\nBLOCK\n2\nA\n" + lines + "0\nENDBLK\n"
                               + "0\nBLOCK\n2\nB\n0\nINSERT\n2\nA\n70\n10\n71\n10\n0\nENDBLK\n"
                               + "0\nBLOCK\n2\nC\n0\nINSERT\n2\nB\n70\n10\n71\n10\n0\nENDBLK\n";
    const std::string file = dxf("0\nINSERT\n2\nC\n70\n10\n71\n10\n", {}, blocks);
    const DxfReadResult bounded = parseDxf(file);
    EXPECT_FALSE(bounded.drawing);
    EXPECT_NE(bounded.error.find("expands to more than"), std::string::npos) << bounded.error;

    int asked = 0;
    DxfReadControl stop;
    stop.cancelled = [&] { return ++asked >= 3; };
    const DxfReadResult r = parseDxf(file, {}, stop);
    EXPECT_FALSE(r.drawing);
    EXPECT_EQ(r.error, kDxfReadCancelled);
    EXPECT_EQ(asked, 3);
}
