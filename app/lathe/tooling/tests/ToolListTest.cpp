/*
 * Checks the printable tool list: the text of a row, which tools get in, and the headings and file
 * name around it.
 */
#include "app/lathe/tooling/ToolList.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe::tooling {
namespace {

// Tools are active unless a test says otherwise, since inactive ones are left out of the list.
LatheTool tool(int number, std::string name, bool active = true)
{
    LatheTool t;
    t.toolNumber = number;
    t.name = std::move(name);
    t.isActive = active;
    return t;
}

TEST(ToolList, RowsAreTheWearOffsetsInFixedDecimals)
{
    // The base geometry X of 45 must not show up: the X column holds the wear offset alone. The
    // empty name prints as a dash, and 0.1234 is cut to the three decimals 0.123.
    LatheTool t = tool(7, "");
    t.type = ToolType::threadingExternal;
    t.holderType = HolderType::esternoRadiale;
    t.sporgenza = 30;
    t.offsetX = -0.05;
    t.offsetZ = 0.1234;
    t.baseGeometryX = 45;
    t.noseRadius = 0.4;
    t.tip = TipDirection::tip4;
    t.insertShape = InsertShape::W;
    EXPECT_EQ(toolListRow(t), (ToolListRow{"T7", "—", "Filettatura esterna", "Esterno radiale", "30.0 mm",
                                           "-0.050", "0.123", "0.400", "4", "W"}));
    EXPECT_EQ(toolListColumns()[3], "Porta utensile");
}

TEST(ToolList, OnlyActiveToolsAndNothingWithoutThem)
{
    // With no active tool there is no document at all, rather than one without rows.
    EXPECT_FALSE(buildToolList(1, "Vexmor KWL", {tool(1, "a", false), tool(2, "b", false)}).has_value());
    const auto doc = buildToolList(2, "Vexmor KWL", {tool(1, "a"), tool(2, "b", false), tool(3, "c")});
    ASSERT_TRUE(doc.has_value());
    ASSERT_EQ(doc->rows.size(), 2u);
    EXPECT_EQ(doc->rows[1][1], "c");
    EXPECT_EQ(toolListSubtitle("Vexmor KWL", 2), "Vexmor KWL — Canale 2");
    EXPECT_EQ(toolListPageFooter(2, 3), "Pagina 2 / 3 — Dorvilex");
}

TEST(ToolList, FileNameIsOneSafeComponent)
{
    EXPECT_EQ(toolListFileName("Fanuc 0i-TF", 1), QStringLiteral("Utensili_Fanuc_0i-TF_CH1"));
    // The names carry separators, a parent step and a colon; the result must hold no slash or
    // backslash and must not be the parent step itself.
    for (const char* hostile : {"../../etc/x", "a/b\\c", "..", "con:"}) {
        const QString name = toolListFileName(hostile, 2);
        EXPECT_FALSE(name.contains(u'/')) << hostile;
        EXPECT_FALSE(name.contains(u'\\')) << hostile;
        EXPECT_NE(name, QStringLiteral("..")) << hostile;
    }
}

}  // namespace
}  // namespace dorvilex::lathe::tooling
