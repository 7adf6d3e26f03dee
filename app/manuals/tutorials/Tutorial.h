#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace dorvilex::manuals {

using Json = nlohmann::ordered_json;

// One entry of the backend's tutorial list; read once, never changed.
struct Tutorial {
    std::int64_t id = 0;
    QString title;
    std::optional<QString> description;
    QString youtubeId;  // also the key of the local progress
    QString thumbnailUrl;
    std::int64_t viewsCount = 0;
    std::int64_t likesCount = 0;
    std::int64_t commentsCount = 0;
    std::optional<QString> userReaction;  // "like", "dislike" or none
    // A file or stream the player can play without the video host; empty when
    // the entry has none (the real host plays it by `youtubeId`).
    QString videoUrl;

    // None when a key has the wrong type or a required one is missing.
    static std::optional<Tutorial> fromJson(const Json& json);
};

struct TutorialComment {
    QString displayName;
    QString body;
    QDateTime createdAt;  // as written: a trailing "Z" makes it UTC, nothing is converted

    static std::optional<TutorialComment> fromJson(const Json& json);
};

// How far one video was watched, in whole seconds.
struct TutorialProgress {
    std::int64_t w = 0;  // position when last saved (not the furthest point)
    std::int64_t t = 0;  // duration

    double fraction() const;
    bool completed() const { return t > 0 && static_cast<double>(w) / static_cast<double>(t) >= 0.9; }
    bool started() const { return w > 5; }

    Json toJson() const { return Json{{"w", w}, {"t", t}}; }
    static std::optional<TutorialProgress> fromJson(const Json& json);
    friend bool operator==(const TutorialProgress&, const TutorialProgress&) = default;
};

// A view counter: "999", "1.2K", "2.5M" (always a point, whatever the language).
QString formatCompactCount(std::int64_t n);

// The words of a comment's age; the caller's translations of
// "{n}m", "{n}h" and "{n}d" ago.
struct AgeWords {
    QString minutes;
    QString hours;
    QString days;
};
// Minutes under an hour, hours under a day, days under a week, else the date
// as day/month/year without leading zeros. A time in the future gives
// negative minutes.
QString relativeTimeLabel(const QDateTime& createdAt, const QDateTime& now, const AgeWords& words);

}  // namespace dorvilex::manuals
