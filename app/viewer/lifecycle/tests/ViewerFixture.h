#pragma once

#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/ErrorHandlers.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/viewer/lifecycle/ViewerContext.h"
#include "tests/support/SourcePaths.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace dorvilex::viewer::testing {

// A web view that answers at once: queries from `answers` (by the text the
// script starts with), everything else with nothing.
struct FakeController : PageController {
    QStringList scripts;
    QStringList loads;
    int resumes = 0;
    std::map<QString, QVariant> answers;
    bool hold = false;
    std::deque<ScriptDone> held;

    void evaluate(const QString& script, ScriptDone done) override
    {
        scripts << script;
        if (hold) {
            held.push_back(std::move(done));
            return;
        }
        for (const auto& [prefix, value] : answers)
            if (script.startsWith(prefix)) {
                done(value);
                return;
            }
        done(std::nullopt);
    }
    void load(const QString& url) override { loads << url; }
    void resumeTimers() override { ++resumes; }
    // Every script sent, batches split back into their parts.
    QStringList calls() const
    {
        QStringList out;
        for (const QString& s : scripts)
            for (QString part : s.split(QStringLiteral(";\ntry{\n"))) {
                part.remove(QStringLiteral("try{\n"));
                const int c = part.indexOf(QStringLiteral("\n}catch(e)"));
                out << (c >= 0 ? part.left(c) : part);
            }
        return out;
    }
};

struct ViewerFixture : ::testing::Test {
    QTemporaryDir dir;
    core::ManualScheduler clock;
    core::PreferencesStore store{dir.filePath(QStringLiteral("prefs.json")), clock};
    HardwareReport hardware;
    RenderQualitySettings quality{store};
    MachineViewSettings machineView{store, [this] { return hardware; }};
    ViewerSettings settings{quality, machineView, [this] { return hardware; }};
    core::WebViewFailureCount failures;
    core::SpaceMouseChannel spaceMouse{nullptr};
    core::SpaceMouseSettings spaceMouseSettings{store};
    QStringList warnings;
    QStringList breadcrumbs;
    QStringList gpus;
    // The probe's answer; nothing means it never answers.
    std::optional<bool> probeAnswer = true;
    int probes = 0;
    ViewerContext context{
        clock,
        AssetBundle(dorvilex::testing::sourceAssets(), dorvilex::testing::threeRoot()),
        settings,
        failures,
        [this] { return failures.value(); },
        [](const QString& key) { return QStringLiteral("«") + key + QStringLiteral("»"); },
        [this](const QString& a) { breadcrumbs << a; },
        [this](const QString& m) { warnings << m; },
        [this](const QString& g) { gpus << g; },
        [this](const QString&, std::function<void(bool)> done) {
            ++probes;
            if (probeAnswer)
                done(*probeAnswer);
        },
        spaceMouse,
        spaceMouseSettings,
        QString(),
        QStringLiteral("linux"),
    };
};

}  // namespace dorvilex::viewer::testing
