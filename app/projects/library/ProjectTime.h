#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>

namespace dorvilex::projects {

// Local time without a zone, with milliseconds: 2025-03-14T09:26:53.589.
QString projectTimeText(const QDateTime& time);
// Accepts the written form and other ISO-8601 variants (microseconds, no
// fraction, a zone); none when the text is no date-time.
std::optional<QDateTime> parseProjectTime(const std::string& text);

}  // namespace dorvilex::projects
