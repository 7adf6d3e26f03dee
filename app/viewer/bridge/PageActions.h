#pragma once

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace dorvilex::viewer {

// The action schemes this process's web engine learnt at start, in order:
// the registered machines' (or, in the viewer host, those the application
// gave it). The web views route these to their pages' viewers.
std::vector<QString>& engineActionSchemes();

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
