#pragma once

#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/DefaultDataInitializer.h"
#include "app/codes/database/tests/Fixtures.h"
#include "app/controllers/selection/CNCProviderV2.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dorvilex::reference::testing {

using codes::testing::FixtureTables;
using codes::testing::RawDb;
using codes::testing::TempDatabase;

inline std::vector<std::string> texts(const std::vector<codes::Code>& codes)
{
    std::vector<std::string> out;
    for (const codes::Code& code : codes)
        out.push_back(code.code);
    return out;
}

// A database as a first start leaves it, seeded from the small fixture tables.
class SeededCodes : public ::testing::Test {
protected:
    SeededCodes()
    {
        codes::testing::seedFirstStart(*t.db);
        provider = std::make_unique<controllers::CNCProviderV2>(*t.db);
        QElapsedTimer timer;
        timer.start();
        while ((!provider->initialized() || provider->loading()) && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    void select(const std::string& brand, const std::string& control)
    {
        ASSERT_TRUE(provider->selectBrandByName(brand));
        ASSERT_TRUE(provider->selectControlByName(control)) << control;
    }
    std::int64_t codeRows() { return RawDb(t.path).integer("SELECT COUNT(*) FROM codes"); }

    TempDatabase t;
    std::shared_ptr<FixtureTables> tables = std::make_shared<FixtureTables>();
    codes::ScopedSeedTableSource scope{tables};
    std::unique_ptr<controllers::CNCProviderV2> provider;
};

}  // namespace dorvilex::reference::testing
