#include "app/support/screens/SupportPlatform.h"

#include "app/account/session/AuthService.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/base/Log.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/updates/UpdateCheck.h"
#include "app/support/screens/LauncherBadge.h"
#include "app/support/screens/SupportEnvironment.h"
#include "app/support/screens/SupportRequestForm.h"
#include "app/ui/widgets/AppTheme.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace dorvilex::support {

QString pickSupportFile(QWidget* parent, bool video)
{
    const QString pictures = QStringLiteral("*.png *.jpg *.jpeg *.gif *.webp");
    const QString filter = video ? pictures + QStringLiteral(" *.mp4 *.mov *.webm *.m4v") : pictures;
    QFileDialog dialog(parent, core::tr(QStringLiteral("support.pickTitle")), QString(),
                       QStringLiteral("(%1)").arg(filter));
    dialog.setObjectName(QStringLiteral("supportFilePicker"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Its own colours of the theme: the page's label colour on the
    // dialog's default grey was white on light grey.
    dialog.setStyleSheet(supportDialogStyle(ui::isDarkView(parent)));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

void installApplicationSupport(core::PreferencesStore& prefs, core::Scheduler& clock,
                               const core::AppFeatures& features)
{
    static AppBadgeService badge(&applyLauncherBadge);
    SupportTicketStore::Ports ports;
    ports.prefs = &prefs;
    ports.fetchUnread
        = [](const std::vector<KnownTicket>& tickets, const std::map<QString, std::int64_t>& seen,
             std::function<void(SupportResult<int>)> done) {
              SupportTicketService(core::backendHttp()).fetchUnread(tickets, seen, std::move(done));
          };
    ports.reportSeen = [](const QString& number, std::int64_t id, const QString& email) {
        SupportTicketService(core::backendHttp()).markSeen(number, email, id, [](SupportResult<bool> r) {
            if (!r)
                core::debugLog("SupportTicketStore: markSeen remoto fallito: "
                               + r.error().toString().toStdString());
        });
    };
    ports.badge = &badge;
    SupportTicketStore::shared().configure(std::move(ports));

    SupportEnvironment env;
    env.store = &SupportTicketStore::shared();
    env.clock = &clock;
    env.http = &core::backendHttp();
    env.prefs = &prefs;
    env.currentUser = []() -> std::optional<SupportUser> {
        try {
            const auto user = account::AuthService::instance().getCurrentUser();
            if (!user)
                return std::nullopt;
            return SupportUser{user->email, user->firstName, user->lastName, user->needsEmail};
        } catch (const std::exception&) {
            return std::nullopt;  // no account service in place
        }
    };
    env.pickFile = &pickSupportFile;
    env.openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    env.videoAllowed = [&features] { return features.supportVideo(); };
    env.videoMaxMb = [&features] { return features.supportVideoMaxMb(); };
    installSupportPages(env);
}

std::function<QWidget*()> supportPageBuilder()
{
    return [] { return new SupportRequestForm(supportEnvironment()); };
}

}  // namespace dorvilex::support
