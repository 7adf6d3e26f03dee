#pragma once

#include "app/lathe/machine/LatheState.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "tests/support/HomeFixture.h"

namespace dorvilex::lathe::project::test {

// A fresh home, a manager over it with an asset folder of the test's own,
// and a lathe on the manual clock.
class ProjectsFixture : public dorvilex::testing::HomeFixture {
protected:
    // A tube stock; designated initialisers would leave members unnamed.
    static WorkpieceOptions tube(double innerDiameter, bool internalGrip = false)
    {
        WorkpieceOptions o;
        o.isTubolare = true;
        o.innerDiameter = innerDiameter;
        o.isInternalGrip = internalGrip;
        return o;
    }

    LatheProjectManager manager{ts.services(), assets.path()};
    LatheState state{ts.clock};
};

}  // namespace dorvilex::lathe::project::test
