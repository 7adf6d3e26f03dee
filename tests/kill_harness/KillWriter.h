#pragma once

#include "app/core/base/Folders.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/services/Services.h"
#include "app/milling/programs/MillingProgramStorage.h"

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

// The program store over the folder `root`, with the services it takes and
// every folder under `root`, as the writer and the reader both open it.
struct ProgramStore {
    explicit ProgramStore(const QString& root)
        : prefs(root + QStringLiteral("/preferences.json"), clock),
          reporter(clock),
          services{
              .translator = {},
              .breadcrumbs = {},
              .log = {},
              .scheduler = clock,
              .folders = core::Folders::under(root),
              .preferences = prefs,
              .crashReporter = reporter,
          },
          storage(services)
    {
    }
    core::ManualScheduler clock;
    core::PreferencesStore prefs;
    core::CrashReporting reporter;
    const core::Services services;
    const milling::MillingProgramStorage storage;
};

// The version a saved program says it is; 0 for any other text.
inline int programVersion(const std::string& code)
{
    const std::string mark = "(VERSIONE ";
    const auto at = code.find(mark);
    return at == std::string::npos ? 0 : std::atoi(code.c_str() + at + mark.size());
}

}  // namespace dorvilex::killharness
