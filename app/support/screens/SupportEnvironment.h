#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace dorvilex::core {
class HttpClient;
class PreferencesStore;
}  // namespace dorvilex::core

namespace dorvilex::support {

class SupportTicketStore;

// The signed-in user as the support screens need it.
struct SupportUser {
    QString email;
    QString firstName;
    QString lastName;
    bool needsEmail = false;
};

// What the support screens reach outside themselves; the entry fills it with
// the application's services, tests with fakes.
struct SupportEnvironment {
    SupportTicketStore* store = nullptr;
    core::Scheduler* clock = nullptr;
    core::HttpClient* http = nullptr;
    core::PreferencesStore* prefs = nullptr;
    std::function<std::optional<SupportUser>()> currentUser;
    // A picture (or, with `video`, a video) chosen by the user; empty when none.
    std::function<QString(QWidget* parent, bool video)> pickFile;
    // Opens a downloaded file with the system's viewer.
    std::function<void(const QString& path)> openFile;
    // The remote flags of video attachments.
    std::function<bool()> videoAllowed;
    std::function<int()> videoMaxMb;
    // Offers notifications (which bring ticket replies) when the user may
    // still be asked, while `stillShown` holds.
    std::function<void(std::function<bool()> stillShown)> offerNotifications;
};

// The environment the entry installed (empty members until then).
SupportEnvironment& supportEnvironment();

}  // namespace dorvilex::support
