// The milling drawing's records: defaults, tolerant reads and exact JSON.

#include "app/milling_cad/drawing/MillingRecords.h"

#include <gtest/gtest.h>

using namespace dorvilex::milling_cad;

namespace {

const Translate tr = [](const std::string& key) { return "<" + key + ">"; };
const QDateTime someTime = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);

Json parse(const char* text) { return Json::parse(text); }

TEST(MillingRecords, AnElementIsWrittenInItsKeyOrderWithOnlyItsPresentOptionals)
{
    MillingCadElement e;
    e.type = ElementType::arc;
    e.color = 0xFF2196F3;
    e.strokeWidth = 2.0;
    e.machineCoords = std::vector<Point>{{1.0, 2.5}};
    e.arcRadius = 16.0;
    e.arcClockwise = true;
    EXPECT_EQ(e.toJson().dump(),
              R"({"type":1,"color":4280391411,"strokeWidth":2.0,"machineCoords":[{"x":1.0,"y":2.5}],)"
              R"("arcRadius":16.0,"arcClockwise":true})");
    MillingCadElement bare;
    EXPECT_EQ(bare.toJson().dump(), R"({"type":0,"color":4278190080,"strokeWidth":2.0})");
}

TEST(MillingRecords, ElementReadsFailOnlyForBadRequiredKeys)
{
    struct Case {
        const char* json;
        bool ok;
    };
    const Case cases[] = {
        {R"({"type":7,"color":1,"strokeWidth":1})", true},
        {R"({"type":8,"color":1,"strokeWidth":1})", false},
        {R"({"type":-1,"color":1,"strokeWidth":1})", false},
        {R"({"color":1,"strokeWidth":1})", false},
        {R"({"type":0,"strokeWidth":1})", false},
        {R"({"type":0,"color":1,"strokeWidth":"2"})", false},
        {R"({"type":0,"color":1,"strokeWidth":1,"machineCoords":[{"x":1}]})", false},
        {R"({"type":0,"color":1,"strokeWidth":1,"arcClockwise":1})", false},
        {R"({"type":0,"color":1,"strokeWidth":1,"arcRadius":null})", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MillingCadElement::fromJson(parse(c.json)).ok(), c.ok) << c.json;
}

TEST(MillingRecords, ADimensionReadsItsDefaultsAndReferencePointsByTheirXKey)
{
    const auto d = MillingCadDimension::fromJson(
        parse(R"({"startX":0,"startY":1,"endX":10,"endY":1,"value":10,"refStartY":3})"));
    ASSERT_TRUE(d.ok()) << d.error();
    EXPECT_EQ(d->type, DimensionType::horizontal);
    EXPECT_FALSE(d->refStart.has_value());
    EXPECT_FALSE(d->tolerance.has_value());

    MillingCadDimension full = *d;
    full.type = DimensionType::radius;
    full.tolerance = "±0.1";
    full.refEnd = Point{4, 5};
    EXPECT_EQ(full.toJson().dump(),
              R"({"startX":0.0,"startY":1.0,"endX":10.0,"endY":1.0,"value":10.0,"type":2,)"
              R"("tolerance":"±0.1","customLabel":null,"refEndX":4.0,"refEndY":5.0})");
    EXPECT_FALSE(MillingCadDimension::fromJson(parse(R"({"startX":0,"startY":1,"endX":10,"endY":1,)"
                                                     R"("value":1,"refEndX":3})"))
                     .ok());
}

TEST(MillingRecords, ALayerWithOnlyItsTypeTakesEveryDefault)
{
    const auto l = MillingCamLayer::fromJson(parse(R"({"type":"slot"})"), tr, someTime);
    ASSERT_TRUE(l.ok()) << l.error();
    EXPECT_EQ(l->type, LayerType::slot);
    EXPECT_EQ(l->name, "<fresa.lt_slot>");
    EXPECT_EQ(l->operation, MillingOperation::contour);
    EXPECT_EQ(l->depthZ, -5.0);
    EXPECT_EQ(l->toolCompensation, "G41");
    EXPECT_TRUE(l->isVisible);
    EXPECT_FALSE(l->isLocked);
    EXPECT_EQ(l->color, 0xFFE65100u);
    EXPECT_EQ(l->strokeWidth, 2.0);
    EXPECT_TRUE(l->mc.empty());
    EXPECT_TRUE(l->id.starts_with("1700000000000_"));
}

TEST(MillingRecords, LayerNamesAreMatchedExactlyAndUnknownOnesFallBack)
{
    struct Case {
        const char* json;
        LayerType type;
        MillingOperation op;
        std::uint32_t color;
    };
    const Case cases[] = {
        {R"({"type":"rectangle","operation":"pocket"})", LayerType::rectangle, MillingOperation::pocket,
         0xFF00695C},
        {R"({"type":"polygon","operation":"Pocket"})", LayerType::polygon, MillingOperation::contour,
         0xFF6A1B9A},
        {R"({"type":"Circle","operation":"drill"})", LayerType::line, MillingOperation::drill, 0xFF1565C0},
        {R"({"type":"arc","operation":"engrave","color":16})", LayerType::arc, MillingOperation::engrave, 16},
    };
    for (const Case& c : cases) {
        const auto l = MillingCamLayer::fromJson(parse(c.json), tr, someTime);
        ASSERT_TRUE(l.ok()) << c.json;
        EXPECT_EQ(l->type, c.type) << c.json;
        EXPECT_EQ(l->operation, c.op) << c.json;
        EXPECT_EQ(l->color, c.color) << c.json;
    }
    EXPECT_FALSE(MillingCamLayer::fromJson(parse(R"({"mc":[3]})"), tr, someTime).ok());
}

TEST(MillingRecords, AProjectReadsItsDefaultsAndWritesItsKeyOrder)
{
    const auto p = MillingCamProject::fromJson(parse("{}"), tr, someTime);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p->name, "<fresa.op_contour>");
    EXPECT_EQ(p->workpieceWidth, 100.0);
    EXPECT_EQ(p->workpieceHeight, 100.0);
    EXPECT_EQ(p->workpieceDepth, 20.0);
    EXPECT_EQ(p->workOffset, "G54");
    EXPECT_EQ(p->toolCompensation, "G41");
    EXPECT_EQ(p->toJson().dump(),
              R"({"name":"<fresa.op_contour>","workpieceWidth":100.0,"workpieceHeight":100.0,)"
              R"("workpieceDepth":20.0,"workOffset":"G54","toolCompensation":"G41","layers":[]})");
}

TEST(MillingRecords, AnEmptyTitleBlockReadsItsScaleAndRevision)
{
    const auto c = MillingCartiglio::fromJson(parse("{}"));
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->titolo, "");
    EXPECT_EQ(c->scala, "1:1");
    EXPECT_EQ(c->revisione, "A");
    EXPECT_FALSE(c->logoPath.has_value());
    EXPECT_EQ(MillingCartiglio{}.toJson().dump(),
              R"({"titolo":"","numeroDis":"","progetto":"","disegnatoDa":"","scala":"1:1","materiale":"",)"
              R"("revisione":"A","note":"","logoPath":null})");
}

TEST(MillingRecords, ADrawingReadsTolerantlyAndKeepsOnlyMapsAsProjectAndTitleBlock)
{
    const auto d = MillingCadDrawing::fromJson(
        parse(R"({"id":"milling_5","name":"Flangia","createdAt":"2026-01-02T03:04:05.006",)"
              R"("modifiedAt":"2026-01-02T03:04:05.006","cadProfileJson":[1],"cartiglioJson":"x"})"));
    ASSERT_TRUE(d.ok()) << d.error();
    EXPECT_EQ(d->description, "");
    EXPECT_FALSE(d->cadProfileJson.has_value());
    EXPECT_FALSE(d->cartiglioJson.has_value());
    EXPECT_EQ(d->workpieceDepth, 20.0);
    EXPECT_EQ(d->canvasWidth, 400.0);
    EXPECT_EQ(d->canvasHeight, 300.0);
    EXPECT_TRUE(d->rawElementsJson.empty());
    EXPECT_EQ(d->createdAt.date(), QDate(2026, 1, 2));
    EXPECT_FALSE(MillingCadDrawing::fromJson(parse(R"({"id":"a","name":"b","createdAt":"yesterday",)"
                                                   R"("modifiedAt":"2026-01-02T03:04:05"})"))
                     .ok());

    MillingCadDrawing back = *d;
    back.cartiglioJson = MillingCartiglio{}.toJson();
    const auto again = MillingCadDrawing::fromJson(back.toJson());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->toJson().dump(), back.toJson().dump());
}

TEST(MillingRecords, TheExamplePlateHasTenElementsThatAllRead)
{
    const auto maps = exampleDrawingElements();
    ASSERT_EQ(maps.size(), 10u);
    EXPECT_EQ(maps[2].dump(),
              R"({"type":5,"color":4294940672,"strokeWidth":2.0,"machineCoords":[{"x":33.0,"y":70.0},)"
              R"({"x":87.0,"y":70.0}],"arcRadius":6.0})");
    for (const Json& m : maps)
        EXPECT_TRUE(MillingCadElement::fromJson(m).ok()) << m.dump();
}

TEST(MillingRecords, FileNamesKeepOnlyPlainCharacters)
{
    EXPECT_EQ(sanitizeFileName(" Flangia #2 (rev) "), "Flangia_2_rev");
    EXPECT_EQ(sanitizeFileName("Plate 1/2 (rev)"), "Plate_12_rev");
    EXPECT_EQ(sanitizeFileName("Piastra àèì"), "Piastra");
    EXPECT_EQ(sanitizeFileName("#/()"), "");
}

}  // namespace
