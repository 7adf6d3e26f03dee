#include "app/ui/widgets/LanguageNames.h"

namespace dorvilex::ui {

const std::vector<std::pair<QString, QString>>& languageOptions()
{
    static const std::vector<std::pair<QString, QString>> options = {
        {"it", QStringLiteral("Italiano")}, {"en", QStringLiteral("English")},
        {"fr", QStringLiteral("Français")}, {"de", QStringLiteral("Deutsch")},
        {"es", QStringLiteral("Español")},  {"pt", QStringLiteral("Português (BR)")},
        {"ru", QStringLiteral("Русский")},  {"zh", QStringLiteral("中文")},
        {"hi", QStringLiteral("हिन्दी")},    {"ar", QStringLiteral("العربية")},
    };
    return options;
}

QString languageDisplayName(const QString& code)
{
    for (const auto& [c, name] : languageOptions())
        if (c == code)
            return name;
    return code;
}

}  // namespace dorvilex::ui
