#include "app/ui/widgets/FolderListFrame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>

namespace dorvilex::ui {

namespace {

QPushButton* headerButton(QWidget* owner, const QString& glyph, const QString& name,
                          std::function<void()> onClick)
{
    auto* button = new QPushButton(glyph, owner);
    button->setObjectName(name);
    button->setFlat(true);
    button->setFixedWidth(32);
    QObject::connect(button, &QPushButton::clicked, owner, [onClick = std::move(onClick)] {
        if (onClick)
            onClick();
    });
    return button;
}

QLabel* headerLabel(QWidget* owner, const QString& name, const QString& style)
{
    auto* label = new QLabel(owner);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

}  // namespace

void clearRows(QLayout* list)
{
    while (QLayoutItem* item = list->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
}

FolderListFrame addFolderListFrame(QWidget* owner, QVBoxLayout* column, std::function<void()> onBack,
                                   std::function<void()> onRefresh)
{
    FolderListFrame frame;
    auto* header = new QHBoxLayout;
    frame.back = headerButton(owner, QStringLiteral("←"), QStringLiteral("projectsBack"), std::move(onBack));
    header->addWidget(frame.back);
    auto* titles = new QVBoxLayout;
    frame.title = headerLabel(owner, QStringLiteral("projectsTitle"),
                              QStringLiteral("font-size: 14px; font-weight: 700;"));
    titles->addWidget(frame.title);
    frame.count = headerLabel(owner, QStringLiteral("projectsCount"), QStringLiteral("font-size: 11px;"));
    titles->addWidget(frame.count);
    header->addLayout(titles, 1);
    frame.refresh
        = headerButton(owner, QStringLiteral("⟳"), QStringLiteral("projectsRefresh"), std::move(onRefresh));
    header->addWidget(frame.refresh);
    column->addLayout(header);
    auto* scroll = new QScrollArea(owner);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("projectsGround"));
    frame.list = new QVBoxLayout(holder);
    frame.list->setContentsMargins(0, 0, 0, 0);
    frame.list->setSpacing(8);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    return frame;
}

void showHeading(const FolderListFrame& frame, bool canGoBack, const QString& title, const QString& count,
                 Qt::LayoutDirection direction)
{
    const bool rtl = direction == Qt::RightToLeft;
    frame.back->setVisible(canGoBack);
    frame.back->setText(rtl ? QStringLiteral("→") : QStringLiteral("←"));
    const Qt::Alignment start = Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    frame.title->setAlignment(start);
    frame.count->setAlignment(start);
    frame.title->setText(title);
    frame.count->setText(count);
}

}  // namespace dorvilex::ui
