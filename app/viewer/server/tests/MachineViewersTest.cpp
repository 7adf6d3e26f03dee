#include "app/viewer/server/MachineViewers.h"

#include "app/lathe/view_sync/LathePageActions.h"
#include "app/milling/view_sync/MillingPageActions.h"
#include "app/printer/view_sync/PrinterPageActions.h"
#include "app/viewer/server/ViewerPageServer.h"
#include "app/viewer/server/tests/AssetTree.h"
#include "app/viewer/server/tests/HttpClient.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::viewer;
using namespace dorvilex::viewer::testing;

namespace {

MachineViewer machine(const char* id, const char* scheme)
{
    MachineViewer m;
    m.id = QString::fromLatin1(id);
    m.actionScheme = QString::fromLatin1(scheme);
    return m;
}

// A fourth machine, as a new machine's library would describe itself.
MachineViewer drill()
{
    MachineViewer m = machine("drill", "drill-action");
    m.headerEntry = QStringLiteral("trapano");
    m.work.pageAsset = QStringLiteral("assets/web/drill_3d_workscreen.html");
    m.work.modelAsset = QStringLiteral("assets/models/drill.glb");
    m.work.workScreen = true;
    m.work.logTag = QStringLiteral("DrillViewer");
    m.showcase.pageAsset = QStringLiteral("assets/web/drill_viewer.html");
    m.showcase.modelAsset = m.work.modelAsset;
    m.showcaseKey = QStringLiteral("vetrina-drill");
    return m;
}

}  // namespace

TEST(MachineViewers, RefusesWhatWouldMakeTwoMachinesOneOrComesAfterTheEngineStarted)
{
    MachineViewers registry;
    struct Case {
        const char* id;
        const char* scheme;
        bool accepted;
    } cases[] = {
        {"drill", "drill-action", true}, {"drill", "other-action", false},  // the same machine twice
        {"saw", "drill-action", false},  // two machines, one scheme
        {"", "blank-action", false},     {"saw", "Saw-action", false},     {"saw", "1saw", false},
        {"saw", "saw action", false},    {"saw", "saw://x", false},        {"saw", "", false},
        {"saw", "saw+v2.action", true},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(registry.add(machine(c.id, c.scheme), &error), c.accepted) << c.id << " " << c.scheme;
        EXPECT_EQ(error.isEmpty(), c.accepted) << error.toStdString();
    }
    ASSERT_EQ(registry.machines().size(), 2u);
    EXPECT_EQ(registry.machines()[0].id, QStringLiteral("drill"));
    EXPECT_EQ(registry.schemes(),
              (std::vector<QString>{QStringLiteral("drill-action"), QStringLiteral("saw+v2.action")}));
    EXPECT_EQ(registry.find(QStringLiteral("saw"))->actionScheme, QStringLiteral("saw+v2.action"));
    EXPECT_EQ(registry.find(QStringLiteral("lathe")), nullptr);

    // Once the schemes went to the web engine a later machine would be deaf: refused.
    registry.seal();
    QString error;
    EXPECT_FALSE(registry.add(machine("late", "late-action"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("motore web"))) << error.toStdString();
    EXPECT_EQ(registry.machines().size(), 2u);
}

// Saved pages, settings and the page files rely on these names and ports.
TEST(MachineViewers, TheThreeMachinesRegisterInTheShowcasesOrderWithTheirOwnNames)
{
    MachineViewers registry;
    for (const MachineViewer* m :
         {&lathe::latheMachineViewer(), &milling::millingMachineViewer(), &printer::printerMachineViewer()})
        EXPECT_TRUE(registry.add(*m)) << m->id.toStdString();
    struct Expected {
        const char* scheme;
        const char* header;
        const char* workPage;
        const char* showcasePage;
        int port;
    } expected[] = {
        {"lathe-action", "tornio", "assets/web/lathe_3d_workscreen.html", "assets/web/lathe_viewer.html",
         51823},
        {"milling-action", "fresa", "assets/web/milling_3d_workscreen.html", "assets/web/milling_viewer.html",
         0},
        {"printer-action", "stampante", "assets/web/printer_3d_workscreen.html",
         "assets/web/printer_viewer.html", 0},
    };
    ASSERT_EQ(registry.machines().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const MachineViewer& m = registry.machines()[i];
        SCOPED_TRACE(m.id.toStdString());
        EXPECT_EQ(m.actionScheme, QLatin1String(expected[i].scheme));
        EXPECT_EQ(m.headerEntry, QLatin1String(expected[i].header));
        EXPECT_EQ(m.work.pageAsset, QLatin1String(expected[i].workPage));
        EXPECT_EQ(m.showcase.pageAsset, QLatin1String(expected[i].showcasePage));
        EXPECT_EQ(m.work.preferredPort, expected[i].port);
        EXPECT_TRUE(m.work.workScreen);
        EXPECT_FALSE(m.showcase.workScreen);
        EXPECT_TRUE(m.card) << "a card for the showcase";
    }
}

// A new machine registers with one call; the server serves its pages as it does the others'.
TEST(MachineViewers, AFourthMachinesPagesAreServedFromItsRegistration)
{
    AssetFolders folders;
    const QString& assets = folders.assets;
    const QString& three = folders.three;
    write(assets + "/web/drill_3d_workscreen.html", "<p>work MODEL_URL_PLACEHOLDER</p>");
    write(assets + "/web/drill_viewer.html", "<p>card</p>");
    write(assets + "/models/drill.glb", QByteArray(700, 'd'));
    MachineViewers registry;
    ASSERT_TRUE(registry.add(drill()));
    const MachineViewer& m = *registry.find(QStringLiteral("drill"));

    QString error;
    auto work = ViewerPageServer::start(m.work, AssetBundle(assets, three), folders.clock, &error);
    ASSERT_TRUE(work) << error.toStdString();
    auto card = ViewerPageServer::start(m.showcase, AssetBundle(assets, three), folders.clock, &error);
    ASSERT_TRUE(card) << error.toStdString();
    int recorded = 0;
    work->setRecorder([&](const QString&, std::int64_t, std::int64_t, bool) { ++recorded; });
    card->setRecorder([&](const QString&, std::int64_t, std::int64_t, bool) { ++recorded; });

    const quint16 wp = quint16(work->port());
    EXPECT_EQ(get(wp, "/").body, "<p>work http://127.0.0.1:" + QByteArray::number(wp) + "/model.glb</p>");
    EXPECT_EQ(get(wp, "/model.glb").body.size(), 700);
    EXPECT_EQ(get(wp, "/__sonda").status, 204);
    EXPECT_EQ(get(wp, "/punte_base.glb").status, 404);  // not asked for
    const quint16 cp = quint16(card->port());
    EXPECT_EQ(get(cp, "/").body, "<p>card</p>");
    EXPECT_EQ(get(cp, "/__sonda").status, 404);
    EXPECT_EQ(recorded, 3) << "only the work page's requests are recorded, the probe not";
}
