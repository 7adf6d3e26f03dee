#pragma once

#include <vector>

namespace dorvilex::lathe::project {

// One built-in example program: its shown name, its asset under
// "assets/gcode_examples/" and its description, the texts shown where the
// translation keys lathe.ex_<file stem>_name and _desc have none.
struct ExampleProgram {
    const char* name;
    const char* file;
    const char* description;
};
const std::vector<ExampleProgram>& latheExamplePrograms();

// The lathe demo program of a brand, seeded into the brand's program folder.
struct BrandDemoProgram {
    const char* brand;  // the folder under "cnc_programs"
    const char* file;
};
const std::vector<BrandDemoProgram>& brandDemoPrograms();

}  // namespace dorvilex::lathe::project
