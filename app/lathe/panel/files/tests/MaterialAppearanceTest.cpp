#include "app/lathe/panel/files/MaterialAppearance.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe::panel {
namespace {

TEST(MaterialAppearance, NamesStayItalianAndUnknownValuesLookLikeSteel)
{
    EXPECT_STREQ(materialAppearance(WorkpieceMaterialType::plasticBlue).displayName, "Plastica Blu");
    EXPECT_STREQ(materialAppearance(WorkpieceMaterialType::stainless).displayName, "Acciaio Inox");
    EXPECT_EQ(materialAppearance(WorkpieceMaterialType::brass).base, 0xFFD4A84Bu);
    const auto& unknown = materialAppearance(static_cast<WorkpieceMaterialType>(99));
    EXPECT_STREQ(unknown.displayName, "Acciaio");
}

}  // namespace
}  // namespace dorvilex::lathe::panel
