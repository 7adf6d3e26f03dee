#include "app/lathe_cad/drawing/Cartiglio.h"
#include "app/lathe_cad/drawing/LatheDrawing.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe_cad {
namespace {

std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// The 600 × 400 canvas with Ø40 × 100 stock: 5 px/mm, Z 0 at x 60, axis at y 200.
LatheView fittedView()
{
    LatheView view;
    view.fit({600, 400}, 40, 100);
    return view;
}

TEST(CadElementJson, WritesAllSeventeenKeysInOrderWithNulls)
{
    CadElement line;
    line.mc = {{20, 0}, {20, 10}};
    const Json json = line.toJson(fittedView());
    EXPECT_EQ(keysOf(json),
              (std::vector<std::string>{"type", "mc", "layerId", "arcStartAngle", "arcEndAngle", "arcRadius",
                                        "arcClockwise", "chamferSize", "chamferAngle", "grooveWidth",
                                        "grooveDepth", "grooveFlipZ", "grooveFlipX", "threadInfo",
                                        "threadAtCrest", "color", "strokeWidth"}));
    EXPECT_EQ(
        json.dump(),
        R"({"type":"line","mc":[{"x":20.0,"y":0.0},{"x":20.0,"y":10.0}],"layerId":null,"arcStartAngle":null,)"
        R"("arcEndAngle":null,"arcRadius":null,"arcClockwise":null,"chamferSize":null,"chamferAngle":null,)"
        R"("grooveWidth":null,"grooveDepth":null,"grooveFlipZ":null,"grooveFlipX":null,"threadInfo":null,)"
        R"("threadAtCrest":null,"color":4278190080,"strokeWidth":2.0})");
}

TEST(CadElementJson, ReadsDefaultsAndFallsBackToLine)
{
    struct Case {
        const char* json;
        ElementType type;
    };
    for (const Case& c : {Case{R"({})", ElementType::line}, Case{R"({"type":"spline"})", ElementType::line},
                          Case{R"({"type":"groove"})", ElementType::groove}}) {
        const auto read = CadElement::fromJson(Json::parse(c.json));
        ASSERT_TRUE(read) << c.json;
        EXPECT_EQ(read->type, c.type) << c.json;
        EXPECT_EQ(read->color, 0xFF000000u);
        EXPECT_EQ(read->strokeWidth, 2.0);
        EXPECT_TRUE(read->mc.empty());
        EXPECT_FALSE(read->arcClockwise);
    }
}

TEST(CadElementJson, RefusesValuesOfTheWrongKind)
{
    for (const char* bad : {R"({"strokeWidth":"2"})", R"({"mc":[{"x":"1","y":2}]})", R"({"mc":[{"x":1}]})",
                            R"({"color":1.5})", R"({"arcClockwise":1})", R"({"type":3})", R"([])"}) {
        EXPECT_FALSE(CadElement::fromJson(Json::parse(bad))) << bad;
    }
}

TEST(CadElementJson, EmptyMachinePointsConvertTheCanvasPoints)
{
    auto read = CadElement::fromJson(Json::parse(R"({"type":"line","mc":[]})"));
    ASSERT_TRUE(read);
    CadElement e = std::move(read).value();
    EXPECT_TRUE(e.mc.empty());
    // 50 px above the axis at 5 px/mm is 10 mm of radius, X 20; 50 px right of Z 0 is Z 10.
    e.points = {{110, 150}, {160, 250}};
    const Json mc = e.toJson(fittedView())["mc"];
    EXPECT_EQ(mc.dump(), R"([{"x":20.0,"y":10.0},{"x":-20.0,"y":20.0}])");
}

TEST(CadElementJson, ArcWithAnglesButNoRadiusWritesThreeEqualPoints)
{
    CadElement arc;
    arc.type = ElementType::arc;
    arc.arcCenter = CanvasPoint{110, 150};
    arc.arcStartAngle = 0.3;
    arc.arcEndAngle = 1.2;
    const Json mc = arc.toJson(fittedView())["mc"];
    ASSERT_EQ(mc.size(), 3u);
    EXPECT_EQ(mc[0], mc[1]);
    EXPECT_EQ(mc[1], mc[2]);
    EXPECT_EQ(mc[0].dump(), R"({"x":20.0,"y":10.0})");
}

TEST(CadLayerJson, KeyOrderAndDefaultsBothWays)
{
    CadLayer layer = CadLayer::make(CadLayerType::chamfer, "Smusso 1", {{10, 0}, {12, -1}});
    layer.id = "L1";
    EXPECT_EQ(
        keysOf(layer.toJson()),
        (std::vector<std::string>{"id", "name", "type", "mc", "arcRadius", "arcClockwise", "grooveDepth",
                                  "grooveWidth", "chamferSize", "chamferAngle", "threadInfo", "isVisible",
                                  "isLocked", "color", "strokeWidth", "connectedStartId", "connectedEndId"}));
    EXPECT_EQ(layer.toJson()["color"], 0xFF6A1B9Au);
    EXPECT_TRUE(layer.toJson()["connectedEndId"].is_null());

    const Translate tr = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    const auto groove = CadLayer::fromJson(Json::parse(R"({"type":"groove"})"), tr);
    ASSERT_TRUE(groove);
    EXPECT_EQ(groove->name, "<lathe.cadt_groove>");
    EXPECT_EQ(groove->color, 0xFFE65100u);
    EXPECT_TRUE(groove->isVisible);
    EXPECT_FALSE(groove->isLocked);
    EXPECT_EQ(groove->strokeWidth, 2.0);
    EXPECT_FALSE(groove->id.empty());
    const auto unknown = CadLayer::fromJson(Json::parse(R"({"type":"spline","id":"x"})"), tr);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->type, CadLayerType::line);
    EXPECT_EQ(unknown->color, 0xFF1565C0u);
}

TEST(CadProfileJson, EmptyMapReadsTheDefaultsAndWritesInOrder)
{
    const Translate tr = [](std::string_view key) { return key == "account.profilo" ? "Profilo" : "?"; };
    const auto read = CadProfile::fromJson(Json::object(), tr);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "Profilo");
    EXPECT_EQ(read->toolCompensation, "G40");
    EXPECT_EQ(read->rawDiameter, 40.0);
    EXPECT_EQ(read->rawLength, 100.0);
    EXPECT_TRUE(read->layers.empty());
    EXPECT_TRUE(read->manualChain.empty());
    EXPECT_EQ(read->toJson().dump(),
              R"({"name":"Profilo","toolCompensation":"G40","rawDiameter":40.0,"rawLength":100.0,)"
              R"("layers":[],"manualChain":[]})");
    // Integers are accepted for the stock and kept as reals.
    const auto ints = CadProfile::fromJson(Json::parse(R"({"rawDiameter":30,"rawLength":58})"), tr);
    ASSERT_TRUE(ints);
    EXPECT_EQ(ints->toJson()["rawDiameter"].dump(), "30.0");
    EXPECT_FALSE(CadProfile::fromJson(Json::parse(R"({"layers":[{"mc":"x"}]})"), tr));
}

TEST(CadThreadAndDimensionJson, DefaultsOptionalKeysAndIndexTypes)
{
    const auto thread
        = CadThread::fromJson(Json::parse(R"({"positionX":1,"positionY":2,"diameter":20,"pitch":1.5})"));
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->length, 10.0);
    EXPECT_TRUE(thread->isMetric);
    EXPECT_EQ(thread->designation, "");
    EXPECT_EQ(
        thread->toJson().dump(),
        R"({"positionX":1.0,"positionY":2.0,"diameter":20.0,"pitch":1.5,"length":10.0,"isMetric":true,"designation":""})");
    EXPECT_FALSE(CadThread::fromJson(Json::parse(R"({"positionX":1,"positionY":2,"diameter":20})")));

    CadDimension angle;
    angle.type = DimensionType::angle;
    angle.start = {10, 0};
    angle.end = {20, 5};
    angle.value = 45;
    EXPECT_EQ(
        angle.toJson().dump(),
        R"({"startX":10.0,"startY":0.0,"endX":20.0,"endY":5.0,"value":45.0,"type":3,"tolerance":null,"customLabel":null})");
    angle.refEnd = MachinePoint{1, 2};
    EXPECT_FALSE(angle.toJson().contains("refStartX"));
    EXPECT_EQ(angle.toJson()["refEndY"], 2.0);
    const auto back = CadDimension::fromJson(angle.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, angle);
    EXPECT_FALSE(CadDimension::fromJson(
        Json::parse(R"({"startX":0,"startY":0,"endX":1,"endY":1,"value":1,"type":7})")));
    EXPECT_FALSE(CadDimension::fromJson(
        Json::parse(R"({"startX":0,"startY":0,"endX":1,"endY":1,"value":1,"refStartX":1})")));
    // A label given replaces; none keeps the old one.
    EXPECT_EQ(angle.copyWith({}, {}, std::string("Ø20")).customLabel, "Ø20");
    EXPECT_EQ(angle.copyWith({}, {}, std::string("Ø20")).copyWith({}, {}, {}).customLabel, "Ø20");
}

TEST(LayerRecords, FreehandGetsNoLayerAndLinesAreNumbered)
{
    LatheDrawing drawing(40, 100,
                         [](std::string_view key) { return key == "lathe.cadt_line" ? "Linea" : "?"; });
    CadElement stroke;
    stroke.type = ElementType::freehand;
    stroke.points = {{0, 0}, {5, 5}};
    drawing.layerFromElement(stroke);
    EXPECT_TRUE(drawing.profile.layers.empty());
    EXPECT_EQ(drawing.layerCounter, 0);
    EXPECT_FALSE(stroke.layerId);

    drawing.rebuildLayers();
    for (int i = 0; i < 3; ++i) {
        CadElement line;
        line.mc = {{10.0 * i, 0}, {10.0 * i, 5}};
        drawing.elements.push_back(line);
        drawing.layerFromElement(drawing.elements.back());
    }
    ASSERT_EQ(drawing.profile.layers.size(), 3u);
    EXPECT_EQ(drawing.profile.layers[0].name, "Linea 1");
    EXPECT_EQ(drawing.profile.layers[2].name, "Linea 3");
    EXPECT_EQ(drawing.elements[1].layerId, drawing.profile.layers[1].id);
}

TEST(LayerRecords, ChainSkipsUnknownIdsAndConnectionsLinkNearEnds)
{
    CadProfile profile;
    for (const char* id : {"A", "B"}) {
        CadLayer l = CadLayer::make(CadLayerType::line, id, {});
        l.id = id;
        profile.layers.push_back(l);
    }
    profile.manualChain = {"B", "X", "A"};
    const auto chain = profile.chainedLayers();
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0]->id, "B");
    EXPECT_EQ(chain[1]->id, "A");

    // A ends 1.9 mm from B's start: linked; C starts 2 mm from B's end: not.
    profile.layers[0].mc = {{0, 0}, {20, 0}};
    profile.layers[1].mc = {{21.9, 0}, {21.9, 10}};
    CadLayer c = CadLayer::make(CadLayerType::line, "C", {{21.9, 12}, {0, 12}});
    c.id = "C";
    profile.layers.push_back(c);
    profile.recomputeConnections();
    EXPECT_EQ(profile.layers[0].connectedEndId, "B");
    EXPECT_EQ(profile.layers[1].connectedStartId, "A");
    EXPECT_FALSE(profile.layers[1].connectedEndId);
    EXPECT_FALSE(profile.layers[2].connectedStartId);
}

TEST(CartiglioJson, DefaultsNullLogoAndDialogTrimming)
{
    const auto empty = Cartiglio::fromJson(Json::object());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->scala, "1:1");
    EXPECT_EQ(empty->revisione, "A");
    EXPECT_EQ(empty->tolleranze, "ISO 2768-mK");
    EXPECT_FALSE(empty->logoPath);
    EXPECT_EQ(empty->titolo, "");

    const Json json = Cartiglio{}.toJson();
    EXPECT_EQ(keysOf(json),
              (std::vector<std::string>{"titolo", "numeroDis", "progetto", "disegnatoDa", "scala",
                                        "materiale", "revisione", "note", "logoPath", "azienda", "cliente",
                                        "numeroDisCliente", "controllato", "approvato", "trattamento",
                                        "tolleranze", "descrizioneRevisione", "zonaRevisione"}));
    EXPECT_TRUE(json["logoPath"].is_null());
    EXPECT_FALSE(Cartiglio::fromJson(json)->logoPath);
    EXPECT_FALSE(Cartiglio::fromJson(Json::parse(R"({"titolo":5})")));

    Cartiglio typed;
    typed.scala = "  ";
    typed.materiale = "   ";
    typed.titolo = "  Albero  ";
    const Cartiglio edited = typed.edited();
    EXPECT_EQ(edited.scala, "1:1");
    EXPECT_EQ(edited.materiale, "");
    EXPECT_EQ(edited.titolo, "Albero");
}

}  // namespace
}  // namespace dorvilex::lathe_cad
