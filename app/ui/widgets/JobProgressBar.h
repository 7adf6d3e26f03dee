#pragma once

#include "app/core/base/UiOnly.h"

#include <QWidget>

#include <functional>

#include "app/core/base/ChangeNotifier.h"
#include "app/core/jobs/Jobs.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace dorvilex::ui {

// A long job as its view shows it: what it is doing, how far it has got,
// and a button that cancels it. The view starts the job with `callbacks()`
// so that progress lands here, and hides the bar when the result comes.
class JobProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit JobProgressBar(QWidget* parent = nullptr);
    ~JobProgressBar() override;

    // Shows the job `id` of `jobs` from nothing done; Cancel cancels it
    // there, hides the bar and calls `onCancelled`.
    void track(core::Jobs& jobs, core::Jobs::JobId id, std::function<void()> onCancelled = {});
    void showProgress(const core::JobProgress& progress);
    // Hides the bar and forgets the job (its result came, or it failed).
    void finish();

    // Progress callbacks bound to this bar (null once it is gone).
    template <class Result>
    core::Jobs::Callbacks<Result> callbacks(std::function<void(Result)> finished)
    {
        QPointer<JobProgressBar> self(this);
        return {[self](const core::JobProgress& p) {
                    if (self)
                        self->showProgress(p);
                },
                [self, finished = std::move(finished)](Result value) {
                    if (self)
                        self->finish();
                    if (finished)
                        finished(std::move(value));
                }};
    }

    int percent() const;
    QString statusText() const;
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void cancelJob();
    void retranslate();

    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    core::Jobs* m_jobs = nullptr;
    core::Jobs::JobId m_id = 0;
    std::function<void()> m_onCancelled;
    core::Subscription m_languageSub;
};

}  // namespace dorvilex::ui
