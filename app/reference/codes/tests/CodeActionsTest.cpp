#include "app/reference/codes/CodeActions.h"

#include "app/reference/codes/tests/SeededProvider.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::codes;
using namespace dorvilex::reference;
using namespace dorvilex::reference::testing;

namespace {

TEST_F(SeededCodes, TabsAndTheirCountsPerControl)
{
    struct Case {
        const char* brand;
        const char* control;
        int g, m, aux;
        std::vector<std::string> sections;
    };
    // Fixture sizes: FANUC G3 M2 T1 S1 F1 H1; SIEMENS G30 M2 T2 (its D and
    // CYCLE codes never in a tab); HEIDENHAIN L0, L1, 28 M functions, one T.
    const Case cases[] = {
        {"FANUC", "FANUC Series 0i-F", 3, 2, 4, {"T", "S", "F", "H"}},
        {"SIEMENS", "SIEMENS 840D sl", 30, 2, 2, {"T"}},
        {"HEIDENHAIN", "HEIDENHAIN TNC 640", 2, 28, 1, {"T"}},
    };
    for (const Case& c : cases) {
        select(c.brand, c.control);
        const ControlCodeTabs tabs = controlCodeTabs(*provider);
        EXPECT_EQ(tabs.count(0), c.g) << c.control;
        EXPECT_EQ(tabs.count(1), c.m) << c.control;
        EXPECT_EQ(tabs.count(2), c.aux) << c.control;
        std::vector<std::string> letters;
        for (const AuxSection& s : tabs.auxSections)
            letters.push_back(s.letter);
        EXPECT_EQ(letters, c.sections) << c.control;
    }
    EXPECT_EQ(newCodeTypeForTab(0), "G");
    EXPECT_EQ(newCodeTypeForTab(1), "M");
    EXPECT_EQ(newCodeTypeForTab(2), "T");
    EXPECT_EQ(tabForCodeType("m"), 1);
    EXPECT_EQ(tabForCodeType("S"), 2);
}

TEST_F(SeededCodes, OnlyTheUsersOwnCodesAreEditedOrDeleted)
{
    select("FANUC", "FANUC Series 0i-F");
    Code mine;
    mine.controlId = provider->userCodeControlIdOfSelected();
    mine.type = "G";
    mine.code = "G10";
    mine.descriptionIt = mine.descriptionEn = "mio";
    ASSERT_TRUE(t.db->insertCode(mine).ok());
    provider->loadCodesForControlName("FANUC Series 0i-F");
    const auto& g = provider->codes("G");
    ASSERT_EQ(texts(g), (std::vector<std::string>{"G0", "G1", "G2", "G10"}));
    const Code builtIn = g.front();
    const Code own = g.back();
    EXPECT_FALSE(offersEditAndDelete(*provider, builtIn));
    EXPECT_TRUE(offersEditAndDelete(*provider, own));

    // A built-in row is shared by the brand's controls: refused, with the reason, nothing deleted.
    const auto rows = codeRows();
    const DeleteOutcome refused = deleteCustomCode(*provider, builtIn);
    EXPECT_EQ(refused.kind, DeleteOutcome::Kind::refusedBuiltIn);
    EXPECT_EQ(refused.messageKey(), "codes.cs_deleteBuiltInRefused");
    EXPECT_EQ(codeRows(), rows);
    EXPECT_EQ(provider->codes("G").size(), 4u);

    // A code without a row (a fallback) was never stored: no success notice.
    Code fallback;
    fallback.type = "G";
    fallback.code = "G0";
    const DeleteOutcome notStored = deleteCustomCode(*provider, fallback);
    EXPECT_EQ(notStored.kind, DeleteOutcome::Kind::refusedNotStored);
    EXPECT_NE(notStored.messageKey(), "codes.cs_codeDeleted");
    EXPECT_EQ(codeRows(), rows);

    int notified = 0;
    const auto token = provider->addListener([&] { ++notified; });
    const DeleteOutcome deleted = deleteCustomCode(*provider, own);
    EXPECT_EQ(deleted.kind, DeleteOutcome::Kind::deleted);
    EXPECT_EQ(deleted.messageKey(), "codes.cs_codeDeleted");
    EXPECT_STREQ(deleted.colour(), "green");
    EXPECT_EQ(codeRows(), rows - 1);
    EXPECT_EQ(texts(provider->codes("G")), (std::vector<std::string>{"G0", "G1", "G2"}));
    EXPECT_GE(notified, 1);
    provider->removeListener(token);

    // The same code again: its row is gone, so no success notice either.
    const DeleteOutcome again = deleteCustomCode(*provider, own);
    EXPECT_NE(again.kind, DeleteOutcome::Kind::deleted);
    EXPECT_EQ(codeRows(), rows - 1);
}

}  // namespace
