#include "app/printer/projects_screens/PrinterProjectsScreen.h"

#include "app/account/session/AuthService.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/projects/cloud/tests/CloudClientsFixture.h"
#include "app/projects/cloud_screens/CloudDialogs.h"
#include "app/projects/cloud_screens/ProjectsTabs.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/RootOverlay.h"
#include "tests/support/LocalBackendUsers.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"
#include "tools/local_backend/LocalBackend.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace dorvilex::printer {
namespace {

using Json = nlohmann::ordered_json;
using dorvilex::testing::waitUntil;

// The printer's projects page over the real local backend, signed in as a
// fresh user who keeps a lathe's, a mill's and a printer's program.
struct PrinterCloudTab : dorvilex::testing::CloudClientsFixture {
    PrinterCloudTab()
    {
        backend = std::make_unique<tools::LocalBackend>(dorvilex::testing::localBackendOptions(data.path()));
        EXPECT_TRUE(backend->start());
        env = std::make_unique<dorvilex::testing::ScopedEnv>("DORVILEX_BACKEND_URL",
                                                             backend->baseUrl().toUtf8());
        nav.resize(720, 640);
        nav.push(new QWidget, QStringLiteral("home"));
        overlay = new ui::RootOverlay(&nav, core::defaultScheduler());
        nav.show();
    }

    void signUp()
    {
        core::HttpClient client(core::defaultScheduler());
        const QString token = dorvilex::testing::registerLocalUser(client, "anna.printer@example.com");
        ASSERT_FALSE(token.isEmpty());
        tokens.set(token);
    }

    void upload(const QString& name, const QString& text, const QString& machine)
    {
        std::optional<bool> ok;
        cloud->createProject(
            name, {}, text, [&](const projects::CloudResult<projects::CloudProject>& r) { ok = r.success; },
            machine);
        ASSERT_TRUE(waitUntil([&] { return ok.has_value(); }, 20'000));
        ASSERT_TRUE(*ok) << name.toStdString();
    }

    std::vector<QString> serverNames(const QString& machine)
    {
        std::optional<projects::CloudResult<projects::CloudProjectList>> out;
        cloud->getProjects(machine,
                           [&](const projects::CloudResult<projects::CloudProjectList>& r) { out = r; });
        EXPECT_TRUE(waitUntil([&] { return out.has_value(); }, 20'000));
        std::vector<QString> names;
        if (out && out->data)
            for (const projects::CloudProject& p : out->data->items)
                names.push_back(p.name);
        return names;
    }

    PrinterProjectsScreen* openPage()
    {
        PrinterProjectsArgs a;
        a.storage = std::make_shared<PrinterProgramStorage>(
            ts, [](const QString&) -> std::optional<QString> { return QStringLiteral("; DEMO\nG28\n"); });
        a.currentProgramText = [this] { return editor; };
        a.loadProgram = [this](QString text, QString name) { loaded.emplace_back(text, name); };
        a.notify = [](const QString&, bool) {};
        a.cloudServices = [this] {
            projects::CloudPanelServices s;
            s.readToken = [this](std::function<void(std::optional<QString>)> done) {
                auth->getToken(std::move(done));
            };
            s.cloud = cloud.get();
            return s;
        };
        auto* page = new PrinterProjectsScreen(ts, std::move(a));
        nav.push(page, QStringLiteral("printer_projects"));
        ts.clock.runDue();
        return page;
    }

    static bool settled(projects::CloudProjectsPanel* panel)
    {
        return waitUntil([panel] { return panel->authKnown() && !panel->loading() && panel->list(); },
                         20'000);
    }

    template <typename D>
    D* top()
    {
        QCoreApplication::processEvents();
        return qobject_cast<D*>(nav.topPage());
    }

    QTemporaryDir data;
    std::unique_ptr<tools::LocalBackend> backend;
    std::unique_ptr<dorvilex::testing::ScopedEnv> env;
    ui::Navigator nav{QStringLiteral("test")};
    ui::RootOverlay* overlay = nullptr;
    QString editor;
    std::vector<std::pair<QString, QString>> loaded;
};

// The cloud tab lists only the printer's programs; one loads into the
// printer under its cloud name, and the editor's program is saved there.
TEST_F(PrinterCloudTab, ListsLoadsAndSavesOnlyThePrintersPrograms)
{
    signUp();
    const QString vase = QStringLiteral("; vaso\nG28\nG1 X10 Y10 F1200\n");
    upload(QStringLiteral("Vaso"), vase, QStringLiteral("printer"));
    upload(QStringLiteral("Albero"), QStringLiteral("O0001\nG0 X20 Z2\nM30\n"), QStringLiteral("lathe"));
    upload(QStringLiteral("Piastra"), QStringLiteral("O0002\nG0 X10 Y10\nM30\n"), QStringLiteral("milling"));

    PrinterProjectsScreen* page = openPage();
    projects::ProjectsTabs* tabs = page->tabs();
    ASSERT_NE(tabs, nullptr);
    EXPECT_FALSE(tabs->tabBar()->isTabVisible(1)) << "the printer's examples are the gallery's";
    tabs->openTab(2);
    projects::CloudProjectsPanel* panel = tabs->cloudPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(settled(panel));
    ASSERT_EQ(panel->items().size(), 1u);
    EXPECT_EQ(panel->items()[0].name, QStringLiteral("Vaso"));
    EXPECT_EQ(panel->items()[0].machineType, QStringLiteral("printer"));

    panel->loadItem(panel->items()[0]);
    ASSERT_TRUE(waitUntil([&] { return !loaded.empty(); }, 20'000));
    EXPECT_EQ(loaded[0], std::make_pair(vase, QStringLiteral("Vaso")));

    editor = QStringLiteral("; cubo\nG28\nG1 Z0.2 F600\n");
    emit panel->saveButton()->clicked();
    auto* dialog = top<projects::CloudSaveDialog>();
    ASSERT_NE(dialog, nullptr) << "a printer saves only programs: no choice is asked";
    dialog->nameField()->setText(QStringLiteral("Cubo"));
    emit dialog->saveButton()->clicked();
    ASSERT_TRUE(waitUntil([&] { return serverNames(QStringLiteral("printer")).size() == 2; }, 20'000));
    const std::vector<QString> printers = serverNames(QStringLiteral("printer"));
    EXPECT_NE(std::find(printers.begin(), printers.end(), QStringLiteral("Cubo")), printers.end());
    EXPECT_EQ(serverNames(QStringLiteral("lathe")), std::vector<QString>{QStringLiteral("Albero")});
}

// A printer saves programs alone, so its empty cloud tab names only the
// program, in the user's language, where the lathe and the mill also name
// projects and drawings.
TEST_F(PrinterCloudTab, AnEmptyCloudNamesOnlyTheProgramAsWhatCanBeSaved)
{
    core::LocalizationProvider l10n{dorvilex::testing::sourceAssets()};
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    signUp();
    upload(QStringLiteral("Albero"), QStringLiteral("O0001\nG0 X20 Z2\nM30\n"), QStringLiteral("lathe"));
    const struct {
        const char* language;
        const char* hint;
    } cases[] = {
        {"it", "Usa \"Salva nel cloud\" per caricare il programma di stampa."},
        {"en", "Use \"Save to cloud\" to upload the print program."},
        {"ar", "استخدم \"حفظ في السحابة\" لرفع برنامج الطباعة."},
    };
    for (const auto& c : cases) {
        l10n.load(QString::fromLatin1(c.language), false);
        ASSERT_TRUE(l10n.waitUntilSettled(10000));
        PrinterProjectsScreen* page = openPage();
        page->tabs()->openTab(2);
        projects::CloudProjectsPanel* panel = page->tabs()->cloudPanel();
        ASSERT_TRUE(settled(panel));
        EXPECT_TRUE(panel->items().empty()) << "the lathe's program is not the printer's";
        QCoreApplication::processEvents();
        auto* hint = panel->findChild<QLabel*>(QStringLiteral("cloudSaveHint"));
        ASSERT_NE(hint, nullptr) << c.language;
        EXPECT_EQ(hint->text(), QString::fromUtf8(c.hint)) << c.language;
        nav.pop();
    }
}

// Whatever reaches the printer from the cloud: only a printer's program is
// handed over, and the page then makes way for the printer; a blank editor
// or another kind has nothing to upload.
TEST(PrinterCloudHost, LoadsOnlyPrinterProgramsAndUploadsOnlyAProgramWithCode)
{
    std::vector<std::pair<QString, QString>> loaded;
    QString editor;
    // What the host did, in order: "load", "done", "close".
    std::vector<std::string> steps;
    PrinterProjectsArgs args;
    args.currentProgramText = [&] { return editor; };
    args.loadProgram = [&](QString text, QString name) {
        loaded.emplace_back(text, name);
        steps.push_back("load");
    };
    args.closeIfPossible = [&] { steps.push_back("close"); };
    const projects::CloudPanelHost host = printerCloudHost(args);
    EXPECT_EQ(host.machineType, QStringLiteral("printer"));
    EXPECT_FALSE(host.allowProject);
    EXPECT_FALSE(host.allowDrawing);
    EXPECT_FALSE(host.brand);

    struct Case {
        const char* machine;
        const char* kind;
        bool applied;
    };
    const Case cases[] = {
        {"printer", "program", true},  {"printer", "project", false}, {"lathe", "program", false},
        {"milling", "program", false}, {"milling", "project", false},
    };
    for (const Case& c : cases) {
        loaded.clear();
        steps.clear();
        projects::CloudProject item;
        item.name = QStringLiteral("P");
        item.machineType = QString::fromLatin1(c.machine);
        item.kind = QString::fromLatin1(c.kind);
        std::optional<bool> done;
        host.onLoad(item, QStringLiteral("G28\n"), [&](bool ok) {
            done = ok;
            steps.push_back("done");
        });
        ASSERT_TRUE(done.has_value()) << c.machine << ' ' << c.kind;
        EXPECT_EQ(*done, c.applied) << c.machine << ' ' << c.kind;
        EXPECT_EQ(loaded.size(), c.applied ? 1u : 0u) << c.machine << ' ' << c.kind;
        // An applied program closes the page after the panel heard of it; a
        // refused item leaves the page open.
        const std::vector<std::string> expected = c.applied
                                                      ? std::vector<std::string>{"load", "done", "close"}
                                                      : std::vector<std::string>{"done"};
        EXPECT_EQ(steps, expected) << c.machine << ' ' << c.kind;
    }

    struct Upload {
        const char* editor;
        const char* kind;
        std::optional<QString> sent;
    };
    const Upload uploads[] = {
        {"", "program", std::nullopt},
        {"  \n\t", "program", std::nullopt},
        {"G28\nG1 X5\n", "program", QStringLiteral("G28\nG1 X5\n")},
        {"G28\n", "project", std::nullopt},
    };
    for (const Upload& u : uploads) {
        editor = QString::fromLatin1(u.editor);
        std::optional<std::optional<QString>> got;
        host.getContent(QString::fromLatin1(u.kind), [&](std::optional<QString> text) { got = text; });
        ASSERT_TRUE(got.has_value()) << u.editor;
        EXPECT_EQ(*got, u.sent) << u.editor << ' ' << u.kind;
    }
}

}  // namespace
}  // namespace dorvilex::printer
