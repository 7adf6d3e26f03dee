#include "app/ui/widgets/StyledPanel.h"

#include <QString>
#include <QWidget>

namespace dorvilex::ui {

QWidget* styledPanel(const QString& name, const QString& styleSheet, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(styleSheet);
    return panel;
}

}  // namespace dorvilex::ui
