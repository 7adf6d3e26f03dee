#pragma once

#include "app/codes/database/Records.h"
#include "app/reference/codes/CodeTexts.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

namespace dorvilex::reference {

// What the detail dialog of one code shows in a display language: worked out
// here, drawn by the dialog, so the rules are tested without a window.
struct CodeDetail {
    struct Section {
        enum class Kind { description, usage, example, notes };
        Kind kind;
        QString labelKey;  // "common.description", "cnc.usage", "cnc.example", "cnc.notes"
        std::string text;
    };

    std::string headerLine;  // the code, or the head of a "head - rest" title
    std::vector<Section> sections;
    bool genericExample = false;  // no text of its own and no translation
    // The language line: the body's text is an English fallback, and the
    // native name of the language the body is shown in.
    bool fallback = false;
    QString languageName;
    bool showCopy = false;
    std::string copyText;
};

// "usage", "example", "notes" of the display language that are non-empty,
// else the translations of "cnc." + key + "Usage"/"Example"/"Notes".
std::map<std::string, std::string> localizedField(const codes::Code& code, const std::string& language,
                                                  const Resolve& resolve);
// The usage, example or notes of a language is non-empty.
bool hasContentFor(const codes::Code& code, const std::string& language);
// hasContentFor the language, or "cnc." + key translates to a non-empty text of its own.
bool hasStandardTranslations(const codes::Code& code, const std::string& language, const Resolve& resolve);
// The native name of the ten languages ("Italiano", …, "العربية", "Português").
QString nativeLanguageName(const std::string& language);

CodeDetail codeDetail(const codes::Code& code, const std::string& language, const Resolve& resolve);

}  // namespace dorvilex::reference
