// step-examples: writes the STEP examples of the lathe's gallery.
//
//   step-examples DIR
//   step-examples --solid NAME FILE
//
// Run once and committed (assets/examples/step); the analysis tests build
// the same solids in memory. --solid writes one of the test solids (plain,
// flat, plate, two, prism5000, and the perforated plates plate806 and
// plate3206 of the benchmark), for timing the analysis by hand.

#include "tools/step_examples/StepShapes.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    using namespace dorvilex::tools;
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    if (argc == 4 && std::string(argv[1]) == "--solid") {
        const std::string name = argv[2];
        TopoDS_Shape shape;
        if (name == "plain")
            shape = plainShaft(30.0, 100.0);
        else if (name == "flat")
            shape = shaftWithFlat(30.0, 100.0, 3.0, 40.0);
        else if (name == "plate")
            shape = plateWithHoles();
        else if (name == "two")
            shape = twoBodies();
        else if (name == "prism5000")
            shape = polygonPrism(5'000, 60.0, 20.0);
        else if (name == "plate806")
            shape = perforatedPlate(40, 20);
        else if (name == "plate3206")
            shape = perforatedPlate(80, 40);
        if (shape.IsNull() || !writeStep(shape, argv[3])) {
            std::fprintf(stderr, "step-examples: no solid %s written\n", name.c_str());
            return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: step-examples DIR | --solid NAME FILE\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = writeStep(bearingSeatShaft(), dir + "/albero_sede_cuscinetto.step")
                    && writeStep(circlipBush(), dir + "/boccola_gole_seeger.step")
                    && writeStep(hexagonPin(), dir + "/perno_fori_radiali_esagono.step");
    if (!ok) {
        std::fprintf(stderr, "step-examples: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
