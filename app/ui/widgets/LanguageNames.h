#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>

#include <utility>
#include <vector>

namespace dorvilex::ui {

// The ten interface languages with their names in their own language, in the
// order of the language picker.
const std::vector<std::pair<QString, QString>>& languageOptions();

// The native name of a language code ("pt" → "Português (BR)"); codes are
// compared exactly, so "PT" or "pt_BR" come back unchanged.
QString languageDisplayName(const QString& code);

}  // namespace dorvilex::ui
