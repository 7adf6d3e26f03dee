#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>

#include <optional>

namespace dorvilex::lathe {
class LatheState;
}
namespace dorvilex::lathe::project {
class LatheProjectManager;
}
namespace dorvilex::projects {
struct CloudProject;
}

namespace dorvilex::lathe::panel {

// What the lathe's cloud tab uploads: for "project" the whole set-up as a
// project file named after the set-up (else "Progetto"); for a program both
// channels in the one two-channel form the cloud's readers split again,
// none when both channels are blank.
std::optional<QString> latheCloudContent(const QString& kind, LatheState& state,
                                         const project::LatheProjectManager& store);

// Applies a downloaded item to the lathe: a project is read and applied
// whole; a program fills both channels as it was uploaded, a one-channel
// program clearing channel 2. Items of another machine are refused, as is a
// project that cannot be read (logged). False when nothing was applied.
bool applyLatheCloudItem(const projects::CloudProject& item, const QString& text, LatheState& state,
                         const project::LatheProjectManager& store);

// An example program on the lathe: with its built-in set-up when it has one
// (its bar and tools), else its channels alone; channel 2 is cleared when
// the example has none.
void applyLatheExample(const QString& text, const QString& assetPath, LatheState& state);

}  // namespace dorvilex::lathe::panel
