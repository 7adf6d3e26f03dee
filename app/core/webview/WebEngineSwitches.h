#pragma once

#include "app/core/base/UiOnly.h"

#include <QByteArray>

#include <functional>

namespace dorvilex::core {

// The Qt WebEngine switches this application needs, set by the application
// itself so that nobody has to prepare a shell for it:
//  - QTWEBENGINE_DISABLE_SANDBOX=1 when the process runs as root, where
//    Chromium's sandbox refuses to start;
//  - "--ignore-gpu-blocklist" in QTWEBENGINE_CHROMIUM_FLAGS, so the 3D pages
//    keep WebGL on the virtual and older GPUs of classroom machines.
// Both are read when the engine's context starts (the first web page), so this
// must run before any web view exists; start-up calls it first thing in the
// web-view step. Flags already present are kept, none is added twice.
// (Qt::AA_ShareOpenGLContexts, which the engine also needs, must be set before
// the QApplication exists, so the host sets it.)
void applyWebEngineSwitches(bool runningAsRoot);
void applyWebEngineSwitches();

// Pure: `flags` with "--ignore-gpu-blocklist" added when missing.
QByteArray withGpuBlocklistIgnored(const QByteArray& flags);

// Whether this display gives an OpenGL context (the one shared with the web
// views when there is one). Needs the QGuiApplication.
bool openGlAvailable();

// The web views are Qt Quick widgets, and Qt 6.4 crashes flushing their window
// when no OpenGL context can be made (no GPU driver, a display without GLX).
// Then Qt Quick's software renderer draws them, and the engine composites
// without the GPU (the 3D pages say that WebGL is missing). Logs one line and
// answers true when it switched. Runs after the QGuiApplication exists and
// before the first web view; `openGl` stands in for the probe in tests.
bool drawWebViewsInSoftwareWithoutOpenGl(const std::function<bool()>& openGl = openGlAvailable);

}  // namespace dorvilex::core
