#pragma once

#include "app/manuals/tutorials/Tutorial.h"

#include <QString>

#include <optional>

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::manuals {

// Per video (by its YouTube id, so two entries of one video share it) and per
// list (by its category key), in the preferences of the whole profile.
std::optional<TutorialProgress> readTutorialProgress(const core::PreferencesStore& prefs,
                                                     const QString& youtubeId);
// Nothing for a total of 0 or less.
void saveTutorialProgress(core::PreferencesStore& prefs, const QString& youtubeId,
                          std::int64_t watchedSeconds, std::int64_t totalSeconds);
double readTutorialScroll(const core::PreferencesStore& prefs, const QString& category);
void saveTutorialScroll(core::PreferencesStore& prefs, const QString& category, double offset);

}  // namespace dorvilex::manuals
