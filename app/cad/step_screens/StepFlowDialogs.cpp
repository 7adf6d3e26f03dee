/*
 * Builds the consent, error and switched-off dialogs of the STEP import. Each constructor lays out
 * its widgets and ties the buttons to accept or reject, and whoever opened the dialog reads the
 * answer from its accessors once it has closed. Answers are therefore stored before accept or
 * reject is called, because those emit the signal that leads to the reading.
 */
#include "app/cad/step_screens/StepFlowDialogs.h"

#include "app/cad/step_screens/StepDialogParts.h"
#include "app/core/i18n/LocalizationProvider.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvilex::cad {

namespace {

constexpr char kOrange[] = "#F57C00";
constexpr char kRed[] = "#D32F2F";

using step_parts::titleRow;

// Server words are never rich text.
QLabel* plain(const QString& text, int points, int weight = QFont::Normal)
{
    return step_parts::plainLabel(text, points, weight);
}

QPushButton* filled(const QString& text)
{
    auto* button = new QPushButton(text);
    // The default button is the one Enter presses.
    button->setDefault(true);
    return button;
}

}  // namespace

StepPrivacyDialog::StepPrivacyDialog(QWidget* parent) : QDialog(parent)
{
    step_parts::prepareDialog(*this, 420);
    setWindowTitle(core::tr(QStringLiteral("lathe.step_privacyTitle")));
    m_dontShow = new QCheckBox(core::tr(QStringLiteral("lathe.step_privacyDontShow")));
    m_cancel = new QPushButton(core::tr(QStringLiteral("lathe.step_cancel")));
    m_continue = filled(core::tr(QStringLiteral("lathe.step_continue")));
    // Both buttons share this. It is copied into each connection, so it may outlive the
    // constructor; it holds nothing but the dialog's own pointer.
    const auto answer = [this](bool accepted) {
        // The tick is kept on a refusal too: cancel with the box ticked gives {false, true}.
        // Escape or the window's close button does not come through here, so the choice stays
        // empty, which tells a dismissal from an answer.
        m_choice = StepPrivacyChoice{accepted, m_dontShow->isChecked()};
        accepted ? accept() : reject();
    };
    connect(m_cancel, &QPushButton::clicked, this, [answer] { answer(false); });
    connect(m_continue, &QPushButton::clicked, this, [answer] { answer(true); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(plain(core::tr(QStringLiteral("lathe.step_privacyTitle")), 16, QFont::DemiBold));
    layout->addWidget(plain(core::tr(QStringLiteral("lathe.step_privacyBody")), 13));
    layout->addWidget(m_dontShow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_continue);
    layout->addLayout(buttons);
}

StepErrorDialog::StepErrorDialog(const StepImportException& error, QWidget* parent) : QDialog(parent)
{
    step_parts::prepareDialog(*this, 420);
    const QString title = core::tr(QStringLiteral("lathe.step_errTitle"));
    setWindowTitle(title);
    // This one flag picks the symbol, the colour and the set of buttons, so they cannot disagree.
    const bool busy = error.isBusy();
    auto* layout = new QVBoxLayout(this);
    // An hourglass in orange for a busy service, a red stop sign otherwise.
    layout->addLayout(
        titleRow(busy ? QStringLiteral("⌛") : QStringLiteral("⛔"), busy ? kOrange : kRed, title));
    m_message = plain(stepUserMessage(error, [](const QString& key,
                                                const core::TrArgs& args) { return core::tr(key, args); }),
                      13);
    layout->addWidget(m_message);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (busy) {
        auto* cancel = new QPushButton(core::tr(QStringLiteral("lathe.step_cancel")));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        m_retryButton = filled(core::tr(QStringLiteral("lathe.step_retry")));
        connect(m_retryButton, &QPushButton::clicked, this, [this] {
            // Set before accept, since the handler of the closing signal reads retry(). Any other
            // way out leaves it false.
            m_retry = true;
            accept();
        });
        // Cancel doubles as the close button here, so closeButton() is non-null in both branches.
        m_closeButton = cancel;
        buttons->addWidget(cancel);
        buttons->addWidget(m_retryButton);
    } else {
        // m_retryButton stays null in this branch, and Enter closes the dialog.
        m_closeButton = filled(core::tr(QStringLiteral("lathe.step_close")));
        connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(m_closeButton);
    }
    layout->addLayout(buttons);
}

// Read back from the label, so it is the text as shown, already translated.
QString StepErrorDialog::message() const { return m_message->text(); }

StepDisabledDialog::StepDisabledDialog(QWidget* parent) : QDialog(parent)
{
    step_parts::prepareDialog(*this, 420);
    const QString title = core::tr(QStringLiteral("lathe.step_disabledTitle"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titleRow(QStringLiteral("⏻"), kOrange, title));
    layout->addWidget(plain(core::tr(QStringLiteral("lathe.step_disabledBody")), 13));
    auto* close = filled(core::tr(QStringLiteral("lathe.step_close")));
    // There is nothing to answer, so accept merely closes the dialog.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

}  // namespace dorvilex::cad
