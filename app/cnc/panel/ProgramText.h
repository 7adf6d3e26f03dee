#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace dorvilex::cnc {

// The first "O" (either case) followed by four or more digits anywhere in the
// text, as "O" + the digits: "o00012" gives "O00012", "(PROG NO4567)" "O4567".
std::optional<QString> programNumberOf(const QString& programText);

// The base name of exported files: the program number, else "Programma_" +
// milliseconds since 1970.
QString exportBaseName(const QString& programText, std::int64_t nowMs);
// Base name + "_CH1.nc" / "_CH2.nc".
QString exportFileName(const QString& baseName, int channel);

// The extensions the import dialog offers.
const QStringList& importExtensions();

// The text of a cloud upload: channel 1, then, when channel 2 is not empty,
// "\n\n; === CANALE 2 ===\n" and channel 2.
QString cloudUploadText(const QString& channel1, const QString& channel2);

// 512B, 1.5KB, 2.0MB: one decimal from 1024 bytes on, no blank before the unit.
QString formatFileSize(std::int64_t bytes);
// 5/3/2025 09:07: day and month without leading zeros, hour and minute with two digits.
QString formatCloudDate(const QDateTime& when);
// 5/3/2025 9:07: only the minute with two digits.
QString formatProjectDate(const QDateTime& when);

}  // namespace dorvilex::cnc
