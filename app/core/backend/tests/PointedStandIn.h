#pragma once

#include "app/core/backend/BackendConfig.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "tools/backend_standin/BackendStandIn.h"

#include <optional>

namespace dorvilex::testing {

// A backend stand-in that, once started, has this whole process pointed at it
// (the base address's environment variable) for as long as it lives.
class PointedStandIn : public tools::BackendStandIn {
public:
    // False when the stand-in cannot listen; the address is then left alone.
    bool start()
    {
        if (!BackendStandIn::start())
            return false;
        m_base.emplace(core::BackendConfig::kBaseUrlEnv, baseUrl().toUtf8());
        return true;
    }
    // Gives the address back as it was before start(), the stand-in still running.
    void releaseAddress() { m_base.reset(); }

private:
    std::optional<ScopedEnv> m_base;
};

}  // namespace dorvilex::testing
