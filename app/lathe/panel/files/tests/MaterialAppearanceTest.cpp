/*
 * Checks how a workpiece material is shown in two places: the fixed appearance entries, whose
 * names do not follow the language, and the info line of a saved project, which is translated. The
 * second test takes one provider through four languages and compares whole strings, so a changed
 * separator or number format fails it too.
 */
#include "app/lathe/panel/files/MaterialAppearance.h"
#include "app/lathe/panel/files/ProjectViews.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe::panel {
namespace {

TEST(MaterialAppearance, NamesStayItalianAndUnknownValuesLookLikeSteel)
{
    EXPECT_STREQ(materialAppearance(WorkpieceMaterialType::plasticBlue).displayName, "Plastica Blu");
    EXPECT_STREQ(materialAppearance(WorkpieceMaterialType::stainless).displayName, "Acciaio Inox");
    EXPECT_EQ(materialAppearance(WorkpieceMaterialType::brass).base, 0xFFD4A84Bu);
    // A value outside the enumeration has to give a complete entry, with a name and a label key,
    // because the caller reads both without asking whether the material is known.
    const auto& unknown = materialAppearance(static_cast<WorkpieceMaterialType>(99));
    EXPECT_STREQ(unknown.displayName, "Acciaio");
    EXPECT_STREQ(unknown.labelKey, "lathe.material_steel");
    EXPECT_STREQ(materialAppearance(WorkpieceMaterialType::stainless).labelKey,
                 "lathe.material_stainlessSteel");
    EXPECT_STREQ(materialAppearance(WorkpieceMaterialType::plasticBlack).labelKey,
                 "lathe.material_plasticBlack");
}

// A project card names its stock's material and the twin spindle in the
// user's language; they were Italian in every language.
TEST(ProjectInfoLine, TheMaterialAndTheTwinSpindleAreInTheUsersLanguage)
{
    core::ScopedPlatformLocales locales{{{"it", "IT"}}};
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    SavedProjectView project;
    project.diameter = 50.0;
    project.length = 120.0;
    project.materialType = WorkpieceMaterialType::stainless;
    project.twoChannels = true;
    // The copy keeps the 50.0 by 120.0 size, so the two lines differ in the material and in the
    // spindle part, which goes together with its bullet when twoChannels is false.
    SavedProjectView plain = project;
    plain.materialType = WorkpieceMaterialType::plasticBlue;
    plain.twoChannels = false;
    struct Case {
        const char* language;
        const char* twin;
        const char* plain;
    };
    const Case cases[] = {
        {"it", "Ø50.0 x 120.0 • Acciaio inox • Bimandrino", "Ø50.0 x 120.0 • Plastica blu"},
        {"en", "Ø50.0 x 120.0 • Stainless steel • Twin spindle", "Ø50.0 x 120.0 • Blue plastic"},
        {"de", "Ø50.0 x 120.0 • Edelstahl • Doppelspindel", "Ø50.0 x 120.0 • Kunststoff blau"},
        {"ar", "Ø50.0 x 120.0 • فولاذ مقاوم للصدأ • عمودا دوران", "Ø50.0 x 120.0 • بلاستيك أزرق"},
    };
    for (const Case& c : cases) {
        // The lines are compared after the load has settled; read earlier, they could still be in
        // the language of the previous row.
        l10n.load(QString::fromLatin1(c.language), false);
        ASSERT_TRUE(l10n.waitUntilSettled(10000));
        EXPECT_EQ(projectInfoLine(project, {}), QString::fromUtf8(c.twin)) << c.language;
        EXPECT_EQ(projectInfoLine(plain, {}), QString::fromUtf8(c.plain)) << c.language;
    }
}

}  // namespace
}  // namespace dorvilex::lathe::panel
