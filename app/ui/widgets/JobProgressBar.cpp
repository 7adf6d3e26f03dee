#include "app/ui/widgets/JobProgressBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/core/i18n/LocalizationProvider.h"

namespace dorvilex::ui {

JobProgressBar::JobProgressBar(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_text = new QLabel(this);
    // The job's words come from the job: never read as rich text.
    m_text->setTextFormat(Qt::PlainText);
    column->addWidget(m_text);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    row->addWidget(m_bar, 1);
    m_cancel = new QPushButton(this);
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelJob(); });
    row->addWidget(m_cancel);
    column->addLayout(row);
    if (auto* l10n = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*l10n, [this] { retranslate(); });
    retranslate();
    hide();
}

JobProgressBar::~JobProgressBar() = default;

void JobProgressBar::track(core::Jobs& jobs, core::Jobs::JobId id, std::function<void()> onCancelled)
{
    m_jobs = &jobs;
    m_id = id;
    m_onCancelled = std::move(onCancelled);
    showProgress({});
    m_cancel->setEnabled(true);
    show();
}

void JobProgressBar::showProgress(const core::JobProgress& progress)
{
    m_bar->setValue(static_cast<int>(std::lround(progress.fraction * 100.0)));
    m_text->setText(QString::fromStdString(progress.text));
}

void JobProgressBar::finish()
{
    m_jobs = nullptr;
    m_id = 0;
    m_onCancelled = nullptr;
    hide();
}

int JobProgressBar::percent() const { return m_bar->value(); }

QString JobProgressBar::statusText() const { return m_text->text(); }

void JobProgressBar::cancelJob()
{
    if (m_jobs)
        m_jobs->cancel(m_id);
    auto onCancelled = std::move(m_onCancelled);
    finish();
    if (onCancelled)
        onCancelled();
}

void JobProgressBar::retranslate() { m_cancel->setText(core::tr("common.cancel")); }

}  // namespace dorvilex::ui
