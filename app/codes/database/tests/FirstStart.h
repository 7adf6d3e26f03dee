#pragma once

#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/DefaultDataInitializer.h"
#include "app/codes/database/tests/Fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvilex::codes::testing {

// One SMART first start on a fresh database, shared by a suite of tests that
// only read it: seeding every brand takes a while. The suite registers the seed
// tables it wants and then calls startOnce() from its SetUpTestSuite.
class FirstStartSuite : public ::testing::Test {
protected:
    static void startOnce()
    {
        BrandSeeders::resetMitsubishiFlag();
        s_db = new TempDatabase;
        DefaultDataInitializer initializer(*s_db->db);
        s_result = new InitializationResult(initializer.initializeSmart(InitializationMode::smart, {}));
    }
    static void TearDownTestSuite()
    {
        delete s_result;
        delete s_db;
        s_result = nullptr;
        s_db = nullptr;
    }

    // Codes per control of one brand, as "control name=count", in the order of the controls.
    static std::vector<std::string> perControl(const std::string& brand)
    {
        return RawDb(s_db->path)
            .texts("SELECT c.name || '=' || (SELECT COUNT(*) FROM codes WHERE control_id = c.id) "
                   "FROM controls c JOIN brands b ON b.id = c.brand_id WHERE b.name = '"
                   + brand + "' ORDER BY c.id");
    }

    inline static TempDatabase* s_db = nullptr;
    inline static InitializationResult* s_result = nullptr;
};

}  // namespace dorvilex::codes::testing
