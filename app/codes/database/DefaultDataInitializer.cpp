#include "app/codes/database/DefaultDataInitializer.h"

#include "app/codes/database/BrandRules.h"
#include "app/codes/database/BrandSeeders.h"
#include "app/core/base/Log.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <thread>

namespace dorvilex::codes {
namespace {

using core::debugLog;

std::string join(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : separator) + part;
    return out;
}

std::string countsText(const TableCounts& counts)
{
    return "brands=" + std::to_string(counts.brands) + ", controls=" + std::to_string(counts.controls)
           + ", codes=" + std::to_string(counts.codes);
}

InitializationStep runningStep(const std::string& id, const std::string& description)
{
    return InitializationStep{id, description, StepStatus::running, std::nullopt, 0};
}

}  // namespace

DefaultDataInitializer::DefaultDataInitializer(CodesDatabase& database)
    : m_db(database), m_seeders(std::make_unique<BrandSeeders>(database)), m_home(std::make_unique<QObject>())
{
}

DefaultDataInitializer::~DefaultDataInitializer()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_workersMutex);
        threads.swap(m_workers);
    }
    for (std::thread& thread : threads)
        if (thread.joinable())
            thread.join();
}

BrandSeeders& DefaultDataInitializer::seeders() { return *m_seeders; }

int DefaultDataInitializer::brandInitPriority(const std::string& key)
{
    static const std::vector<std::string> order = {"fanuc", "siemens",    "haas",    "mazak",  "heidenhain",
                                                   "okuma", "mitsubishi", "dmgmori", "vexmor", "pal"};
    auto it = std::find(order.begin(), order.end(), key);
    return it == order.end() ? 999 : static_cast<int>(it - order.begin()) + 1;
}

std::vector<std::string> DefaultDataInitializer::enabledBrandsForMode(InitializationMode mode)
{
    switch (mode) {
    case InitializationMode::minimal:
    case InitializationMode::debug:
        return {"fanuc"};
    case InitializationMode::fast:
        return {"fanuc", "siemens", "haas"};
    case InitializationMode::smart:
        return {"fanuc", "siemens", "haas", "mazak", "heidenhain", "okuma", "pal"};
    }
    return {};
}

InitializationResult DefaultDataInitializer::initializeSmart(InitializationMode mode,
                                                             const ProgressCallback& onProgress)
{
    std::lock_guard run(m_runMutex);
    auto progress = [&](double fraction, const std::string& message) {
        if (onProgress)
            onProgress(fraction, message);
    };
    QElapsedTimer timer;
    timer.start();
    InitializationResult result;
    const std::string sessionId = "session_" + std::to_string(QDateTime::currentMSecsSinceEpoch());
    debugLog("🚀 Avvio inizializzazione SMART del sistema CNC V2...");
    debugLog(std::string("📋 Modalità: ") + modeName(mode));

    auto body = [&]() -> std::optional<std::string> {
        result.steps.push_back(runningStep("smart_database_check", "Verifica intelligente database"));
        auto before = m_db.getCounts();
        if (!before)
            return before.error();
        const std::vector<std::string> needing = m_db.brandsNeedingInitialization();
        debugLog("📊 Brand che necessitano inizializzazione: " + join(needing, ", "));
        result.updateStep("smart_database_check", StepStatus::completed);
        progress(0.05, "Database verificato");

        result.steps.push_back(runningStep("ensure_brands_exist", "Verifica brand rows nel DB"));
        if (auto done = ensureBrandsExist(); !done)
            return done.error();
        result.updateStep("ensure_brands_exist", StepStatus::completed);
        if (auto done = repairSeededMachineTypes(); !done)
            return done.error();

        if (!needing.empty()) {
            initializeBrandsByPriority(result, sessionId, needing, mode, progress);
        } else {
            debugLog("✅ Tutti i brand sono aggiornati - nessuna inizializzazione necessaria");
            InitializationStep step{"all_brands_updated", "Tutti i brand già aggiornati",
                                    StepStatus::completed, std::nullopt, 0};
            result.steps.push_back(step);
            result.allBrandsUpdated = true;
            progress(0.8, "Sistema già aggiornato");
        }

        // The defaults walk every control and its codes: a first start needs them, and a
        // minimal run only when it seeded something. A healthy start reads no code list.
        const bool firstStart = before.value().brands == 0;
        if (firstStart || (mode == InitializationMode::minimal && !needing.empty())) {
            result.steps.push_back(runningStep("minimal_defaults", "Inizializzazione brand minimi"));
            if (auto done = initializeDefaults(); !done)
                return done.error();
            result.minimalDefaults = true;
            result.updateStep("minimal_defaults", StepStatus::completed);
        }

        result.steps.push_back(runningStep("feature_flags", "Configurazione feature flags"));
        for (const std::string& key : enabledBrandsForMode(mode))
            debugLog("FeatureFlags: Brand " + key + " abilitato per produzione");
        result.updateStep("feature_flags", StepStatus::completed);
        progress(0.85, "Feature flags configurati");

        result.steps.push_back(runningStep("final_verification", "Verifica finale ottimizzata"));
        auto after = m_db.getCounts();
        if (!after)
            return after.error();
        auto brands = m_db.getAllBrands();
        if (!brands)
            return brands.error();
        const bool hasCore
            = std::any_of(brands.value().begin(), brands.value().end(), [](const Brand& brand) {
                  const std::string upper = toUpper(brand.name);
                  return upper == "FANUC" || upper == "SIEMENS" || upper == "HAAS";
              });
        if (!hasCore && after.value().brands == 0)
            return std::string("Nessun brand core trovato dopo inizializzazione");
        result.updateStep("final_verification", StepStatus::completed);
        progress(0.95, "Verifica finale completata");

        result.success = true;
        result.elapsedMs = timer.elapsed();
        result.estimatedSavedMs = std::max<std::int64_t>(0, 180000 - result.elapsedMs);
        debugLog("✅ Inizializzazione SMART completata in " + std::to_string(result.elapsedMs) + "ms");
        debugLog("⚡ Tempo stimato risparmiato: " + std::to_string(result.estimatedSavedMs) + "ms");
        debugLog("📊 Stats finali: " + countsText(after.value()));
        return std::nullopt;
    };

    if (auto error = body()) {
        result.elapsedMs = timer.elapsed();
        result.error = *error;
        for (InitializationStep& step : result.steps)
            if (step.status == StepStatus::running) {
                step = step.copyWith(*error, StepStatus::failed);
                break;
            }
        debugLog("❌ Inizializzazione SMART fallita: " + *error);
    }
    return result;
}

Status DefaultDataInitializer::repairSeededMachineTypes()
{
    // Earlier releases stored every seeded control but PAL's milling machine as a
    // lathe; the rows are put right once, in place, so their ids and codes stay.
    auto brands = m_db.getAllBrands();
    if (!brands)
        return Status::failure(brands.error());
    for (const Brand& brand : brands.value()) {
        if (!brand.isDefault || !brand.id)
            continue;
        auto controls = m_db.getControlsByBrand(*brand.id);
        if (!controls)
            return Status::failure(controls.error());
        for (Control control : controls.value()) {
            if (!isSystemControl(control) || control.machineType != cnc::MachineKind::lathe
                || seededMachineType(brand.name, control.name) != cnc::MachineKind::mill)
                continue;
            control.machineType = cnc::MachineKind::mill;
            if (auto done = m_db.updateControl(control); !done)
                return Status::failure(done.error());
            debugLog("🔧 " + control.name + ": tipo macchina corretto in fresatrice");
        }
    }
    return Done{};
}

void DefaultDataInitializer::initializeBrandsByPriority(InitializationResult& result,
                                                        const std::string& sessionId,
                                                        const std::vector<std::string>& keys,
                                                        InitializationMode mode,
                                                        const ProgressCallback& onProgress)
{
    std::vector<std::string> sorted = keys;
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return brandInitPriority(a) < brandInitPriority(b);
    });
    auto kept = [mode](const std::string& key) {
        if (mode == InitializationMode::minimal)
            return key == "fanuc";
        if (mode == InitializationMode::fast)
            return brandInitPriority(key) <= 3;
        return true;
    };
    const auto n = std::count_if(sorted.begin(), sorted.end(), kept);
    debugLog("🔄 Inizializzazione brand in ordine di priorità: " + join(sorted, " → "));
    int i = 0;
    for (const std::string& key : sorted) {
        if (!kept(key)) {
            debugLog("⏭️  Saltato " + key
                     + (mode == InitializationMode::minimal ? " (modalità minimal)" : " (modalità fast)"));
            continue;
        }
        const double fraction = n == 0 ? 0.1 : 0.1 + 0.7 * i / static_cast<double>(n);
        if (onProgress)
            onProgress(fraction, toUpper(key));
        initializeBrand(result, sessionId, key);
        ++i;
    }
}

void DefaultDataInitializer::initializeBrand(InitializationResult& result, const std::string& sessionId,
                                             const std::string& key)
{
    QElapsedTimer timer;
    timer.start();
    const std::string stepId = key + "_initialization";
    result.steps.push_back(runningStep(stepId, "Inizializzazione " + key));
    const std::string lower = toLower(key);
    std::int64_t count = 0;
    bool seeded = false;
    std::int64_t elapsed = 0;
    // The brand's rows, its metrics and its version go to disk in one commit;
    // a commit that fails takes them all back, so it fails the brand too.
    const Status done = m_db.inOneCommit([&] {
        const std::optional<Status> seeding = m_seeders->seedBrand(lower);
        if (seeding && !*seeding)
            return *seeding;
        seeded = seeding.has_value();
        if (seeded)
            count = m_db.countCodesOfBrand(lower);
        else
            debugLog("⚠️  Brand " + key + " non riconosciuto");
        elapsed = timer.elapsed();
        m_db.recordInitializationMetrics(sessionId, key, elapsed, count);
        m_db.markBrandInitialized(key, count);
        return Status(Done{});
    });
    if (!done) {
        debugLog("❌ Errore inizializzazione " + key + ": " + done.error());
        result.updateStep(stepId, StepStatus::failed, done.error());
        return;
    }
    if (seeded)
        *result.brandDone(lower) = true;
    result.updateStep(stepId, StepStatus::completed);
    debugLog("✅ " + key + " inizializzato: " + std::to_string(elapsed) + "ms, " + std::to_string(count)
             + " codici");
}

HealthCheckResult DefaultDataInitializer::healthCheck()
{
    HealthCheckResult health;
    QElapsedTimer timer;
    timer.start();
    auto counts = m_db.getCounts();
    if (!counts) {
        health.issues.push_back("Health check failed: " + counts.error());
        health.status = HealthStatus::critical;
        debugLog(std::string("💊 Health Check: ") + healthStatusName(health.status) + " ("
                 + std::to_string(timer.elapsed()) + "ms)");
        return health;
    }
    health.databaseConnected = true;
    health.fanucDataCurrent = !m_db.needsInitialization("fanuc");
    health.brandsNeedingInitialization = m_db.brandsNeedingInitialization();
    if (!health.issues.empty() || !health.databaseConnected)
        health.status = HealthStatus::critical;
    else if (health.brandsNeedingInitialization.empty() && health.fanucDataCurrent)
        health.status = HealthStatus::healthy;
    else
        health.status = HealthStatus::warning;
    debugLog(std::string("💊 Health Check: ") + healthStatusName(health.status) + " ("
             + std::to_string(timer.elapsed()) + "ms)");
    return health;
}

void DefaultDataInitializer::startWorker(std::function<void()> work)
{
    std::lock_guard lock(m_workersMutex);
    m_workers.emplace_back(std::move(work));
}

void DefaultDataInitializer::postHome(const QPointer<QObject>& guard, std::function<void()> call)
{
    // Posted to the long-lived home object; the context is checked there, on its own thread.
    QMetaObject::invokeMethod(
        m_home.get(),
        [guard, call = std::move(call)] {
            if (guard)
                call();
        },
        Qt::QueuedConnection);
}

void DefaultDataInitializer::initializeSmartAsync(InitializationMode mode, QObject* context,
                                                  ProgressCallback onProgress,
                                                  std::function<void(const InitializationResult&)> onDone)
{
    QPointer<QObject> guard(context);
    startWorker([this, mode, guard, onProgress = std::move(onProgress), onDone = std::move(onDone)] {
        ProgressCallback posted = [this, guard, onProgress](double fraction, const std::string& message) {
            if (onProgress)
                postHome(guard, [onProgress, fraction, message] { onProgress(fraction, message); });
        };
        InitializationResult result = initializeSmart(mode, posted);
        if (onDone)
            postHome(guard, [onDone, result] { onDone(result); });
    });
}

void DefaultDataInitializer::healthCheckAsync(QObject* context,
                                              std::function<void(const HealthCheckResult&)> onDone)
{
    QPointer<QObject> guard(context);
    startWorker([this, guard, onDone = std::move(onDone)] {
        HealthCheckResult health = healthCheck();
        if (onDone)
            postHome(guard, [onDone, health] { onDone(health); });
    });
}

void DefaultDataInitializer::changed()
{
    if (QThread::currentThread() == m_home->thread()) {
        notifyListeners();
        return;
    }
    QMetaObject::invokeMethod(
        m_home.get(), [this] { notifyListeners(); }, Qt::QueuedConnection);
}

}  // namespace dorvilex::codes
