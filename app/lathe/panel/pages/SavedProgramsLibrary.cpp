#include "app/lathe/panel/pages/SavedProgramsLibrary.h"

#include "app/lathe/project/LatheProjectManager.h"

namespace dorvilex::lathe::pages {

cnc::SavedProgramsSource savedProgramsFrom(project::LatheProjectManager& library)
{
    project::LatheProjectManager* lib = &library;
    cnc::SavedProgramsSource source;
    source.list = [lib](int channel, std::function<void(std::vector<cnc::SavedProgramEntry>)> done) {
        lib->seedExamplePrograms();
        std::vector<cnc::SavedProgramEntry> entries;
        for (const projects::StoredProgramInfo& p : lib->listProgramsForChannel(channel))
            entries.push_back({p.name.toStdString(), p.created});
        done(std::move(entries));
    };
    source.load
        = [lib](const std::string& name, std::function<void(std::optional<cnc::SavedProgramTexts>)> done) {
              const std::optional<projects::ProgramChannels> p
                  = lib->loadProgramChannels(QString::fromStdString(name));
              if (!p)
                  return done(std::nullopt);
              done(cnc::SavedProgramTexts{p->code(1), p->code(2)});
          };
    return source;
}

}  // namespace dorvilex::lathe::pages
