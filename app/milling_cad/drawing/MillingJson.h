#pragma once

#include "app/core/base/RecordJson.h"

#include <QDateTime>

#include <optional>
#include <stdexcept>
#include <string>

// Readers of the milling drawing's JSON: a required key missing or of the
// wrong kind fails the record being read; null counts as absent.
namespace dorvilex::milling_cad::json {

using namespace core::record_json;

// Local ISO-8601 with milliseconds and no zone; UTC times end in "Z".
inline std::string isoDateTime(const QDateTime& time)
{
    if (time.timeSpec() == Qt::UTC)
        return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'")).toStdString();
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
}

inline std::optional<QDateTime> parseIsoDateTime(const std::string& text)
{
    const QDateTime parsed = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

}  // namespace dorvilex::milling_cad::json
