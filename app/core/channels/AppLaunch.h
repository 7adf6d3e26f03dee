#pragma once

#include <string>
#include <vector>

class QWidget;

namespace dorvilex::core::channels {

class BinaryMessenger;

// What the runner hands the application library when it loads it.
struct AppLaunch {
    std::vector<std::string> arguments;  // UTF-8, everything after the program name
    // The application's end of the named channels: what it sends reaches the
    // runner's handlers. Valid until the root view is destroyed.
    BinaryMessenger* messenger = nullptr;
    std::string executableDir;  // folder of the running executable, UTF-8
};

// Name of the application library's entry point. It returns the root view;
// the runner embeds it in the main window and owns it from then on. A null
// result means the application could not be created.
inline constexpr char kAppMainSymbol[] = "dorvilex_app_main";
using AppMainFunction = QWidget* (*)(const AppLaunch*);

// Optional second entry: an exception that escaped every handler and left the
// event loop is handed here to be reported; the runner then enters its event
// loop again instead of ending the process.
inline constexpr char kAppUncaughtSymbol[] = "dorvilex_app_handle_uncaught";
using AppUncaughtFunction = bool (*)(const char* what);

}  // namespace dorvilex::core::channels
