#pragma once

#include <QString>

#include <optional>

namespace dorvilex::core {

// The application's package information, read once from the build.
class AppVersion {
public:
    struct Info {
        std::optional<QString> version;  // "26.11.4"
        std::optional<QString> buildNumber;  // "105"
    };

    // Reads the package information once; later calls keep the first record.
    static void init();
    static bool isInitialised();
    // The record itself; initialises on first use.
    static const Info& info();
    // version (or "0.0.0") + "+" + build number (or "0").
    static QString text();
    static QString textOf(const Info& info);
};

}  // namespace dorvilex::core
