#include "app/ui/widgets/DialogAnswer.h"

#include <QDialog>
#include <QPushButton>

#include <memory>

namespace dorvilex::ui {

void answerYesOrNo(QDialog* dialog, QPushButton* yes, QPushButton* no, std::function<void(bool)> done)
{
    auto answered = std::make_shared<bool>(false);
    QObject::connect(yes, &QPushButton::clicked, dialog, [dialog, done, answered] {
        *answered = true;
        dialog->accept();
        done(true);
    });
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(dialog, &QDialog::rejected, dialog, [done, answered] {
        if (*answered)
            return;
        *answered = true;
        done(false);
    });
}

}  // namespace dorvilex::ui
