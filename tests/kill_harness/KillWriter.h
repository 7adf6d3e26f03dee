#pragma once

#include "app/core/base/Folders.h"
#include "app/core/services/Services.h"

#include <cstdlib>
#include <string>

// What the writer saves as its version `v`, so that the test knows what a
// restored version must hold without asking the code under test.
namespace dorvilex::killharness {

// The stock changes size with every version: a grid of one version never fits the next.
inline double stockWidth(int v) { return 100.0 + (v % 3) * 10.0; }
// One flat pass along X at this depth below the stock's top.
inline double cutDepth(int v) { return 1.0 + (v % 5) * 0.5; }
inline constexpr double kCutRadius = 6.0;
inline constexpr double kCutFromX = -20.0;
inline constexpr double kCutToX = 20.0;

// A saved milling program of version v: its name and the line that says which version it is.
inline constexpr const char* kProgramName = "PIASTRA";
inline std::string programOf(int v)
{
    std::string code = "%\nO1000 (VERSIONE " + std::to_string(v) + ")\n";
    for (int i = 0; i < 200; ++i)
        code += "G1 X" + std::to_string(i % 50) + " Y" + std::to_string(v % 40) + " F300\n";
    return code + "M30\n%\n";
}

// The services the program store takes, with every folder under `root`.
inline core::Services programServices(const QString& root, core::Scheduler& clock,
                                      core::PreferencesStore& prefs, core::CrashReporting& reporter)
{
    return core::Services{
        .translator = {},
        .breadcrumbs = {},
        .log = {},
        .scheduler = clock,
        .folders = core::Folders::under(root),
        .preferences = prefs,
        .crashReporter = reporter,
    };
}

// The version a saved program says it is; 0 for any other text.
inline int programVersion(const std::string& code)
{
    const std::string mark = "(VERSIONE ";
    const auto at = code.find(mark);
    return at == std::string::npos ? 0 : std::atoi(code.c_str() + at + mark.size());
}

}  // namespace dorvilex::killharness
