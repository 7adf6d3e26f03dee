#pragma once

#include <TopoDS_Shape.hxx>

#include <string>

namespace dorvilex::tools {

// Solids of the STEP examples and of the analysis tests, built with
// OpenCASCADE as a CAD program would: revolved profiles, cuts and prisms.
// Millimetres; the turned parts turn about the Z axis.

// A plain cylinder, the simplest turned part.
TopoDS_Shape plainShaft(double diameter, double length);
// A stepped shaft: Ø40 × 30, Ø30 × 45 and Ø20 × 25 with a 1.5 × 45° chamfer
// at the small end (a cone face).
TopoDS_Shape steppedShaft();
// A plain cylinder with a flat milled on one side, `depth` deep, from z = 30
// over `flatLength`.
TopoDS_Shape shaftWithFlat(double diameter, double length, double depth, double flatLength);
// A bush Ø50 × 40 with a Ø30 bore and two external grooves Ø44 × 3.
TopoDS_Shape bushWithGrooves();
// A 100 × 60 × 10 plate with a Ø20 hole in its centre and four Ø8 holes at
// (±40, ±20).
TopoDS_Shape plateWithHoles();
// A prism whose end faces are regular polygons of `edges` sides: few faces
// to count, a lot of work for a reader.
TopoDS_Shape polygonPrism(int edges, double diameter, double length);
// Two separate solids in one compound (a shaft and a plate).
TopoDS_Shape twoBodies();

// Writes `shape` as an AP214 STEP file in millimetres; false on failure.
bool writeStep(const TopoDS_Shape& shape, const std::string& path);

}  // namespace dorvilex::tools
