#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>

#include <functional>

class QWidget;

namespace dorvilex::core {
struct Services;
class HttpClient;
class StartupServices;
}  // namespace dorvilex::core

namespace dorvilex::manuals {

// The manuals' pages as their hosts open them: pushed from the header and the
// menu bar, in the home screen's panel, or in a floating tool window.
struct ManualPages {
    std::function<QWidget*()> userManual;
    std::function<QWidget*()> gdtReference;
    // "all" and "ui.videoTutorials" from the header and menus; a section passes its own.
    std::function<QWidget*(const QString& category, const QString& titleKey)> tutorials;
    // The two panel pages start their loopback servers when built and close them when they go.
    std::function<QWidget*(const QString& title)> operatorPanel;
    std::function<QWidget*()> panelManual;
    // The lathe's gallery of example parts over `over`; the pick is copied to
    // the Documents folder and its path handed to `importStep` (the lathe's
    // STEP import); a copy that fails says so in a toast.
    std::function<void(QWidget* over, std::function<void(const QString& path)> importStep)> latheExampleParts;
};

// Built once over the application's services; the pages live under their hosts.
ManualPages installManuals(core::Services& services, core::HttpClient& http);

// The start-up task of the example files: it copies the example parts that
// are missing from the Documents folder on a worker thread, reports the outcome
// (start-up logs "✅ File di esempio su disco" or "⚠️ File di esempio: " and
// the error), and stores the set's version once all are there.
void registerExampleSeeding(core::Services& services, core::StartupServices& startup);

}  // namespace dorvilex::manuals
