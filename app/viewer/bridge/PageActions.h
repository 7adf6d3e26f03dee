#pragma once

#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace dorvilex::viewer {

inline constexpr char kLatheActionScheme[] = "lathe-action";
inline constexpr char kMillingActionScheme[] = "milling-action";
inline constexpr char kPrinterActionScheme[] = "printer-action";
inline constexpr char kLatheActionHandler[] = "latheAction";
inline constexpr char kMillingActionHandler[] = "millingAction";
inline constexpr char kPrinterActionHandler[] = "printerAction";

using ActionParameters = std::map<QString, QString>;

struct ParsedAction {
    QString name;
    ActionParameters parameters;
    QString firstPathSegment;  // percent-decoded once by the URL parser
};

// A milling or printer action URL read by the standard URL rules: the host is
// the name (the path without its slashes when there is no host), the query its
// parameters. Nothing for another scheme or a text that does not parse.
std::optional<ParsedAction> parseActionUrl(const QString& url, const QString& scheme);

// The viewer takes a page's "glb-ready" for its own watch before these.
struct MillingActionCallbacks {
    std::function<void(const QString& name, const ActionParameters&)> onMillingAction;
    std::function<void(const QString& payload)> onMillingMeasure;
};
void handleMillingAction(const QString& url, const MillingActionCallbacks& callbacks);

struct PrinterActionCallbacks {
    std::function<void()> onPrinterModelReady;
    std::function<void(const QString& name, const ActionParameters&)> onPrinterAction;
};
void handlePrinterAction(const QString& url, const PrinterActionCallbacks& callbacks);

}  // namespace dorvilex::viewer
