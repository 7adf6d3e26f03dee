#include "app/viewer/server/PanelServers.h"
#include "app/viewer/server/tests/AssetTree.h"
#include "app/viewer/server/tests/HttpClient.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace dorvilex;
using namespace dorvilex::viewer;
using namespace dorvilex::viewer::testing;

namespace {

struct PanelFixture : ::testing::Test, AssetFolders {
    void SetUp() override
    {
        write(assets + "/panel/pannello_operatore.html",
              "<html><head><title>p</title></head><body><head>x</head></body></html>");
        write(assets + "/panel/manuale_pannello.html", "<p>manuale</p>");
        write(assets + "/panel/pannello.css", "body{}");
        write(assets + "/panel/icona.svg", "<svg/>");
        write(assets + "/panel/panel.js", "export {}");
        write(three + "/build/three.module.js", "import './three.core.js';");
        write(three + "/build/three.core.js", "export const REVISION='184';");
        write(three + "/build/style.css", "a{}");
    }
    AssetBundle bundle() const { return AssetBundle(assets, three); }
};

}  // namespace

TEST_F(PanelFixture, PanelGetsItsImportMapAfterTheFirstHeadAndTheLocalModule)
{
    QString error;
    auto panel = PanelServer::start(PanelServer::Kind::operatorPanel, bundle(), clock, &error);
    ASSERT_TRUE(panel) << error.toStdString();
    const quint16 p = quint16(panel->port());
    const QByteArray body = get(p, "/index.html").body;
    const QByteArray map = "<head>\n<script type=\"importmap\">{\"imports\":{\"three\":\"http://127.0.0.1:"
                           + QByteArray::number(p) + "/build/three.module.js\"}}</script>";
    EXPECT_EQ(body.count(map), 1);
    EXPECT_TRUE(body.startsWith("<html>" + map + "<title>"));
    const Answer module = get(p, "/build/three.module.js");
    EXPECT_EQ(module.header("cache-control"), "public, max-age=86400");
    EXPECT_EQ(get(p, "/build/three.core.js").body, "export const REVISION='184';");
    EXPECT_EQ(get(p, "/pannello.css").header("content-type"), "text/css");
    EXPECT_EQ(get(p, "/icona.svg").status, 404);
    EXPECT_EQ(get(p, "/manuale.html").status, 404);
    EXPECT_EQ(get(p, "/../assets/panel/panel.js").status, 404);

    auto manual = PanelServer::start(PanelServer::Kind::manual, bundle(), clock, &error);
    ASSERT_TRUE(manual);
    EXPECT_EQ(get(quint16(manual->port()), "/manuale.html").body, "<p>manuale</p>");
    EXPECT_TRUE(manual->manualUrl().endsWith(QStringLiteral("/manuale.html")));
}

TEST_F(PanelFixture, APanelPageThatImportsFromAPublicAddressIsRefused)
{
    write(assets + "/panel/pannello_operatore.html",
          "<head></head><script type=module>import * as T from "
          "'https://cdn.example.net/npm/three@0.184.0/build/three.module.js'</script>");
    QString error;
    EXPECT_FALSE(PanelServer::start(PanelServer::Kind::operatorPanel, bundle(), clock, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("indirizzo esterno")));
    EXPECT_FALSE(PanelServer::panelWithImportMap(QStringLiteral("<p>no head, local only</p>"), 1)
                 == std::nullopt);
}
