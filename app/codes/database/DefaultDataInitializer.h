#pragma once

#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/InitializationTypes.h"
#include "app/codes/database/Records.h"
#include "app/core/base/ChangeNotifier.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QObject;

namespace dorvilex::codes {

class BrandSeeders;
class SinumerikCodes;

// The start-up seeding service: the health check, the SMART run that seeds
// only the brands whose built-in data changed, and the minimal default data.
//
// The run does its database work on whatever thread calls initializeSmart;
// initializeSmartAsync runs it on a worker thread and posts progress and the
// result back to the thread of a context object (the splash). Listeners of the
// four lists are always notified on the thread that created the initializer.
class DefaultDataInitializer : public core::ChangeNotifier {
public:
    explicit DefaultDataInitializer(CodesDatabase& database);
    ~DefaultDataInitializer() override;

    // Never fails: failures end up in the result.
    InitializationResult initializeSmart(InitializationMode mode, const ProgressCallback& onProgress);
    // Never fails; an error gives the issue "Health check failed: …" and critical.
    HealthCheckResult healthCheck();

    // The same on a worker thread. Callbacks run on context's thread and are
    // dropped when context is gone by then. One run at a time: a second call
    // while one runs waits for it. The initializer waits for its workers when
    // destroyed; destroy it with deleteLater from inside a callback.
    void initializeSmartAsync(InitializationMode mode, QObject* context, ProgressCallback onProgress,
                              std::function<void(const InitializationResult&)> onDone);
    void healthCheckAsync(QObject* context, std::function<void(const HealthCheckResult&)> onDone);

    // Minimal default data: only adds rows. Both let database errors through.
    Status ensureBrandsExist();  // default brands, then default controls
    Status initializeDefaults();  // brands, controls, then the generic codes
    Status addDefaultBrands();
    Status addDefaultControls();
    Status addDefaultCodes();
    Status addBrand(const std::string& name, const std::string& logoPath);
    Status repairSeededMachineTypes();
    Status addControl(const std::string& name, std::int64_t brandId,
                      cnc::MachineKind machineType = cnc::MachineKind::lathe);
    Status addCode(const Code& code);
    Status loadBrands();
    Status loadControls(std::int64_t brandId);
    Status loadCodes(std::int64_t controlId);

    // Snapshots of the lists the minimal-defaults steps refresh.
    std::vector<Brand> brands() const;
    std::vector<Control> controls() const;
    std::vector<Code> gCodes() const;
    std::vector<Code> mCodes() const;

    // Seeds one brand key into the result (the run's per-brand step).
    void initializeBrand(InitializationResult& result, const std::string& sessionId, const std::string& key);
    void initializeBrandsByPriority(InitializationResult& result, const std::string& sessionId,
                                    const std::vector<std::string>& keys, InitializationMode mode,
                                    const ProgressCallback& onProgress);

    // Smaller first; 999 for a key without an entry.
    static int brandInitPriority(const std::string& key);
    static std::vector<std::string> enabledBrandsForMode(InitializationMode mode);

    BrandSeeders& seeders();

private:
    void changed();
    // The lists are read and replaced under m_listsMutex.
    template <typename T>
    std::vector<T> copyOf(const std::vector<T>& list) const;
    // A list read from the database into `list`, then the listeners told;
    // the read's failure leaves the list as it was.
    template <typename T>
    Status keep(core::Result<std::vector<T>> rows, std::vector<T>& list);
    Status initializeDefaultsRows();
    void startWorker(std::function<void()> work);
    void postHome(const QPointer<QObject>& guard, std::function<void()> call);

    CodesDatabase& m_db;
    std::unique_ptr<BrandSeeders> m_seeders;
    std::unique_ptr<QObject> m_home;  // lives on the creating thread; notifications go there
    std::mutex m_runMutex;  // one run at a time
    std::mutex m_workersMutex;
    std::vector<std::thread> m_workers;  // joined before the initializer goes
    mutable std::mutex m_listsMutex;
    std::vector<Brand> m_brands;
    std::vector<Control> m_controls;
    std::vector<Code> m_gCodes;
    std::vector<Code> m_mCodes;
};

}  // namespace dorvilex::codes
