#pragma once

#include <QString>

#include <array>
#include <functional>

namespace dorvilex::lathe::panel {

// One built-in example program of "assets/gcode_examples/".
struct ExampleProgram {
    const char* name;  // Italian title, shown without a translation
    const char* file;
    const char* description;  // Italian description, likewise
    // "lathe.ex_" + the file name without ".nc" + "_name" / "_desc".
    const char* titleKey;
    const char* descriptionKey;
};

// The eleven examples in the order the dialog lists them.
const std::array<ExampleProgram, 11>& examplePrograms();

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
