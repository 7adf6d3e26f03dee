// The saved-programs page over the program library: a program saved for
// channel 1 is listed and read back with an empty channel 2; a name that is
// not stored gives nothing.

#include "app/lathe/panel_pages/SavedProgramsLibrary.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "tests/support/TestServices.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::pages;

namespace {

TEST(SavedProgramsLibrary, ListsAndLoadsTheStoredProgramsOfAChannel)
{
    dorvilex::testing::TestServices ts;
    QTemporaryDir assets;
    project::LatheProjectManager library(ts.services(), assets.path());
    LatheState state(ts.clock);
    state.setProgramText(1, "O0001\nG0 X10\nM30");
    ASSERT_TRUE(library.saveProgram(QStringLiteral("O0001"), state));

    const SavedProgramsSource source = savedProgramsFrom(library);
    std::vector<SavedProgramEntry> listed;
    source.list(1, [&](std::vector<SavedProgramEntry> e) { listed = std::move(e); });
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "O0001");

    std::optional<SavedProgramTexts> texts;
    source.load("O0001", [&](std::optional<SavedProgramTexts> t) { texts = std::move(t); });
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->channel1, "O0001\nG0 X10\nM30");
    EXPECT_EQ(texts->channel2, "");

    bool answered = false;
    source.load("../O0001", [&](std::optional<SavedProgramTexts> t) {
        answered = true;
        EXPECT_FALSE(t);
    });
    EXPECT_TRUE(answered);
}

}  // namespace
