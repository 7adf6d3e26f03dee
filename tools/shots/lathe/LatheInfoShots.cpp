// The lathe information page as pictures: the whole column at the page's
// design width, and the part a 430 × 660 window shows first.
// lathe_info_shots <out-dir> <lang> <light|dark>
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/screens/LatheInfoPage.h"
#include "app/ui/framework/Providers.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>

using namespace dorvilex;

namespace {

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
    tools::ShotApp app(argc, argv);
    if (!app.args)
        return 2;
    const QString& out = app.args->out;
    const QString& lang = app.args->lang;
    const bool dark = app.args->dark();
    tools::ShotHome home(*app.args, {.quietLog = true});
    core::PreferencesStore& prefs = home.prefs();
    core::LocalizationProvider& l10n = home.l10n();
    app.setLayoutDirection(l10n.layoutDirection());

    tools::ShotWindow frame(prefs, dark, l10n.layoutDirection());
    QWidget& root = frame.widget();
    QVBoxLayout* column = &frame.column();
    auto* page = new lathe::screens::LatheInfoPage(&root);
    column->addWidget(page);
    root.resize(lathe::screens::LatheInfoPage::kDesignWidth, 660);
    root.show();
    pump();
    page->rebuild();
    pump();
    const QString prefix = out + "/lathe_info_" + lang + "_" + (dark ? "dark" : "light");
    root.grab().save(prefix + "_frame.png");
    QWidget* content = page->content();
    const int fullHeight = content->heightForWidth(lathe::screens::LatheInfoPage::kDesignWidth);
    content->resize(lathe::screens::LatheInfoPage::kDesignWidth,
                    std::max(fullHeight, content->sizeHint().height()));
    pump(200);
    content->grab().save(prefix + "_full.png");
    // The column in window-high slices, for eyes that read one screen at a time.
    const int slice = 1000;
    for (int y = 0, n = 1; y < content->height(); y += slice, ++n)
        content->grab(QRect(0, y, content->width(), std::min(slice, content->height() - y)))
            .save(prefix + "_part" + QString::number(n) + ".png");
    return 0;
}
