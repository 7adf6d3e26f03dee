#pragma once

// The application the benchmarks that paint need, offscreen so that they run
// without a display.

#include <QByteArray>
#include <QGuiApplication>

#include <string>

namespace dorvilex::bench {

// An application of type `App` (QGuiApplication, or QApplication for
// widgets) named `name`, made at the first call and never destroyed: a second
// one, or one torn down among the exit handlers, after Qt's own statics,
// crashes the run.
template <typename App>
App& offscreenApp(const char* name)
{
    static int argc = 1;
    static std::string program = name;
    static char* argv[] = {program.data(), nullptr};
    static App* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new App(argc, argv);
    }();
    return *app;
}

inline QGuiApplication& guiApp() { return offscreenApp<QGuiApplication>("bench"); }

}  // namespace dorvilex::bench
