#pragma once

#include "app/lathe/project/LatheExamplePrograms.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace dorvilex::lathe::panel {

// The built-in example programs of "assets/gcode_examples/", in the order
// the dialog lists them; the program library seeds the same list.
using ExampleProgram = project::ExampleProgram;
const std::vector<ExampleProgram>& examplePrograms();

// The translation keys of an example's title and description: the lathe
// namespace's ex_<file name without .nc>_name and _desc.
struct ExampleKeys {
    const char* file;
    const char* titleKey;
    const char* descriptionKey;
};
// None for a file that is not one of the examples.
const ExampleKeys* exampleKeys(const ExampleProgram& entry);

// Looks a key up: its text, or the key itself (or an empty text) when none.
using TranslationLookup = std::function<QString(const QString& key)>;

// The translation of the entry's key, or its Italian text when the key has
// no translation.
QString exampleTitle(const ExampleProgram& entry, const TranslationLookup& lookup);
QString exampleDescription(const ExampleProgram& entry, const TranslationLookup& lookup);

// The analytics value of each cycle generator.
enum class CncCiclo { tornitura, foratura, filettatura };
const char* valueName(CncCiclo ciclo);

// The three generators of the work cycles dialog, in its order.
struct WorkCycleEntry {
    CncCiclo ciclo;
    const char* nameKey;
    const char* descriptionKey;
    const char* icon;  // Material icon name
    unsigned color;  // ARGB of the icon
};
const std::array<WorkCycleEntry, 3>& workCycleEntries();

}  // namespace dorvilex::lathe::panel
