/*
 * Adapts the project manager to the two callbacks of a saved-programs source, listing and loading.
 * Both call done before they return, so a caller must be ready for the answer at once.
 */
#include "app/lathe/panel_pages/SavedProgramsLibrary.h"

#include "app/lathe/project/LatheProjectManager.h"

namespace dorvilex::lathe::pages {

SavedProgramsSource savedProgramsFrom(project::LatheProjectManager& library)
{
    project::LatheProjectManager* lib = &library;
    SavedProgramsSource source;
    source.list = [lib](int channel, std::function<void(std::vector<SavedProgramEntry>)> done) {
        // Seeding comes before the query so that this same listing can include the examples.
        lib->seedExamplePrograms();
        std::vector<SavedProgramEntry> entries;
        for (const projects::StoredProgramInfo& p : lib->listProgramsForChannel(channel))
            entries.push_back({p.name.toStdString(), p.created});
        done(std::move(entries));
    };
    source.load = [lib](const std::string& name, std::function<void(std::optional<SavedProgramTexts>)> done) {
        const std::optional<projects::ProgramChannels> p
            = lib->loadProgramChannels(QString::fromStdString(name));
        // A failed load is reported as an empty optional, so done still runs.
        if (!p)
            return done(std::nullopt);
        done(SavedProgramTexts{p->channel1, p->channel2});
    };
    return source;
}

}  // namespace dorvilex::lathe::pages
