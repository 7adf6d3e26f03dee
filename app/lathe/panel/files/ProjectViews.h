#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "app/lathe/machine/LatheTypes.h"
#include "app/lathe/project/LatheProjectManager.h"

namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::lathe::panel {

// One saved full project as its card shows it: the summary the store lists
// (loads and deletes go by its file, so a file whose name differs from the
// one it holds is still the one the card shows).
using SavedProjectView = project::StoredProjectInfo;

// "Ø50.0 x 120.0 • Acciaio • 6 utensili • Bimandrino": the pieces whose
// condition holds, joined with " • ", the material and the twin spindle in
// the user's language. toolsText gives the translated count.
QString projectInfoLine(const SavedProjectView& project, const std::function<QString(int)>& toolsText);

// One cloud project of the import list.
struct CloudProjectView {
    std::int64_t id = 0;
    QString name;
    QDateTime updatedAt;  // as the server wrote it, no conversion to local time
    std::int64_t gcodeSize = 0;
};

struct CloudProjectListView {
    std::vector<CloudProjectView> projects;  // in the server's order
    int used = 0;
    int limit = 0;
};

// What the save dialogs list of the live machine: the tools of turret 1, the
// stock (diameter twice the stored radius) with one decimal, the machine type.
struct SaveSummary {
    int toolCount = 0;
    QString diameter;
    QString length;
    QString machineType;
};
SaveSummary saveSummary(const LatheState& state);

}  // namespace dorvilex::lathe::panel
