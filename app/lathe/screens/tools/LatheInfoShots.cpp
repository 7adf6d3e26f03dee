// The lathe information page as pictures: the whole column at the page's
// design width, and the part a 430 × 660 window shows first.
// lathe_info_shots <out-dir> <lang> <light|dark>
#include "app/core/base/Folders.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/screens/LatheInfoPage.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace dorvilex;

namespace {

// Runs the event loop by hand for the whole given time, since this program never enters exec().
// Each call handles events for at most about 20 ms and returns early when the queue is empty, so
// the loop keeps polling until the time is up.
void pump(int ms = 300)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char** argv)
{
    // QApplication takes its own options, such as -platform, out of argc and argv. The arguments
    // are therefore counted after it is built.
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString lang = QString::fromLocal8Bit(argv[2]);
    // Any word other than "dark" gives the light theme.
    const bool dark = QString::fromLocal8Bit(argv[3]) == QLatin1String("dark");
    QDir().mkpath(out);
    // The folders, preferences and theme below rest on this directory. Being declared first, it is
    // removed last.
    QTemporaryDir home;
    core::ScopedFolders folders(core::Folders::under(home.path()));
    core::ScopedLogSink quiet([](std::string_view) {});
    core::PreferencesStore prefs(home.path() + "/prefs.json", core::defaultScheduler());
    core::ScopedPreferences scope(prefs);
    ui::setAssetRoot(DORVILEX_SOURCE_ASSETS);
    core::LocalizationProvider l10n(DORVILEX_SOURCE_ASSETS);
    l10n.waitUntilReady(10000);
    // Loading waits for the provider to be ready, and the layout direction is read after the
    // language has settled. Read earlier, it could still belong to another language.
    l10n.load(lang, false);
    l10n.waitUntilSettled(10000);
    app.setLayoutDirection(l10n.layoutDirection());

    ui::ThemeProvider theme(prefs);
    theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
    QWidget root;
    root.setLayoutDirection(l10n.layoutDirection());
    // The theme is provided on the root before the page is created, so the page can find it while
    // it builds itself.
    ui::ProviderScope::provide(&root, &theme);
    ui::applyTheme(&root, dark);
    auto* column = new QVBoxLayout(&root);
    column->setContentsMargins(0, 0, 0, 0);
    auto* page = new lathe::screens::LatheInfoPage(&root);
    column->addWidget(page);
    root.resize(lathe::screens::LatheInfoPage::kDesignWidth, 660);
    root.show();
    pump();
    page->rebuild();
    pump();
    const QString prefix = out + "/lathe_info_" + lang + "_" + (dark ? "dark" : "light");
    // The window picture has to come first, because the content is stretched out of its window
    // size below.
    root.grab().save(prefix + "_frame.png");
    QWidget* content = page->content();
    const int fullHeight = content->heightForWidth(lathe::screens::LatheInfoPage::kDesignWidth);
    // heightForWidth returns -1 when a widget's height does not depend on its width, so the size
    // hint sets the lower bound. At full height, grab also takes what the window would have cut
    // off.
    content->resize(lathe::screens::LatheInfoPage::kDesignWidth,
                    std::max(fullHeight, content->sizeHint().height()));
    pump(200);
    content->grab().save(prefix + "_full.png");
    // The column in window-high slices, for eyes that read one screen at a time.
    const int slice = 1000;
    // The slices meet without a gap and the last one is shortened: a height of 2350 gives parts 1
    // to 3 of 1000, 1000 and 350 pixels.
    for (int y = 0, n = 1; y < content->height(); y += slice, ++n)
        content->grab(QRect(0, y, content->width(), std::min(slice, content->height() - y)))
            .save(prefix + "_part" + QString::number(n) + ".png");
    return 0;
}
