#pragma once

#include "app/milling/view_sync/testsupport/MillingPageTable.h"
#include "tests/support/SourcePaths.h"

namespace dorvilex::milling::testing {

// The interface table of this source tree, read once for the whole run.
inline const PageTable& sourcePageTable()
{
    static const PageTable t
        = readPageTable(dorvilex::testing::sourceRoot().toStdString() + "/docs/MILLING_PAGE_INTERFACE.md");
    return t;
}

}  // namespace dorvilex::milling::testing
