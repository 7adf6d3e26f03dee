#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace dorvilex::core {

// yyyyMMddTHHmmss of a local time: the stamp of every ".corrotto-" name.
QString quarantineStamp(const QDateTime& localTime);

// Puts a damaged file aside as `stem` + ".corrotto-" + the stamp of `localNow`
// + `ending`, or with "-2", "-3", … before `ending` while that name is taken.
// `place` moves or writes the content to the name it is given and answers
// whether it did; a name taken in the meantime moves on to the next one.
// Answers the name used, or none when `place` failed or no name was free.
std::optional<QString> quarantineAs(const QString& stem, const QString& ending, const QDateTime& localNow,
                                    const std::function<bool(const QString& target)>& place);

}  // namespace dorvilex::core
