#pragma once

#include "app/core/base/UiOnly.h"

#include <functional>

#include "app/lathe/panel/files/ExamplePrograms.h"
#include "app/lathe/panel/files_screens/PanelTiles.h"

namespace dorvilex::lathe::panel {

// Export of channel 1, channel 2 or both as ".nc" files. Each tile closes
// the dialog first, then runs its action.
class ExportDialog : public TileDialog {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> channel1;
        std::function<void()> channel2;
        std::function<void()> both;
    };
    ExportDialog(const ui::AppPalette& palette, Actions actions);
};

// The five ways into the panel: saved project, file, example, work cycle,
// cloud; and the example parts when the application offers them.
class ImportMenu : public TileDialog {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> savedProject;
        std::function<void()> programFile;
        std::function<void()> examples;
        std::function<void()> workCycles;
        std::function<void()> cloud;
        std::function<void()> exampleParts;  // unset: no tile
    };
    ImportMenu(const ui::AppPalette& palette, Actions actions);
};

// The eleven built-in examples; a card closes the dialog and loads its file.
class ExampleProgramsDialog : public TileDialog {
    Q_OBJECT
public:
    ExampleProgramsDialog(const ui::AppPalette& palette, std::function<void(const QString& file)> load);
};

// The three cycle generators; a card closes the dialog and starts its generator.
class WorkCyclesDialog : public TileDialog {
    Q_OBJECT
public:
    WorkCyclesDialog(const ui::AppPalette& palette, std::function<void(CncCiclo)> start);
};

// The lookup of the running translation service (the key itself without one).
TranslationLookup currentTranslations();

}  // namespace dorvilex::lathe::panel
