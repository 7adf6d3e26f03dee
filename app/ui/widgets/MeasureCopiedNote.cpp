#include "app/ui/widgets/MeasureCopiedNote.h"

#include "app/ui/widgets/FlashLabel.h"

#include <QBoxLayout>

namespace dorvilex::ui {

FlashLabel* addMeasureCopiedNote(QBoxLayout* column, core::Scheduler& clock, std::function<void()> changed,
                                 QWidget* parent)
{
    auto* note = new FlashLabel(clock, std::move(changed), parent);
    note->setObjectName(QStringLiteral("measureCopied"));
    note->setAlignment(Qt::AlignCenter);
    note->setFixedWidth(260);
    column->addWidget(note, 0, Qt::AlignHCenter);
    return note;
}

}  // namespace dorvilex::ui
