#pragma once

#include "app/codes/database/Records.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace dorvilex::core {
class LocalizationProvider;
}

namespace dorvilex::reference {

// A code's texts in a language, with their fallbacks, and the title and name
// line that every code list, card and detail view shows.

// Key lookup of the namespaces (LocalizationProvider::resolveTranslation).
using Resolve = std::function<QString(const QString& key)>;
Resolve resolverOf(const core::LocalizationProvider& provider);
// The key's text when the translations hold one: the lookup answers a missing
// key with the key itself, and a missing "cnc." code name with the name
// ("G01" for "cnc.g01", "t1" for "cnc.t1"); both give an empty text.
QString ownTranslation(const Resolve& resolve, const QString& key);
// Language code of the provider's current locale.
std::string languageOf(const core::LocalizationProvider& provider);

// The ten languages in column order, and the index of a language argument's
// column: its part before the first "_", compared exactly; anything else is
// English (index 1).
constexpr int kLanguageCount = 10;
const char* const* languageCodes();  // "it", "en", "es", "de", "fr", "ru", "zh", "hi", "ar", "pt"
int languageIndex(const std::string& language);

// Italian and English as stored (even when absent); the other eight languages
// their own column, else English.
codes::Code::Text descriptionFor(const codes::Code& code, const std::string& language);
codes::Code::Text usageFor(const codes::Code& code, const std::string& language);
codes::Code::Text exampleFor(const codes::Code& code, const std::string& language);
codes::Code::Text notesFor(const codes::Code& code, const std::string& language);
// No English fallback here: the default when the language's column is absent.
std::string titleOverrideFor(const codes::Code& code, const std::string& language,
                             const std::string& fallback);

// Lower case, only a-z and 0-9 kept ("G01.1" -> "g011").
std::string normalizedKey(const codes::Code& code);
// None when the key has no text of its own (ownTranslation).
std::optional<std::string> translatedTitle(const codes::Code& code, const Resolve& resolve);
std::optional<std::string> translatedDescription(const codes::Code& code, const Resolve& resolve);

std::string localizedName(const codes::Code& code, const std::string& language, const Resolve& resolve);
std::string localizedTitle(const codes::Code& code, const std::string& language, const Resolve& resolve);
bool hasDetails(const codes::Code& code, const std::string& language);
bool hasDocumentation(const codes::Code& code, const std::string& language, const Resolve& resolve);

// The card's title: the part after " - " of a title "G00 - Rapid" (the second
// piece of the split), else the title whole.
std::string cardTitle(const std::string& title);

}  // namespace dorvilex::reference
