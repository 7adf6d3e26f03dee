#include "app/viewer/lifecycle/WorkViewerPagePort.h"
#include "app/viewer/lifecycle/WorkViewer.h"
#include "app/viewer/lifecycle/tests/MachineProfiles.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"

#include <QVariantList>
#include <QVariantMap>

#include <string>
#include <utility>
#include <vector>

using namespace dorvilex;
using namespace dorvilex::viewer;
using namespace dorvilex::viewer::testing;

namespace {

// The port as a machine makes it: the head-up values are the machine's own.
struct Port final : WorkViewerPagePort {
    using WorkViewerPagePort::WorkViewerPagePort;
    void setSelectedTool(int) override {}
    void setCoolantShown(bool) override {}
    void setLiveToolShown(int) override {}
};

}  // namespace

TEST(PageAnswerText, StringsStandAndOtherValuesBecomeCompactJson)
{
    const std::vector<std::pair<ScriptValue, std::optional<std::string>>> cases{
        {std::nullopt, std::nullopt},
        {QVariant(), std::nullopt},
        {QVariant::fromValue(nullptr), std::nullopt},
        {QVariant(QStringLiteral("G54 [1,2]")), "G54 [1,2]"},
        {QVariant(QString()), ""},
        {QVariant(true), "true"},
        {QVariant(false), "false"},
        {QVariant(3), "3"},
        {QVariant(-2.5), "-2.5"},
        // 17 significant digits: the double nearest 0.1 as it is.
        {QVariant(0.1), "0.10000000000000001"},
        {QVariant(QVariantList{1, QStringLiteral("a"), true}), R"([1,"a",true])"},
        {QVariant(QVariantMap{{QStringLiteral("x"), 1.5}, {QStringLiteral("on"), false}}),
         R"({"on":false,"x":1.5})"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value ? value->toString().toStdString() : std::string("none"));
        EXPECT_EQ(pageAnswerText(value), expected);
    }
}

TEST_F(ViewerFixture, APortWithoutItsViewerSendsNothingAndAnswersNone)
{
    Port port;
    EXPECT_FALSE(port.available());
    EXPECT_FALSE(port.hasController());
    EXPECT_FALSE(port.pageReady());
    port.runJs("window.resetCamera()");
    int answers = 0;
    port.query("window.__glbPhase()", [&](std::optional<std::string> a) {
        ++answers;
        EXPECT_FALSE(a.has_value());
    });
    EXPECT_EQ(answers, 1);  // at once: nothing is waiting for a page
}

TEST_F(ViewerFixture, APortSendsToItsViewersPageAndReadsTheAnswersUntilTheViewerGoes)
{
    FakeController page;
    page.answers[QStringLiteral("window.getAll")] = QVariantList{1.25, QStringLiteral("Z")};
    WorkViewer viewer(dorvilex::viewer::testing::profileOf(cnc::MachineKind::mill), context,
                      WorkViewerHost{});
    viewer.start();
    clock.runDue();
    Port port(&viewer);
    EXPECT_TRUE(port.available());
    EXPECT_FALSE(port.hasController());
    viewer.onWebViewCreated(&page);
    viewer.onLoadFinished();
    EXPECT_TRUE(port.hasController());
    port.runJs("window.setCoolant(true)");
    std::vector<std::optional<std::string>> answers;
    port.query("window.getAll()", [&](std::optional<std::string> a) { answers.push_back(std::move(a)); });
    clock.runDue();
    EXPECT_TRUE(page.calls().contains(QStringLiteral("window.setCoolant(true)")));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::optional<std::string>(R"([1.25,"Z"])"));

    port.setViewer(nullptr);
    const qsizetype sent = page.scripts.size();
    port.runJs("window.setCoolant(false)");
    EXPECT_FALSE(port.available());
    EXPECT_EQ(page.scripts.size(), sent);
}
