#pragma once

#include <QString>

#include <array>
#include <map>
#include <optional>

namespace dorvilex::viewer {

// The schemes of the work pages' actions. The web engine learns them before
// the application object exists, which is before any machine is loaded, so
// they are listed here; each machine's viewer profile names its own.
inline constexpr std::array<const char*, 3> kPageActionSchemes{"lathe-action", "milling-action",
                                                               "printer-action"};

using ActionParameters = std::map<QString, QString>;

struct ParsedAction {
    QString name;
    ActionParameters parameters;
    QString firstPathSegment;  // percent-decoded once by the URL parser
};

// An action URL read by the standard URL rules: the host is
// the name (the path without its slashes when there is no host), the query its
// parameters. Nothing for another scheme or a text that does not parse.
std::optional<ParsedAction> parseActionUrl(const QString& url, const QString& scheme);

}  // namespace dorvilex::viewer
