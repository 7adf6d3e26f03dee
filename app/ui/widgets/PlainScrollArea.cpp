#include "app/ui/widgets/PlainScrollArea.h"

namespace dorvilex::ui {

QScrollArea* plainScrollArea(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    return scroll;
}

}  // namespace dorvilex::ui
