#include "app/manuals/tutorials/TutorialProgressStore.h"

#include "app/core/base/PreferencesStore.h"

namespace dorvilex::manuals {

namespace {
QString progressKey(const QString& id) { return QStringLiteral("tut_prog_") + id; }
QString scrollKey(const QString& category) { return QStringLiteral("tut_scroll_") + category; }
}  // namespace

std::optional<TutorialProgress> readTutorialProgress(const core::PreferencesStore& prefs,
                                                     const QString& youtubeId)
{
    const std::optional<QString> stored = prefs.getString(progressKey(youtubeId));
    if (!stored)
        return std::nullopt;
    const std::string utf8 = stored->toStdString();
    const Json json = Json::parse(utf8, nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return TutorialProgress::fromJson(json);
}

void saveTutorialProgress(core::PreferencesStore& prefs, const QString& youtubeId,
                          std::int64_t watchedSeconds, std::int64_t totalSeconds)
{
    if (totalSeconds <= 0)
        return;
    const TutorialProgress p{watchedSeconds, totalSeconds};
    prefs.setString(progressKey(youtubeId), QString::fromStdString(p.toJson().dump()));
}

double readTutorialScroll(const core::PreferencesStore& prefs, const QString& category)
{
    return prefs.getDouble(scrollKey(category)).value_or(0.0);
}

void saveTutorialScroll(core::PreferencesStore& prefs, const QString& category, double offset)
{
    prefs.setDouble(scrollKey(category), offset);
}

}  // namespace dorvilex::manuals
