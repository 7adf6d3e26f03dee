#pragma once

#include <QString>

namespace dorvilex::testing {

// The source tree's and the build's folders, for the tests that read real
// files or start built programs. They come from one source generated into the
// build tree (tests/support/SourcePaths.cpp.in) rather than from each test's
// command line, where a folder would make every clone folder's objects differ
// for the compiler cache.

// The source tree's root.
QString sourceRoot();
// The source tree's assets/.
QString sourceAssets();
// The three.js package the pages load (node_modules/three).
QString threeRoot();
// The translation files' script (tools/i18n/arb.py).
QString i18nTool();
// The build's bin/ folder: the application, the backend and their data/.
QString binDir();

}  // namespace dorvilex::testing
