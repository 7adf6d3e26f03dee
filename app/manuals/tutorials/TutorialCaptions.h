#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace dorvilex::manuals {

// One caption of a tutorial video: the seconds it is on screen and its text
// (a translation key in the captions file, the text itself in a track).
struct CaptionCue {
    double start = 0;
    double end = 0;
    QString text;
};

// The captions of one video in one language, as the player shows them.
struct CaptionTrack {
    QString language;
    bool rightToLeft = false;
    std::vector<CaptionCue> cues;
};

// The captions file of the tutorials (assets/tutorials/captions.json): for
// each video's name, its cues with their translation keys. A cue without a
// key or with no time on screen is left out; none when the text is not such
// a file at all.
std::optional<std::map<QString, std::vector<CaptionCue>>> parseCaptionKeys(const QByteArray& json);

// A video's cues with each key turned into its text by `translate`. A
// right-to-left track's lines open with a right-to-left mark, so that a line
// that begins with a key's name or a code still reads from the right.
CaptionTrack captionTrack(const std::vector<CaptionCue>& keys, const QString& language, bool rightToLeft,
                          const std::function<QString(const QString&)>& translate);

}  // namespace dorvilex::manuals
