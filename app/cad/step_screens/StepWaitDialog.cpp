/*
 * Follows one upload through a StepWaitModel shared with its creator: the model calls onChange,
 * and refresh() copies its texts into the labels and accepts the dialog once the model is done.
 * The cancel button only passes the request to the model, so the dialog stays up until the model
 * reports its end.
 */
#include "app/cad/step_screens/StepWaitDialog.h"

#include "app/cad/step_screens/StepDialogParts.h"
#include "app/core/i18n/LocalizationProvider.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace dorvilex::cad {

namespace {

QLabel* textLabel(int points, int weight) { return step_parts::plainLabel(QString(), points, weight); }

QString translated(const StepText& text) { return core::tr(text.key, text.args); }

}  // namespace

StepWaitDialog::StepWaitDialog(std::shared_ptr<StepWaitModel> model, QWidget* parent)
    : QDialog(parent), m_model(std::move(model))
{
    setModal(true);
    // CustomizeWindowHint drops the default title bar buttons, leaving a title without a close
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (const auto* texts = core::LocalizationProvider::instance())
        setLayoutDirection(texts->layoutDirection());
    auto* spinner = new QProgressBar;
    spinner->setRange(0, 0);  // busy
    spinner->setTextVisible(false);
    spinner->setFixedSize(28, 28);
    m_phase = textLabel(13, QFont::DemiBold);
    m_elapsed = textLabel(12, QFont::Normal);
    // With a fixed-width font the text does not shift as the digits change.
    m_elapsed->setFont([&] {
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSize(12);
        return mono;
    }());
    QLabel* hint = textLabel(12, QFont::Normal);
    hint->setText(core::tr(QStringLiteral("lathe.step_waitHint")));
    m_cancel = new QPushButton(core::tr(QStringLiteral("lathe.step_cancel")));
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_model->cancel(); });

    auto* texts = new QVBoxLayout;
    texts->addWidget(m_phase);
    texts->addWidget(m_elapsed);
    texts->addWidget(hint);
    auto* row = new QHBoxLayout;
    row->addWidget(spinner, 0, Qt::AlignTop);
    row->addSpacing(16);
    row->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    // The model has one onChange slot, so a second dialog on the same model would silence this
    // one.
    m_model->onChange = [this] { refresh(); };
    refresh();
}

// The shared model can outlive the dialog, and its callback holds a bare `this`.
StepWaitDialog::~StepWaitDialog() { m_model->onChange = nullptr; }

QString StepWaitDialog::phaseText() const { return m_phase->text(); }
QString StepWaitDialog::elapsedText() const { return m_elapsed->text(); }

// Escape and close() both end up here in Qt. refresh() closes through accept(), which this does
// not hold back.
void StepWaitDialog::reject()
{
    if (m_model->done())
        QDialog::reject();
}

void StepWaitDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // An upload that ended before the dialog was shown closes it after its first frame.
    if (m_model->done())
        QTimer::singleShot(0, this, [this] { refresh(); });
}

void StepWaitDialog::refresh()
{
    m_phase->setText(translated(m_model->phaseText()));
    m_elapsed->setText(translated(m_model->elapsedText()));
    // Accepting before the dialog is visible would be lost, as a later open() would show it again;
    // showEvent() repeats the check for that case. m_closed is set first so that a change arriving
    // during accept() cannot accept twice.
    if (m_model->done() && !m_closed && isVisible()) {
        m_closed = true;
        accept();
    }
}

}  // namespace dorvilex::cad
