#include "tools/local_backend/StepAnalysisService.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include <sys/resource.h>

#include <memory>

namespace dorvilex::tools {

struct StepAnalysisService::Run {
    std::uint64_t serial = 0;  // a finished run's address may be a new run's
    std::unique_ptr<QProcess> process;
    QString file;
    core::ScopedTimer limit;
    bool timedOut = false;
};

StepAnalysisService::StepAnalysisService(core::Scheduler& clock, StepWorkerLimits limits, QObject* parent)
    : QObject(parent), m_clock(clock), m_limits(std::move(limits))
{
    if (m_limits.program.isEmpty())
        m_limits.program = QCoreApplication::applicationDirPath() + QStringLiteral("/dorvilex-step-worker");
}

StepAnalysisService::~StepAnalysisService()
{
    for (Run* run : std::as_const(m_running)) {
        run->process->disconnect();
        run->process->kill();
        run->process->waitForFinished(1'000);
        QFile::remove(run->file);
        delete run;
    }
}

StepAnalysisService::Start StepAnalysisService::analyse(std::int64_t userId, const QString& stepFile,
                                                        std::optional<int> body, QObject* watched, Done done)
{
    const auto refuse = [&](Start why) {
        QFile::remove(stepFile);
        return why;
    };
    if (m_running.contains(userId))
        return refuse(Start::busyUser);
    if (running() >= m_limits.workersAtOnce)
        return refuse(Start::busyServer);
    if (!QFileInfo(m_limits.program).isExecutable())
        return refuse(Start::unavailable);

    auto* run = new Run;
    run->serial = ++m_serial;
    run->file = stepFile;
    run->process = std::make_unique<QProcess>();
    QProcess* process = run->process.get();
    QStringList arguments{stepFile, QStringLiteral("--max-faces"), QString::number(m_limits.maxFaces)};
    if (body)
        arguments << QStringLiteral("--body") << QString::number(*body);
    process->setProgram(m_limits.program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const rlim_t memory = static_cast<rlim_t>(m_limits.memoryBytes);
    // The processor time too, one second past the wall-clock limit, in case
    // the kill below comes late.
    const rlim_t cpuSeconds = static_cast<rlim_t>(m_limits.timeLimit.count() / 1000 + 2);
    process->setChildProcessModifier([memory, cpuSeconds] {
#if !defined(__SANITIZE_ADDRESS__)
        // (AddressSanitizer reserves terabytes of address space: a sanitized
        // worker runs without this bound.)
        const rlimit as{memory, memory};
        setrlimit(RLIMIT_AS, &as);
#else
        (void)memory;
#endif
        const rlimit cpu{cpuSeconds, cpuSeconds};
        setrlimit(RLIMIT_CPU, &cpu);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
    });
    m_running.insert(userId, run);

    connect(
        process, &QProcess::finished, this,
        [this, run, userId, done](int exitCode, QProcess::ExitStatus status) {
            const QByteArray out = run->process->readAllStandardOutput();
            const bool timedOut = run->timedOut;
            finish(userId);
            if (timedOut) {
                done(422, Json{{"code", "troppo_grande"},
                               {"message", "L'analisi del modello ha superato il tempo massimo di "
                                               + std::to_string(m_limits.timeLimit.count() / 1000) + " s."}});
                return;
            }
            if (status == QProcess::NormalExit && exitCode == 4) {
                done(422, Json{{"code", "troppo_grande"},
                               {"message", "Il modello richiede troppa memoria per l'analisi."}});
                return;
            }
            const Json answer = Json::parse(out.constData(), out.constData() + out.size(), nullptr, false);
            if (status != QProcess::NormalExit || exitCode != 0 || !answer.is_object()
                || !answer.contains("status") || !answer["status"].is_number_integer()
                || !answer.contains("body") || !answer["body"].is_object()) {
                done(500,
                     Json{{"code", "sonda_fallita"}, {"message", "L'analisi del modello non è riuscita."}});
                return;
            }
            done(answer["status"].get<int>(), answer["body"]);
        });
    connect(process, &QProcess::errorOccurred, this, [this, run, userId, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;  // the others end in finished()
        finish(userId);
        done(503, Json{{"code", "analisi_non_disponibile"},
                       {"message", "Il servizio di analisi non è disponibile."}});
    });
    // The client is gone: its worker goes too.
    if (watched) {
        connect(watched, &QObject::destroyed, this, [this, userId, serial = run->serial] {
            Run* run = m_running.value(userId);
            if (!run || run->serial != serial)
                return;
            run->process->disconnect();
            run->process->kill();
            run->process->waitForFinished(1'000);
            finish(userId);
        });
    }
    run->limit = core::ScopedTimer(m_clock, m_clock.singleShot(m_limits.timeLimit, [run] {
        run->timedOut = true;
        run->process->kill();
    }));
    process->start();
    return Start::started;
}

void StepAnalysisService::finish(std::int64_t userId)
{
    Run* run = m_running.take(userId);
    if (!run)
        return;
    QFile::remove(run->file);
    run->limit.cancel();
    QProcess* process = run->process.release();
    process->disconnect();
    process->deleteLater();  // it may be the sender of the signal being handled
    delete run;
}

}  // namespace dorvilex::tools
