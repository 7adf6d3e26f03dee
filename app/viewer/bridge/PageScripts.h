#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace dorvilex::viewer {

// The page calls of the application, each testing its function first.
QString setViewerPausedScript(bool paused);
QString setViewerPausedScript(bool paused, bool hidden);
// From and to with three decimals, the duration in whole milliseconds.
QString slideMachineScript(double from, double to, int milliseconds);

// The query of a showcase page: "?paused=1&light=1", either item, or nothing.
QString showcaseQuery(bool paused, bool hardwareWarns);

// "ASSENTE" and any version whose first number (at the start or after a
// blank, followed by a dot) is 79 or less.
bool isWebViewRuntimeUnusable(const QString& version);

// A 150 s timer that fired after more than 300 s means the machine slept.
bool shouldRestartGlbWatch(int restartsSoFar, std::int64_t elapsedMs);

// The texts a page gets at load: "window.setI18n && window.setI18n({...})",
// keys and texts JSON-encoded in table order.
using Translate = std::function<QString(const QString& key)>;
using TextTable = std::vector<std::pair<QString, QString>>;
QString setI18nScript(const TextTable& table);

}  // namespace dorvilex::viewer
