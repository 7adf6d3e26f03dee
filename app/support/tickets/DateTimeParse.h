#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace dorvilex::support {

// An ISO-8601 time stamp, or nothing when the text has another form (never a
// throw). With a zone the result is in UTC, without one in local time; fields
// past their range carry over ("2024-13-01" is January 2025), as calendar
// arithmetic does; only six fraction digits count.
std::optional<QDateTime> tryParseDateTime(const QString& text);

}  // namespace dorvilex::support
