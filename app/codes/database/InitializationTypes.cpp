#include "app/codes/database/InitializationTypes.h"

#include "app/core/base/EnumTable.h"

#include <utility>

namespace dorvilex::codes {

namespace {

constexpr core::EnumName<InitializationMode> kModeNames[] = {{InitializationMode::minimal, "minimal"},
                                                             {InitializationMode::debug, "debug"},
                                                             {InitializationMode::fast, "fast"},
                                                             {InitializationMode::smart, "smart"}};

constexpr core::EnumName<StepStatus> kStepStatusNames[] = {
    {StepStatus::running, "running"}, {StepStatus::completed, "completed"}, {StepStatus::failed, "failed"}};

constexpr core::EnumName<HealthStatus> kHealthStatusNames[] = {{HealthStatus::unknown, "unknown"},
                                                               {HealthStatus::healthy, "healthy"},
                                                               {HealthStatus::warning, "warning"},
                                                               {HealthStatus::critical, "critical"}};

}  // namespace

const char* modeName(InitializationMode mode)
{
    return core::orderedName<kModeNames>(mode, InitializationMode::smart);
}

const char* stepStatusName(StepStatus status)
{
    return core::orderedName<kStepStatusNames>(status, StepStatus::running);
}

const char* healthStatusName(HealthStatus status)
{
    return core::orderedName<kHealthStatusNames>(status, HealthStatus::unknown);
}

InitializationStep InitializationStep::copyWith(std::optional<std::string> newError,
                                                StepStatus newStatus) const
{
    InitializationStep copy;
    copy.id = id;
    copy.description = description;
    copy.status = newStatus;
    copy.error = newError ? newError : error;
    copy.duration = 0;
    return copy;
}

namespace {

// Each brand's key and its flag in a result.
constexpr std::pair<const char*, bool InitializationResult::*> kBrandFlags[] = {
    {"fanuc", &InitializationResult::fanuc},     {"haas", &InitializationResult::haas},
    {"mazak", &InitializationResult::mazak},     {"heidenhain", &InitializationResult::heidenhain},
    {"siemens", &InitializationResult::siemens}, {"okuma", &InitializationResult::okuma},
    {"pal", &InitializationResult::pal},         {"mitsubishi", &InitializationResult::mitsubishi},
    {"dmgmori", &InitializationResult::dmgmori}, {"vexmor", &InitializationResult::vexmor},
};

}  // namespace

bool* InitializationResult::brandDone(const std::string& key)
{
    for (const auto& [brand, flag] : kBrandFlags)
        if (key == brand)
            return &(this->*flag);
    return nullptr;
}

int InitializationResult::brandsDoneCount() const
{
    int count = 0;
    for (const auto& brand : kBrandFlags)
        count += this->*brand.second ? 1 : 0;
    return count;
}

void InitializationResult::updateStep(const std::string& id, StepStatus status,
                                      std::optional<std::string> error)
{
    for (InitializationStep& step : steps)
        if (step.id == id) {
            step = step.copyWith(std::move(error), status);
            return;
        }
}

const InitializationStep* InitializationResult::step(const std::string& id) const
{
    for (const InitializationStep& s : steps)
        if (s.id == id)
            return &s;
    return nullptr;
}

InitializationMode chooseInitializationMode(const HealthCheckResult& health)
{
    if (health.status == HealthStatus::healthy)
        return InitializationMode::minimal;
    if (health.brandsNeedingInitialization.size() > 2)
        return InitializationMode::smart;
    return InitializationMode::fast;
}

}  // namespace dorvilex::codes
