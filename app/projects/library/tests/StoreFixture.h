#pragma once

#include "app/projects/library/ProjectManager.h"
#include "tests/support/HomeFixture.h"

namespace dorvilex::projects::test {

// A fresh home and a store over it with an asset folder of the test's own.
class StoreFixture : public dorvilex::testing::HomeFixture {
protected:
    ProjectManager manager{ts.services(), assets.path(), QStringLiteral("KWL 2AX")};
};

}  // namespace dorvilex::projects::test
