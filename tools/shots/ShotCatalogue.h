#pragma once

#include "app/core/base/UiOnly.h"

#include "app/codes/database/CodesDatabase.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "tools/shots/ShotTool.h"

#include <functional>

namespace dorvilex::tools {

// The control catalogue the codes screens read: the codes database in the
// tool's home, filled by `seed`, and the provider over it once it has loaded.
class ShotCatalogue {
public:
    ShotCatalogue(const ShotHome& home, const std::function<void(codes::CodesDatabase&)>& seed)
        : m_db(home.databasePath())
    {
        seed(m_db);
        m_provider.emplace(m_db);
        while (!m_provider->initialized() || m_provider->loading())
            settle(20);
    }

    codes::CodesDatabase& db() { return m_db; }
    controllers::CNCProviderV2& provider() { return *m_provider; }

private:
    codes::CodesDatabase m_db;
    std::optional<controllers::CNCProviderV2> m_provider;
};

}  // namespace dorvilex::tools
