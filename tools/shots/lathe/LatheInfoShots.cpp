// The lathe information page as pictures: the whole column at the page's
// design width, and the part a 430 × 660 window shows first.
// lathe_info_shots <out-dir> <lang> <light|dark>
#include "app/lathe/screens/LatheInfoPage.h"
#include "app/ui/framework/Providers.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QVBoxLayout>

using namespace dorvilex;

namespace {

void pump(int ms = 300) { tools::settle(ms); }

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    tools::ShotHome home(app.args, {.quietLog = true, .applyDirection = true});

    tools::ShotWindow frame(home, app.args.dark());
    QWidget& root = frame.widget();
    QVBoxLayout* column = &frame.column();
    auto* page = new lathe::screens::LatheInfoPage(&root);
    column->addWidget(page);
    root.resize(lathe::screens::LatheInfoPage::kDesignWidth, 660);
    root.show();
    pump();
    page->rebuild();
    pump();
    const QString prefix = app.args.prefix(QLatin1Char('_'), QStringLiteral("lathe_info_"));
    root.grab().save(prefix + "frame.png");
    QWidget* content = page->content();
    const int fullHeight = content->heightForWidth(lathe::screens::LatheInfoPage::kDesignWidth);
    content->resize(lathe::screens::LatheInfoPage::kDesignWidth,
                    std::max(fullHeight, content->sizeHint().height()));
    pump(200);
    content->grab().save(prefix + "full.png");
    // The column in window-high slices, for eyes that read one screen at a time.
    const int slice = 1000;
    for (int y = 0, n = 1; y < content->height(); y += slice, ++n)
        content->grab(QRect(0, y, content->width(), std::min(slice, content->height() - y)))
            .save(prefix + "part" + QString::number(n) + ".png");
    return 0;
}
