#pragma once

// The application the benchmarks that paint need, offscreen so that they run
// without a display.

#include <QByteArray>
#include <QGuiApplication>

namespace dorvilex::bench {

// Made at the first call and never destroyed: a second one, or one torn down
// among the exit handlers, crashes the run.
inline QGuiApplication& guiApp()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

}  // namespace dorvilex::bench
