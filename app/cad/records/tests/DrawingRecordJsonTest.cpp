#include "app/cad/records/DrawingRecordJson.h"

#include "app/cad/records/DrawingFields.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using cad::Json;

namespace {

// A lathe-like point whose stored "X" is its first member and "Y" its second.
struct AxisPoint {
    double across = 0.0;
    double along = 0.0;
};

enum class Kind { first, second, third };

using Dimension = cad::DrawingDimension<AxisPoint, Kind>;

struct Drawing : cad::DrawingHead, cad::DrawingTail {};

}  // namespace

TEST(DrawingRecordJson, WritesTimesWithMillisecondsAndAZoneOnlyForUtc)
{
    const QDate day(2024, 3, 9);
    const QTime time(7, 5, 4, 32);
    EXPECT_EQ(cad::isoDateTime(QDateTime(day, time, Qt::UTC)), "2024-03-09T07:05:04.032Z");
    EXPECT_EQ(cad::isoDateTime(QDateTime(day, time, Qt::LocalTime)), "2024-03-09T07:05:04.032");

    const auto utc = cad::parseIsoDateTime("2024-03-09T07:05:04.032Z");
    ASSERT_TRUE(utc);
    EXPECT_EQ(*utc, QDateTime(day, time, Qt::UTC));
    for (const char* bad : {"", "yesterday", "2024-13-40T99:00:00"})
        EXPECT_FALSE(cad::parseIsoDateTime(bad)) << bad;
}

TEST(DrawingRecordJson, StoresADimensionUnderTheNamedAxes)
{
    Dimension d;
    d.start = {10.0, -2.5};
    d.end = {20.0, -7.5};
    d.value = 5.0;
    d.type = Kind::third;
    d.tolerance = "h7";
    d.refEnd = AxisPoint{1.0, 2.0};
    const Json json = cad::dimensionJson(d, &AxisPoint::across, &AxisPoint::along);
    EXPECT_EQ(json.dump(), R"({"startX":10.0,"startY":-2.5,"endX":20.0,"endY":-7.5,"value":5.0,"type":2,)"
                           R"("tolerance":"h7","customLabel":null,"refEndX":1.0,"refEndY":2.0})");

    // Read back with the axes the other way round, the ends swap their members.
    const auto back = cad::readDimension<Dimension>(json, 2, &AxisPoint::along, &AxisPoint::across);
    EXPECT_EQ(back.start.along, 10.0);
    EXPECT_EQ(back.start.across, -2.5);
    EXPECT_EQ(back.type, Kind::third);
    EXPECT_EQ(back.tolerance, "h7");
    EXPECT_FALSE(back.customLabel);
    EXPECT_FALSE(back.refStart);
    ASSERT_TRUE(back.refEnd);
    EXPECT_EQ(back.refEnd->along, 1.0);
}

TEST(DrawingRecordJson, ReadsADimensionTypeOnlyUpToTheLastOne)
{
    const struct {
        const char* json;
        bool reads;
        Kind type;
    } cases[] = {
        {R"({"startX":0,"startY":0,"endX":1,"endY":1,"value":1})", true, Kind::first},
        {R"({"startX":0,"startY":0,"endX":1,"endY":1,"value":1,"type":null})", true, Kind::first},
        {R"({"startX":0,"startY":0,"endX":1,"endY":1,"value":1,"type":1})", true, Kind::second},
        {R"({"startX":0,"startY":0,"endX":1,"endY":1,"value":1,"type":2})", false, Kind::first},
        {R"({"startX":0,"startY":0,"endX":1,"endY":1,"value":1,"type":-1})", false, Kind::first},
        {R"({"startX":0,"startY":0,"endX":1,"endY":1,"value":1,"type":1.5})", false, Kind::first},
        {R"({"startX":0,"startY":0,"endX":1,"value":1})", false, Kind::first},
        {R"({"startX":0,"startY":0,"endX":1,"endY":1})", false, Kind::first},
    };
    for (const auto& c : cases) {
        const Json json = Json::parse(c.json);
        try {
            const auto d = cad::readDimension<Dimension>(json, 1, &AxisPoint::across, &AxisPoint::along);
            EXPECT_TRUE(c.reads) << c.json;
            EXPECT_EQ(d.type, c.type) << c.json;
        } catch (const core::record_json::ReadError&) {
            EXPECT_FALSE(c.reads) << c.json;
        }
    }
}

TEST(DrawingRecordJson, KeepsTheHeadAndTailOfADrawingMap)
{
    Drawing d;
    d.id = "drawing_1";
    d.name = "Flange";
    d.createdAt = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
    d.modifiedAt = QDateTime(QDate(2024, 1, 3), QTime(3, 4, 5, 6), Qt::UTC);
    d.cartiglioJson = Json{{"titolo", "A"}};
    d.canvasWidth = 640.0;
    d.canvasHeight = 480.0;
    Json json = Json::object();
    cad::writeDrawingHead(json, d);
    json["between"] = 1;
    cad::writeDrawingTail(json, d);
    EXPECT_EQ(json.dump(),
              R"({"id":"drawing_1","name":"Flange","description":"",)"
              R"("createdAt":"2024-01-02T03:04:05.006Z","modifiedAt":"2024-01-03T03:04:05.006Z",)"
              R"("imagePath":null,"between":1,"cartiglioJson":{"titolo":"A"},)"
              R"("canvasWidth":640.0,"canvasHeight":480.0})");

    Drawing back;
    cad::readDrawingHead(json, back);
    cad::readDrawingTail(json, back);
    EXPECT_EQ(back.id, d.id);
    EXPECT_EQ(back.createdAt, d.createdAt);
    EXPECT_EQ(back.modifiedAt, d.modifiedAt);
    EXPECT_FALSE(back.cadProfileJson);
    EXPECT_EQ(back.cartiglioJson, d.cartiglioJson);
    EXPECT_EQ(back.canvasWidth, 640.0);

    // A profile that is not a map is passed over; a missing size is 400 × 300.
    Drawing bare;
    bare.canvasWidth = bare.canvasHeight = 0.0;
    cad::readDrawingTail(Json::parse(R"({"cadProfileJson":[1,2]})"), bare);
    EXPECT_FALSE(bare.cadProfileJson);
    EXPECT_EQ(bare.canvasWidth, 400.0);
    EXPECT_EQ(bare.canvasHeight, 300.0);

    json["createdAt"] = "not a time";
    EXPECT_THROW(cad::readDrawingHead(json, back), core::record_json::ReadError);
}
