#include "app/manuals/tutorials/Tutorial.h"

#include "app/core/base/NumberText.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::manuals {

namespace {

std::optional<QString> text(const Json& json, const char* key)
{
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// A whole number from a number of any size: the fraction dropped, held within
// ±2^53 (the largest whole numbers a real keeps exactly) rather than converted
// past the integer's range.
std::int64_t boundedWhole(const Json& v)
{
    constexpr std::int64_t kLimit = 1LL << 53;
    if (v.is_number_unsigned())
        return static_cast<std::int64_t>(std::min<std::uint64_t>(v.get<std::uint64_t>(), kLimit));
    if (v.is_number_integer())
        return std::clamp<std::int64_t>(v.get<std::int64_t>(), -kLimit, kLimit);
    const double limit = static_cast<double>(kLimit);
    return static_cast<std::int64_t>(std::clamp(std::trunc(v.get<double>()), -limit, limit));
}

// A number or null (0); the fraction is dropped. False for any other type.
bool count(const Json& json, const char* key, std::int64_t& out)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        out = 0;
        return true;
    }
    if (!it->is_number())
        return false;
    const double v = it->get<double>();
    if (!std::isfinite(v))
        return false;
    out = boundedWhole(*it);
    return true;
}

bool textOrNull(const Json& json, const char* key, std::optional<QString>& out)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        out.reset();
        return true;
    }
    if (!it->is_string())
        return false;
    out = QString::fromStdString(it->get<std::string>());
    return true;
}

}  // namespace

std::optional<Tutorial> Tutorial::fromJson(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    Tutorial t;
    const auto id = json.find("id");
    if (id == json.end() || !id->is_number_integer())
        return std::nullopt;
    t.id = id->get<std::int64_t>();
    auto title = text(json, "title");
    auto youtube = text(json, "youtube_id");
    auto thumbnail = text(json, "thumbnail_url");
    if (!title || !youtube || !thumbnail || !text(json, "category"))
        return std::nullopt;
    t.title = *title;
    t.youtubeId = *youtube;
    t.thumbnailUrl = *thumbnail;
    std::int64_t dislikes = 0;
    if (!textOrNull(json, "description", t.description) || !count(json, "views_count", t.viewsCount)
        || !count(json, "likes_count", t.likesCount) || !count(json, "comments_count", t.commentsCount)
        || !count(json, "dislikes_count", dislikes) || !textOrNull(json, "user_reaction", t.userReaction))
        return std::nullopt;
    std::optional<QString> video;
    if (textOrNull(json, "video_url", video) && video)
        t.videoUrl = *video;
    return t;
}

std::optional<TutorialComment> TutorialComment::fromJson(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    const auto id = json.find("id");
    if (id == json.end() || !id->is_number_integer())
        return std::nullopt;
    auto name = text(json, "display_name");
    auto body = text(json, "body");
    auto created = text(json, "created_at");
    if (!name || !body || !created)
        return std::nullopt;
    QDateTime when = QDateTime::fromString(*created, Qt::ISODateWithMs);
    if (!when.isValid())
        return std::nullopt;
    return TutorialComment{*name, *body, when};
}

double TutorialProgress::fraction() const
{
    if (t < 1)
        return 0.0;
    return std::clamp(static_cast<double>(w) / static_cast<double>(t), 0.0, 1.0);
}

std::optional<TutorialProgress> TutorialProgress::fromJson(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    const auto w = json.find("w");
    const auto t = json.find("t");
    if (w == json.end() || t == json.end() || !w->is_number() || !t->is_number())
        return std::nullopt;
    return TutorialProgress{boundedWhole(*w), boundedWhole(*t)};
}

QString formatCompactCount(std::int64_t n)
{
    if (n >= 1'000'000)
        return QString::fromStdString(core::formatFixed(static_cast<double>(n) / 1e6, 1)) + QLatin1Char('M');
    if (n >= 1000)
        return QString::fromStdString(core::formatFixed(static_cast<double>(n) / 1e3, 1)) + QLatin1Char('K');
    return QString::number(n);
}

QString relativeTimeLabel(const QDateTime& createdAt, const QDateTime& now, const AgeWords& words)
{
    const qint64 seconds = createdAt.secsTo(now);
    const qint64 minutes = seconds / 60;  // truncates toward zero, as a duration does
    auto with = [](const QString& pattern, qint64 n) {
        QString out = pattern;
        return out.replace(QLatin1String("{n}"), QString::number(n));
    };
    if (minutes < 60)
        return with(words.minutes, minutes);
    const qint64 hours = seconds / 3600;
    if (hours < 24)
        return with(words.hours, hours);
    const qint64 days = seconds / 86400;
    if (days < 7)
        return with(words.days, days);
    const QDate d = createdAt.date();
    return QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year());
}

}  // namespace dorvilex::manuals
