// step-examples: writes the STEP examples of the lathe's gallery.
//
//   step-examples DIR
//
// Run once and committed (assets/examples/step); the analysis tests build
// the same solids in memory.

#include "tools/step_examples/StepShapes.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: step-examples DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    using namespace dorvilex::tools;
    const bool ok = writeStep(steppedShaft(), dir + "/albero_a_gradini.step")
                    && writeStep(shaftWithFlat(30.0, 100.0, 3.0, 40.0), dir + "/albero_con_piano.step")
                    && writeStep(bushWithGrooves(), dir + "/boccola_con_gole.step");
    if (!ok) {
        std::fprintf(stderr, "step-examples: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
