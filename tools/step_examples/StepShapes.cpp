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
#include <BRepTools.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>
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

TopoDS_Shape bearingSeatShaft()
{
    return revolved({{0.0, 0.0},
                     {9.0, 0.0},
                     {10.0, 1.0},
                     {10.0, 30.0},
                     {12.5, 30.0},
                     {12.5, 75.0},
                     {14.0, 75.0},
                     {15.0, 76.0},
                     {15.0, 119.0},
                     {14.0, 120.0},
                     {0.0, 120.0}});
}

TopoDS_Shape shaftWithFlat(double diameter, double length, double depth, double flatLength)
{
    const double r = diameter / 2.0;
    const TopoDS_Shape cutter
        = BRepPrimAPI_MakeBox(gp_Pnt(r - depth, -r - 1.0, 30.0), gp_Pnt(r + 1.0, r + 1.0, 30.0 + flatLength))
              .Shape();
    return BRepAlgoAPI_Cut(plainShaft(diameter, length), cutter).Shape();
}

TopoDS_Shape circlipBush()
{
    return revolved({{20.0, 0.0},
                     {20.0, 8.0},
                     {19.0, 8.0},
                     {19.0, 9.3},
                     {20.0, 9.3},
                     {20.0, 40.7},
                     {19.0, 40.7},
                     {19.0, 42.0},
                     {20.0, 42.0},
                     {20.0, 50.0},
                     {11.0, 50.0},
                     {11.0, 0.0}});
}

TopoDS_Shape hexagonPin()
{
    const double acrossCorners = 24.0 / std::cos(M_PI / 6.0);
    const TopoDS_Shape shank = revolved({{0.0, 12.0}, {8.0, 12.0}, {8.0, 61.0}, {7.0, 62.0}, {0.0, 62.0}});
    return BRepAlgoAPI_Fuse(polygonPrism(6, acrossCorners, 12.0), shank).Shape();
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

TopoDS_Shape withHolesWoundWrong(const TopoDS_Shape& solid)
{
    BRepTools_ReShape reshape;
    BRep_Builder builder;
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(solid, TopAbs_FACE, faces);
    for (int i = 1; i <= faces.Extent(); ++i) {
        const TopoDS_Face face = TopoDS::Face(faces(i).Oriented(TopAbs_FORWARD));
        const TopoDS_Wire outer = BRepTools::OuterWire(face);
        TopoDS_Face wrong = TopoDS::Face(face.EmptyCopied());
        bool holes = false;
        for (TopoDS_Iterator it(face); it.More(); it.Next()) {
            const bool hole = !it.Value().IsSame(outer);
            builder.Add(wrong, hole ? it.Value().Reversed() : it.Value());
            holes = holes || hole;
        }
        if (holes)
            reshape.Replace(face, wrong);
    }
    return reshape.Apply(solid);
}

TopoDS_Shape perforatedPlate(int columns, int rows)
{
    const double pitch = 5.0;
    const TopoDS_Shape plate
        = BRepPrimAPI_MakeBox(gp_Pnt(0.0, 0.0, 0.0), gp_Pnt((columns + 1) * pitch, (rows + 1) * pitch, 10.0))
              .Shape();
    TopTools_ListOfShape holes;
    for (int i = 1; i <= columns; ++i)
        for (int j = 1; j <= rows; ++j)
            holes.Append(hole(i * pitch, j * pitch, 3.0, 10.0));
    // All holes in one cut: one boolean operation, not one per hole.
    BRepAlgoAPI_Cut cut;
    TopTools_ListOfShape arguments;
    arguments.Append(plate);
    cut.SetArguments(arguments);
    cut.SetTools(holes);
    cut.Build();
    return cut.Shape();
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
    builder.Add(both, bearingSeatShaft());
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
