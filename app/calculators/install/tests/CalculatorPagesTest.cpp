/*
 * Checks the installed builders by the type of widget they make, and checks the sources'
 * translation keys against the shipped Italian files. The first test goes through the same header
 * hooks and screen registry that installCalculators fills. The second reads source text from disk,
 * so it depends on the source tree being present at run time.
 */
#include "app/calculators/install/CalculatorPages.h"
#include "app/calculators/converter_screens/UnitConverter.h"
#include "app/calculators/cutting_screens/CuttingParametersCalculator.h"
#include "app/calculators/history/CalcHistory.h"
#include "app/calculators/hub_screens/CalculatorsHub.h"
#include "app/calculators/roughness_screens/RoughnessReference.h"
#include "app/calculators/scientific_screens/ScientificCalculator.h"

#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "tests/support/SourcePaths.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace dorvilex;
using namespace dorvilex::calculators;

// The pages the shell places, built as the shell builds them.
TEST(CalculatorPages, InstallRegistersTheHeaderPagesAndTheHubsScreens)
{
    QTemporaryDir dir;
    core::ManualScheduler clock;
    core::PreferencesStore prefs(dir.filePath(QStringLiteral("p.json")), clock);
    int clicks = 0;
    // The empty last initializer leaves the footer builder unset; the lambda counts key clicks for
    // the check at the end.
    const CalculatorPages pages = installCalculators({&prefs, &clock, [&clicks] { ++clicks; }, {}});
    // Takes ownership of the raw widget a builder returns, so each is deleted at the end of its
    // check. An unset builder gives null, which fails the cast instead of throwing.
    const auto built = [](const std::function<QWidget*()>& builder) {
        return std::unique_ptr<QWidget>(builder ? builder() : nullptr);
    };
    ui::HeaderHooks& hooks = ui::headerHooks();
    EXPECT_NE(dynamic_cast<CalculatorsHub*>(built(hooks.pages[QStringLiteral("metric")]).get()), nullptr);
    EXPECT_NE(
        dynamic_cast<CuttingParametersCalculator*>(built(hooks.pages[QStringLiteral("calculator")]).get()),
        nullptr);
    EXPECT_NE(dynamic_cast<UnitConverter*>(built(hooks.pages[QStringLiteral("converter")]).get()), nullptr);
    EXPECT_NE(dynamic_cast<CuttingParametersCalculator*>(built(pages.cuttingEmbedded).get()), nullptr);
    EXPECT_NE(
        dynamic_cast<RoughnessReference*>(
            std::unique_ptr<QWidget>(MetricScreens::instance().build(QStringLiteral("roughness"))).get()),
        nullptr);
    // Two pads share one history: what one records the other lists.
    auto first = built(pages.scientific);
    auto second = built(pages.scientific);
    auto* a = dynamic_cast<ScientificCalculator*>(first.get());
    auto* b = dynamic_cast<ScientificCalculator*>(second.get());
    ASSERT_TRUE(a && b);
    a->pressKey(QStringLiteral("7"));
    a->pressKey(QStringLiteral("="));
    // Comparing addresses proves that it is one history object, not two with equal content.
    EXPECT_EQ(&b->pad().history(), &a->pad().history());
    EXPECT_EQ(b->pad().history().entries().size(), 1u);
    // One click for "7" and one for "=", both pressed on the first pad.
    EXPECT_EQ(clicks, 2);
}

// Every "calculator.", "converter." and "ui." key the calculators' sources
// name is shipped in Italian, so no page shows a bare key.
TEST(CalculatorPages, EveryKeyTheSourcesNameIsTranslated)
{
    QStringList missing;
    int seen = 0;
    QHash<QString, QJsonObject> files;
    const auto shipped = [&](const QString& ns, const QString& name) {
        // Each namespace's file is parsed once and cached. If a file can't be opened, nothing is
        // cached and value() gives an empty object, so its keys are reported as missing.
        if (!files.contains(ns)) {
            QFile file((dorvilex::testing::sourceAssets() + "/translations/%1_it.arb").arg(ns));
            if (file.open(QIODevice::ReadOnly))
                files.insert(ns, QJsonDocument::fromJson(file.readAll()).object());
        }
        return files.value(ns).contains(name);
    };
    // Matches only when the whole quoted literal is a key: the first capture picks the translation
    // file, the second is the name looked up in it.
    const QRegularExpression literal(QStringLiteral("\"(calculator|converter|ui)\\.([A-Za-z0-9_]+)\""));
    QDir root(dorvilex::testing::sourceAssets());
    // The parent of the assets folder serves as the root for the source paths below.
    root.cdUp();
    for (const char* folder :
         {"scientific_screens", "pad", "cutting", "cutting_screens", "converter", "converter_screens", "hub",
          "hub_screens", "roughness", "roughness_screens", "page_kit", "install"}) {
        // Without the Subdirectories flag only files directly in each folder are read, so nested
        // folders such as tests are not scanned.
        QDirIterator it(root.filePath(QStringLiteral("app/calculators/%1").arg(QLatin1String(folder))),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = literal.globalMatch(text); m.hasNext();) {
                const auto match = m.next();
                ++seen;
                if (!shipped(match.captured(1), match.captured(2)))
                    missing << match.captured(0);
            }
        }
    }
    // Guards against an empty pass: with wrong paths or a broken pattern nothing would be found,
    // and the missing list would be empty too.
    EXPECT_GT(seen, 100);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
}
