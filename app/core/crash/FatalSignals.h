#pragma once

#include <QString>

#include <optional>

namespace dorvilex::core {

// Keeps a trace of a run that a fatal signal ends (a fault in a graphics
// driver, an abort): the handler writes the signal and the stack to `file`
// with async-signal-safe calls only, says so on the standard error, then lets
// the signal end the process as it would have. The next start reports it.
void installFatalSignalRecorder(const QString& file);

// The record a previous run left in `file`, removed once read; none when
// that run ended normally.
std::optional<QString> takeRecordedCrash(const QString& file);

}  // namespace dorvilex::core
