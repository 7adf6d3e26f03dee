#include "app/shell/root/HomePlaceholder.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/CncAppBar.h"
#include "app/ui/widgets/HeaderHooks.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace dorvilex::shell {

HomePlaceholder::HomePlaceholder(core::Scheduler& scheduler, QWidget* parent,
                                 const std::function<QWidget*(ui::CncAppBar*)>& showcase)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("homeScreen"));
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(32, 32, 32, 32);
    grid->setSpacing(16);
    auto* page = new ui::CncPage({QStringLiteral("DORVILEX"), false, nullptr, {}, QStringLiteral("home")},
                                 content, scheduler, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(page);

    struct Tile {
        QString id;
        QString key;
        QString icon;
    };
    // The registered machines first, then the sections.
    std::vector<Tile> tiles;
    for (const ui::HeaderHooks::Simulator& machine : ui::headerHooks().simulators)
        tiles.push_back({machine.id, machine.labelKey, machine.iconAsset});
    const char* const sections[][3] = {{"search", "appheader.ricerca", "search"},
                                       {"calculator", "appheader.parametri", "params"},
                                       {"converter", "appheader.convertitore", "converter"},
                                       {"metric", "appheader.metrica", "metric"},
                                       {"user_manual", "appheader.manuale", "manual"},
                                       {"support", "appheader.supporto", "support"}};
    for (const auto& [id, key, icon] : sections)
        tiles.push_back({QString::fromLatin1(id), QString::fromLatin1(key),
                         QStringLiteral("assets/icons/navbar/%1.svg").arg(QLatin1String(icon))});
    int i = 0;
    ui::CncAppBar* bar = page->appBar();
    for (const Tile& t : tiles) {
        auto* b = new QPushButton(content);
        b->setObjectName(QStringLiteral("homeTile_") + t.id);
        b->setProperty("raised", true);
        b->setMinimumSize(200, 64);
        b->setAccessibleName(core::tr(t.key));
        // Icon and label as a row of their own: a styled button's own icon and
        // text drift apart in right-to-left layouts.
        auto* row = new QHBoxLayout(b);
        row->setContentsMargins(16, 8, 16, 8);
        row->setSpacing(8);
        row->addStretch(1);
        auto* icon = new ui::AssetIcon(t.icon, Qt::white, 24, b);
        icon->setObjectName(QStringLiteral("homeTileIcon"));
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(icon);
        auto* label = new QLabel(core::tr(t.key), b);
        label->setObjectName(QStringLiteral("homeTileLabel"));
        label->setTextFormat(Qt::PlainText);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setStyleSheet(QStringLiteral("color: white; background: transparent; font-weight: 600;"));
        row->addWidget(label);
        row->addStretch(1);
        const QString id = t.id;
        connect(b, &QPushButton::clicked, bar, [bar, id] { bar->activate(id); });
        grid->addWidget(b, i / 3, i % 3);
        ++i;
    }
    // The machines' showcase below the tiles' rows.
    const int showcaseRow = (i + 2) / 3;
    if (QWidget* machines = showcase ? showcase(bar) : nullptr)
        grid->addWidget(machines, showcaseRow, 0, 1, 3);
    grid->setRowStretch(showcaseRow, 1);
}

}  // namespace dorvilex::shell
