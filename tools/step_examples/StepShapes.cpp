#include "tools/step_examples/StepShapes.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <utility>
#include <vector>

namespace dorvilex::tools {

namespace {

// The closed polygon (radius, z) revolved a full turn about Z.
TopoDS_Shape revolved(const std::vector<std::pair<double, double>>& radiusZ)
{
    BRepBuilderAPI_MakePolygon polygon;
    for (const auto& [r, z] : radiusZ)
        polygon.Add(gp_Pnt(r, 0.0, z));
    polygon.Close();
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(polygon.Wire(), true);
    return BRepPrimAPI_MakeRevol(face, gp::OZ(), 2.0 * M_PI, true).Shape();
}

TopoDS_Shape hole(double x, double y, double diameter, double height)
{
    return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, -1.0), gp::DZ()), diameter / 2.0, height + 2.0)
        .Shape();
}

}  // namespace

TopoDS_Shape plainShaft(double diameter, double length)
{
    return BRepPrimAPI_MakeCylinder(diameter / 2.0, length).Shape();
}

TopoDS_Shape steppedShaft()
{
    return revolved({{0.0, 0.0},
                     {20.0, 0.0},
                     {20.0, 30.0},
                     {15.0, 30.0},
                     {15.0, 75.0},
                     {10.0, 75.0},
                     {10.0, 98.5},
                     {8.5, 100.0},
                     {0.0, 100.0}});
}

TopoDS_Shape shaftWithFlat(double diameter, double length, double depth, double flatLength)
{
    const double r = diameter / 2.0;
    const TopoDS_Shape cutter
        = BRepPrimAPI_MakeBox(gp_Pnt(r - depth, -r - 1.0, 30.0), gp_Pnt(r + 1.0, r + 1.0, 30.0 + flatLength))
              .Shape();
    return BRepAlgoAPI_Cut(plainShaft(diameter, length), cutter).Shape();
}

TopoDS_Shape bushWithGrooves()
{
    return revolved({{15.0, 0.0},
                     {25.0, 0.0},
                     {25.0, 10.0},
                     {22.0, 10.0},
                     {22.0, 13.0},
                     {25.0, 13.0},
                     {25.0, 27.0},
                     {22.0, 27.0},
                     {22.0, 30.0},
                     {25.0, 30.0},
                     {25.0, 40.0},
                     {15.0, 40.0}});
}

TopoDS_Shape plateWithHoles()
{
    TopoDS_Shape plate = BRepPrimAPI_MakeBox(gp_Pnt(-50.0, -30.0, 0.0), gp_Pnt(50.0, 30.0, 10.0)).Shape();
    plate = BRepAlgoAPI_Cut(plate, hole(0.0, 0.0, 20.0, 10.0)).Shape();
    for (const double x : {-40.0, 40.0})
        for (const double y : {-20.0, 20.0})
            plate = BRepAlgoAPI_Cut(plate, hole(x, y, 8.0, 10.0)).Shape();
    return plate;
}

TopoDS_Shape polygonPrism(int edges, double diameter, double length)
{
    BRepBuilderAPI_MakePolygon polygon;
    for (int i = 0; i < edges; ++i) {
        const double a = 2.0 * M_PI * i / edges;
        polygon.Add(gp_Pnt(diameter / 2.0 * std::cos(a), diameter / 2.0 * std::sin(a), 0.0));
    }
    polygon.Close();
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(polygon.Wire(), true);
    return BRepPrimAPI_MakePrism(face, gp_Vec(0.0, 0.0, length)).Shape();
}

TopoDS_Shape twoBodies()
{
    gp_Trsf aside;
    aside.SetTranslation(gp_Vec(200.0, 0.0, 0.0));
    BRep_Builder builder;
    TopoDS_Compound both;
    builder.MakeCompound(both);
    builder.Add(both, steppedShaft());
    builder.Add(both, BRepBuilderAPI_Transform(plateWithHoles(), aside, true).Shape());
    return both;
}

bool writeStep(const TopoDS_Shape& shape, const std::string& path)
{
    STEPControl_Writer writer;
    Interface_Static::SetCVal("write.step.unit", "MM");
    if (writer.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone)
        return false;
    return writer.Write(path.c_str()) == IFSelect_RetDone;
}

}  // namespace dorvilex::tools
