// Renders the footer with the update pill and the web-view notice cards in a
// language and theme to PNG files, for a look by eye:
//   notice_screenshots <out-dir> <lang> <light|dark>
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/updates/UpdateCheck.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/RuntimeNotices.h"
#include "app/ui/widgets/SmallViews.h"
#include "app/ui/widgets/UpdateNotice.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QDialog>
#include <QVBoxLayout>

using namespace dorvilex;

namespace {

void save(QWidget& w, const QString& path)
{
    w.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    w.grab().save(path);
}

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    const QString& out = app.args.out;
    const bool dark = app.args.dark();
    tools::ShotHome home(app.args, {.applyDirection = true});
    core::LocalizationProvider& i18n = home.l10n();
    ui::UpdateNotice::setReducedMotion(true);  // the pill at full strength
    core::updateNotifier().setValue(core::UpdateInfo{"3.2.0", 45, "https://downloads.example.com/setup.exe"});
    const QString suffix = app.args.suffix();

    tools::ShotWindow frame(home, dark);
    QWidget& page = frame.widget();
    ui::ThemeProvider& theme = frame.theme();
    QVBoxLayout& column = frame.column();
    column.addStretch(1);
    column.addWidget(new ui::AboutFooter(QStringLiteral("V26.11.4.105"), core::updateNotifier(),
                                         core::defaultScheduler(), &page));
    page.resize(900, 60);
    save(page, out + "/footer_" + suffix + ".png");
    page.resize(560, 60);
    save(page, out + "/footer_narrow_" + suffix + ".png");

    const std::pair<ui::WebviewCartelloMotivo, const char*> cards[] = {
        {ui::WebviewCartelloMotivo::runtimeMancante, "runtime"},
        {ui::WebviewCartelloMotivo::vistaNonCreata, "notcreated"},
    };
    for (const auto& [reason, name] : cards) {
        QWidget host;
        ui::ProviderScope::provide(&host, &theme);
        host.setLayoutDirection(i18n.layoutDirection());
        ui::applyTheme(&host, dark);
        auto* v = new QVBoxLayout(&host);
        v->setContentsMargins(0, 0, 0, 0);
        auto* card = new ui::WebviewNotice(
            home.prefs(), reason, false, [] {}, &host);
        v->addWidget(card);
        card->retranslate();
        host.resize(720, 420);
        save(host, out + "/card_" + name + "_" + suffix + ".png");
    }
    // The two dialogs, over a page of the theme.
    core::HardwareReport report;
    report.warnings = {QStringLiteral("gpu"), QStringLiteral("cores"), QStringLiteral("ram")};
    report.cores = 2;
    report.ramGb = 4;
    const std::pair<const char*, std::function<void(QWidget*)>> dialogs[] = {
        {"hardware", [&](QWidget* p) { ui::showHardwareNotice(p, report, {}); }},
        {"notifications", [](QWidget* p) { ui::showNotificationPrompt(p, {}); }},
    };
    for (const auto& [name, open] : dialogs) {
        QWidget host;
        ui::ProviderScope::provide(&host, &theme);
        host.setLayoutDirection(i18n.layoutDirection());
        ui::applyTheme(&host, dark);
        host.resize(200, 100);
        host.show();
        open(&host);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        if (auto* d = host.findChild<QDialog*>())
            d->grab().save(out + "/dialog_" + name + "_" + suffix + ".png");
    }
    return 0;
}
