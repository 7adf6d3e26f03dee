// The lathe information page: capability figures from its own default
// geometry whatever lathe is open, the version while it has not been read,
// and card titles in capitals.

#include "app/lathe/screens/LatheInfoPage.h"
#include "app/core/appinfo/AppVersion.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/MachineGeometry.h"

#include <gtest/gtest.h>

#include <QLabel>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::screens;

namespace {

QStringList labelTexts(const QWidget& page, const char* name)
{
    QStringList out;
    for (const QLabel* l : page.findChildren<QLabel*>(QLatin1String(name)))
        out << l->text();
    return out;
}

TEST(LatheInfoPageTest, CapabilitiesComeFromTheDefaultGeometryOnly)
{
    const std::vector<LatheInfoPage::Capability> caps = LatheInfoPage::capabilities();
    QStringList values;
    for (const auto& c : caps)
        values << c.value;
    EXPECT_EQ(values,
              (QStringList{"Ø 540 mm", "Ø 500 mm", "3200 mm", "Ø 97 mm", "X · Z · Y · C", "2", "12"}));
    // A lathe with other travels changes nothing: the figures are the page's own.
    MachineGeometry other;
    other.xMaxTravel = 100.0;
    other.zMinTravel = -10.0;
    EXPECT_EQ(LatheInfoPage::infoMachineGeometry().xMaxTravel, 230.0);
    EXPECT_EQ(&LatheInfoPage::infoMachineGeometry(), &LatheInfoPage::infoMachineGeometry());
    LatheInfoPage page;
    EXPECT_EQ(labelTexts(page, "capValue"), values.mid(0, 7));
}

TEST(LatheInfoPageTest, AnUnreadVersionShowsAsZerosAndTitlesAreInCapitals)
{
    ASSERT_FALSE(core::AppVersion::isInitialised()) << "this test runs before anything reads the version";
    LatheInfoPage page;
    const QStringList badge = labelTexts(page, "infoVersionBadge");
    ASSERT_EQ(badge.size(), 1);
    EXPECT_TRUE(badge[0].endsWith(" 0.0.0")) << badge[0].toStdString();
    EXPECT_EQ(labelTexts(page, "infoFooterVersion"), QStringList{"v0.0.0"});
    const QStringList titles = labelTexts(page, "infoCardTitle");
    EXPECT_EQ(titles.size(), 7);
    EXPECT_TRUE(titles.contains(core::tr("lathe.cap_title").toUpper()));
    for (const QString& t : titles)
        EXPECT_EQ(t, t.toUpper());
}

}  // namespace
