#include "app/manuals/tutorials/TutorialCaptions.h"

#include <nlohmann/json.hpp>

namespace dorvilex::manuals {

std::optional<std::map<QString, std::vector<CaptionCue>>> parseCaptionKeys(const QByteArray& json)
{
    const nlohmann::json root
        = nlohmann::json::parse(json.constData(), json.constData() + json.size(), nullptr, false);
    if (!root.is_object())
        return std::nullopt;
    std::map<QString, std::vector<CaptionCue>> out;
    for (const auto& [video, list] : root.items()) {
        if (!list.is_array())
            continue;
        std::vector<CaptionCue>& cues = out[QString::fromStdString(video)];
        for (const nlohmann::json& cue : list) {
            if (!cue.is_object() || !cue.value("start", nlohmann::json()).is_number()
                || !cue.value("end", nlohmann::json()).is_number()
                || !cue.value("key", nlohmann::json()).is_string())
                continue;
            CaptionCue c{cue["start"].get<double>(), cue["end"].get<double>(),
                         QString::fromStdString(cue["key"].get<std::string>())};
            if (c.start >= 0 && c.end > c.start && !c.text.isEmpty())
                cues.push_back(std::move(c));
        }
    }
    return out;
}

CaptionTrack captionTrack(const std::vector<CaptionCue>& keys, const QString& language, bool rightToLeft,
                          const std::function<QString(const QString&)>& translate)
{
    CaptionTrack track{language, rightToLeft, {}};
    track.cues.reserve(keys.size());
    for (const CaptionCue& key : keys) {
        QString text = translate(key.text);
        if (rightToLeft)
            text.prepend(QChar(0x200F));
        track.cues.push_back({key.start, key.end, std::move(text)});
    }
    return track;
}

}  // namespace dorvilex::manuals
