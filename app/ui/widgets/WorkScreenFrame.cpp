#include "app/ui/widgets/WorkScreenFrame.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace dorvilex::ui {

QHBoxLayout* menuBarOverBody(QWidget* screen, const std::function<QWidget*()>& makeMenuBar, int margin)
{
    auto* column = new QVBoxLayout(screen);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeMenuBar());

    auto* body = new QHBoxLayout;
    body->setContentsMargins(margin, margin, 0, margin);
    body->setSpacing(0);
    column->addLayout(body, 1);
    return body;
}

}  // namespace dorvilex::ui
