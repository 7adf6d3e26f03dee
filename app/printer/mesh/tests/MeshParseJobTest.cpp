#include "app/printer/mesh/MeshParseJob.h"

#include <gtest/gtest.h>

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/base/Scheduler.h"

namespace dorvilex::printer {
namespace {

using namespace std::chrono_literals;

const QByteArray kOneTriangle = "solid t\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n"
                                "   vertex 10 0 0\n   vertex 0 5 2.5\n  endloop\n endfacet\nendsolid t\n";

// Polls until the job has handed back (or dropped) its result.
void drain(core::ManualScheduler& clock, core::Jobs& jobs, core::Jobs::JobId id)
{
    ASSERT_TRUE(jobs.waitForWorkers(5000ms));
    for (int i = 0; i < 10 && jobs.isRunning(id); ++i)
        clock.advance(core::Jobs::kPollInterval);
}

TEST(MeshParseJob, TheMeshOrTheErrorTextComesBackOnTheUiThread)
{
    struct Case {
        QString name;
        QByteArray bytes;
        std::optional<std::vector<double>> mesh;
        std::string error;
    };
    const std::vector<Case> cases{
        {"part.stl", kOneTriangle, std::vector<double>{0, 0, 0, 10, 0, 0, 0, 5, 2.5}, ""},
        {"PK..", "PK..", std::nullopt, "MeshFormatException: STL non riconosciuto"},
        {"model.3mf", "not a zip archive", std::nullopt, "MeshFormatException: zip 3MF illeggibile: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        core::ManualScheduler clock;
        core::Jobs jobs(clock);
        QObject view;
        std::vector<MeshParseOutcome> got;
        std::vector<double> fractions;
        const auto id = startMeshParseJob(
            jobs, &view, c.name, c.bytes, [&](MeshParseOutcome o) { got.push_back(std::move(o)); },
            [&](const core::JobProgress& p) { fractions.push_back(p.fraction); });
        drain(clock, jobs, id);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].mesh, c.mesh);
        EXPECT_EQ(got[0].error.substr(0, c.error.size()), c.error);
        EXPECT_EQ(got[0].ok(), c.error.empty());
    }
}

TEST(MeshParseJob, AViewGoneOrACancelGetsNothing)
{
    core::ManualScheduler clock;
    core::Jobs jobs(clock);
    int results = 0;
    auto view = std::make_unique<QObject>();
    const auto gone
        = startMeshParseJob(jobs, view.get(), "a.stl", kOneTriangle, [&](MeshParseOutcome) { ++results; });
    view.reset();
    drain(clock, jobs, gone);

    QObject other;
    const auto cancelled
        = startMeshParseJob(jobs, &other, "b.stl", kOneTriangle, [&](MeshParseOutcome) { ++results; });
    jobs.cancel(cancelled);
    drain(clock, jobs, cancelled);
    EXPECT_EQ(results, 0);
    EXPECT_EQ(jobs.runningCount(), 0u);
}

TEST(MeshParseJob, ModelNameDropsOneMeshExtensionInEitherCase)
{
    const std::vector<std::pair<QString, QString>> cases{
        {"bracket.3MF", "bracket"}, {"PART.STL", "PART"}, {"a.3mf.stl", "a.3mf"},
        {"vase.obj", "vase.obj"},   {"stl", "stl"},       {".stl", ""},
    };
    for (const auto& [file, name] : cases)
        EXPECT_EQ(meshModelName(file), name) << file.toStdString();
}

}  // namespace
}  // namespace dorvilex::printer
