#include "app/lathe/machine/DemoSetups.h"

#include "app/core/base/NumberText.h"
#include "app/lathe/machine/LatheAlarm.h"

#include <cmath>

namespace dorvilex::lathe {

namespace demo_assets {
extern const std::string_view kTwoChannel1;
extern const std::string_view kTwoChannel2;
extern const std::string_view kTwoAxis;
}  // namespace demo_assets

namespace {

LatheTool turning(const LatheText& text, int number, std::string_view nameKey, HolderType holder)
{
    LatheTool t;
    t.toolNumber = number;
    t.name = text(nameKey);
    t.type = ToolType::turning;
    t.holderType = holder;
    return t;
}

// The holder's 3D model and its catalogue overhang: without a model the page
// draws nothing in the station, and the insert is not seen at the cut.
LatheTool withModel(LatheTool t, std::string id, double overhang)
{
    t.glbToolId = std::move(id);
    t.sporgenza = overhang;
    return t;
}

// An insert of the given shape and nose on an external radial holder.
LatheTool radialInsert(const LatheText& text, int number, std::string_view nameKey, ToolType type,
                       InsertShape shape, double noseRadius)
{
    LatheTool t = turning(text, number, nameKey, HolderType::esternoRadiale);
    t.type = type;
    t.insertShape = shape;
    t.noseRadius = noseRadius;
    return t;
}

LatheTool grooving(const LatheText& text, int number, std::string_view nameKey)
{
    LatheTool t = radialInsert(text, number, nameKey, ToolType::grooving, InsertShape::S, 0.2);
    t.cuttingLength = 3.0;
    // A grooving insert's width is its inscribed size: the 3 mm blade of the holder's name.
    t.inscribedDiameter = 3.0;
    return t;
}

LatheTool threading(const LatheText& text, int number, std::string_view nameKey)
{
    LatheTool t = radialInsert(text, number, nameKey, ToolType::threadingExternal, InsertShape::T, 0.1);
    t.threadPitch = 1.5;
    t.threadAngle = 60.0;
    return t;
}

// Drills and mills keep the default base geometry of the turning tools: a
// tool change then leaves the new tip where the old one was.
LatheTool rotating(int number, std::string name, ToolType type, double diameter, HolderType holder,
                   double stickOut)
{
    LatheTool t;
    t.toolNumber = number;
    t.name = std::move(name);
    t.type = type;
    t.insertShape = InsertShape::D;
    t.tip = TipDirection::tip9;
    t.noseRadius = 0.0;
    t.inscribedDiameter = 9.525;
    if (type == ToolType::drilling) {
        t.drillDiameter = diameter;
        t.tipAngle = 118.0;
    } else {
        t.millingDiameter = diameter;
    }
    t.cuttingLength = 40.0;
    t.holderType = holder;
    t.sporgenza = stickOut;
    return t;
}

}  // namespace

std::vector<LatheTool> demoToolsTwoChannel(int channel, const LatheText& text)
{
    if (channel == 2) {
        return {
            withModel(turning(text, 1, "lathe.tlch_t2", HolderType::esternoRadiale), "SDJCR2525M11_DX", 32.0),
            withModel(rotating(2, text("lathe.tlch_t10") + " Ø5", ToolType::drilling, 5.0,
                               HolderType::frontaleInternoMotorizzato, 45.0),
                      "PUNTA_D10_N", 45.0),
        };
    }
    return {
        withModel(turning(text, 1, "lathe.tlch_t2", HolderType::esternoRadiale), "PWLNL2525M08_SX", 28.0),
        withModel(turning(text, 3, "lathe.tlch_t4", HolderType::esternoRadiale), "SDJCL2525M11_SX", 32.0),
        withModel(grooving(text, 5, "lathe.tlch_t5"), "GOLE_MGEHR2525_3_DX", 30.0),
        withModel(threading(text, 6, "lathe.tlch_t6sx"), "FILET_SEL2525M16_SX", 30.0),
        withModel(rotating(10, text("lathe.tlch_t10"), ToolType::drilling, 10.0,
                           HolderType::frontaleInternoMotorizzato, 50.0),
                  "PUNTA_D10_N", 50.0),
        withModel(
            rotating(11, text("lathe.tlch_t12"), ToolType::milling, 10.0, HolderType::mandrinetto, 45.0),
            "FRESA_D10_N", 45.0),
        withModel(rotating(12, text("lathe.tlch_t10") + " Ø6", ToolType::drilling, 6.0,
                           HolderType::mandrinetto, 45.0),
                  "PUNTA_D10_N", 45.0),
    };
}

std::vector<LatheTool> demoToolsTwoAxis(const LatheText& text)
{
    std::vector<LatheTool> tools;
    for (LatheTool& t : demoToolsTwoChannel(1, text)) {
        if (t.toolNumber != 10 && t.toolNumber != 11 && t.toolNumber != 12)
            tools.push_back(std::move(t));
    }
    LatheTool drill
        = rotating(10, text("lathe.tlch_t10"), ToolType::drilling, 10.0, HolderType::frontaleInterno, 50.0);
    drill.offsetX = drill.offsetY = drill.offsetZ = 0.0;
    drill.baseGeometryX = 0.0;
    drill.baseGeometryZ = 0.0;
    drill.threadPitch = 1.25;
    drill.glbToolId = "PUNTA_D10_N";
    tools.push_back(std::move(drill));
    return tools;
}

std::string demoProgramTwoChannel(int channel, double contactW)
{
    if (channel != 2)
        return std::string(demo_assets::kTwoChannel1);
    std::string text(demo_assets::kTwoChannel2);
    static constexpr std::string_view kToken = "{contact}";
    if (const auto at = text.find(kToken); at != std::string::npos)
        text.replace(at, kToken.size(), core::formatFixed(contactW, 1));
    return text;
}

std::string_view demoProgramTwoAxis() { return demo_assets::kTwoAxis; }

namespace {

// One kit for every example: roughing 1, finishing 3, grooving 5, threading
// 6, boring bar 7, drill 8 and tap 9, the numbers the programs call. Only
// the drill and the thread pitch change with the example.
std::vector<LatheTool> exampleTools(const LatheText& text, double drillDiameter, double threadPitch)
{
    LatheTool rough = turning(text, 1, "lathe.tlch_t2", HolderType::esternoRadiale);
    LatheTool finish = turning(text, 3, "lathe.tlch_t4", HolderType::esternoRadiale);
    finish.insertShape = InsertShape::D;
    finish.noseRadius = 0.4;
    finish.inscribedDiameter = 9.525;
    LatheTool groove = grooving(text, 5, "lathe.tlch_t5");
    // The blade reaches 10 mm deep: the three Ø40 grooves are 4 mm below the Ø48.
    groove.cuttingLength = 10.0;
    LatheTool thread = threading(text, 6, "lathe.tlch_t6sx");
    thread.threadPitch = threadPitch;

    // The tools that work in the axis sit on the centre line: no base offset.
    const auto inAxis = [](LatheTool t, double cuttingLength) {
        t.baseGeometryX = 0.0;
        t.baseGeometryZ = 0.0;
        t.cuttingLength = cuttingLength;
        return t;
    };
    LatheTool bar = turning(text, 7, "lathe.tlch_boringBar", HolderType::frontaleInterno);
    bar.type = ToolType::internalBoring;
    bar.tip = TipDirection::tip2;
    bar.noseRadius = 0.4;
    bar.inscribedDiameter = 9.525;
    const std::string diameter = drillDiameter == std::floor(drillDiameter)
                                     ? std::to_string(static_cast<int>(drillDiameter))
                                     : core::formatDouble(drillDiameter);
    LatheTool drill = rotating(8, text("lathe.tlch_drill", {{"diameter", diameter}}), ToolType::drilling,
                               drillDiameter, HolderType::frontaleInterno, 50.0);
    LatheTool tap = rotating(9, text("lathe.tlch_tap", {{"size", "M8x1.25"}}), ToolType::threadingInternal,
                             8.0, HolderType::frontaleInterno, 45.0);
    tap.millingDiameter = 0.0;
    tap.drillDiameter = 8.0;
    tap.threadPitch = 1.25;
    return {
        withModel(rough, "DCLNL2525M12_SX", 32.0),
        withModel(finish, "SDJCL2525M11_SX", 32.0),
        withModel(groove, "GOLE_MGEHR2525_3_DX", 30.0),
        withModel(thread, "FILET_SEL2525M16_SX", 30.0),
        withModel(inAxis(bar, 60.0), "S20S_SCLCR09_N", 40.0),
        withModel(inAxis(drill, 80.0), "PUNTA_D10_N", 50.0),
        withModel(inAxis(tap, 40.0), "MASCHIO_M8_N", 45.0),
    };
}

struct ExampleRow {
    std::string_view file;
    double diameter;
    double length;
    double drill;  // the diameter of T08
    double pitch;  // the pitch of T06
};

// The raw bars of the programs' headers ("GREZZO D50 X 125").
constexpr ExampleRow kExamples[] = {
    {"filettatura_m8.nc", 8.0, 105.0, 10.0, 1.25},
    {"foratura1.nc", 50.0, 125.0, 15.0, 1.5},
    {"sgrossatura_esterna.nc", 20.0, 125.0, 10.0, 1.5},
    {"barenatura_g71.nc", 50.0, 125.0, 20.0, 1.5},
    {"sgrossatura_g02_g03.nc", 47.0, 50.0, 10.0, 1.5},
    {"sgrossatura_frontale_g72.nc", 80.0, 60.0, 10.0, 1.5},
    {"gole_radiali_g75.nc", 50.0, 120.0, 10.0, 1.5},
    {"peck_assiale_g74.nc", 50.0, 80.0, 12.0, 1.5},
    {"foratura_profonda_g83.nc", 50.0, 125.0, 12.0, 1.5},
    {"maschiatura_g84.nc", 50.0, 125.0, 6.8, 1.5},
    {"sgrossatura_pattern_g73.nc", 50.0, 100.0, 10.0, 1.5},
};

}  // namespace

std::optional<ExampleSetup> exampleSetup(std::string_view file, const LatheText& text)
{
    for (const ExampleRow& row : kExamples) {
        if (row.file == file)
            return ExampleSetup{row.diameter, row.length, exampleTools(text, row.drill, row.pitch)};
    }
    return std::nullopt;
}

}  // namespace dorvilex::lathe
