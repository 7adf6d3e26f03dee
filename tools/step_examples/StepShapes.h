#pragma once

#include <TopoDS_Shape.hxx>

#include <string>

namespace dorvilex::tools {

// Solids of the STEP examples and of the analysis tests, built with
// OpenCASCADE as a CAD program would: revolved profiles, cuts and prisms.
// Millimetres; the turned parts turn about the Z axis.

// A plain cylinder, the simplest turned part.
TopoDS_Shape plainShaft(double diameter, double length);
// Ø30 × 120 with a Ø25 bearing seat, a Ø20 journal and 1 mm chamfers.
TopoDS_Shape bearingSeatShaft();
// A plain cylinder with a flat milled on one side, `depth` deep, from z = 30
// over `flatLength`.
TopoDS_Shape shaftWithFlat(double diameter, double length, double depth, double flatLength);
// A bush Ø40 × 50 with a Ø22 bore and two circlip grooves 1.3 wide, 1 deep.
TopoDS_Shape circlipBush();
// A pin: a hexagon 24 across flats × 12 (milled), then Ø16 × 50 with a
// 1 mm chamfer.
TopoDS_Shape hexagonPin();
// A 100 × 60 × 10 plate with a Ø20 hole in its centre and four Ø8 holes at
// (±40, ±20).
TopoDS_Shape plateWithHoles();
// `solid` with the holes of every face wound the same way as the face's
// outer bound, as a careless exporter writes them: unhealed, each hole of a
// face counts as material instead of as a hole.
TopoDS_Shape withHolesWoundWrong(const TopoDS_Shape& solid);
// A plate 10 thick with `columns` × `rows` Ø3 holes on a 5 mm grid: 6
// faces and one per hole, for timing the analysis of large models.
TopoDS_Shape perforatedPlate(int columns, int rows);
// A prism whose end faces are regular polygons of `edges` sides: few faces
// to count, a lot of work for a reader.
TopoDS_Shape polygonPrism(int edges, double diameter, double length);
// Two separate solids in one compound (a shaft and a plate).
TopoDS_Shape twoBodies();

// Writes `shape` as an AP214 STEP file in millimetres; false on failure.
bool writeStep(const TopoDS_Shape& shape, const std::string& path);

}  // namespace dorvilex::tools
