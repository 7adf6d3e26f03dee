#pragma once

#include <QByteArray>

#include <optional>

namespace dorvilex::tools {

// A browser's recorder writes a live WebM: its Info has no Duration, so a
// player shows no length and cannot seek. The file with a Duration of
// `milliseconds` added to (or replaced in) its Segment Info; none when the
// bytes are not a WebM whose Info can be found.
std::optional<QByteArray> withWebmDuration(const QByteArray& webm, double milliseconds);

}  // namespace dorvilex::tools
