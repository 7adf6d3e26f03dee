#pragma once

#include <QString>

namespace dorvilex::core {

// True when the marker text, trimmed and lower-cased, names the store build.
bool isStoreMarker(const QString& text);

// The distribution channel, from "channel.txt" beside the executable.
class AppChannel {
public:
    static constexpr char kStore[] = "microsoft_store";
    static constexpr char kWebsite[] = "exe_sito";

    // Sets the current channel from the marker in `executableDir` and logs it.
    // A missing or unreadable marker gives the website channel.
    static void init(const QString& executableDir);
    // Empty until init() has run.
    static QString current();
};

}  // namespace dorvilex::core
