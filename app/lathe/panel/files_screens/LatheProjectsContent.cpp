/*
 * Converts the lathe's state to text for the cloud, and turns downloaded or example text back into
 * lathe state. Uploads read the set-up or both channel programs from LatheState. Loads overwrite
 * that state, either whole through the project store or channel by channel with one notification
 * at the end. A cloud item that is refused returns before the state is touched.
 */
#include "app/lathe/panel/files_screens/LatheProjectsContent.h"

#include "app/cnc/panel/ProgramText.h"
#include "app/core/base/Log.h"
#include "app/lathe/interpreter/ProgramLoading.h"
#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/PanelCloudFlows.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "app/projects/cloud/CloudProjectService.h"

#include <QFileInfo>

namespace dorvilex::lathe::panel {

std::optional<QString> latheCloudContent(const QString& kind, LatheState& state,
                                         const project::LatheProjectManager& store)
{
    if (kind == QLatin1String("project")) {
        const std::string name = state.setupName().value_or("Progetto");
        // value_or only covers a missing set-up name; the second test gives a name that is present
        // but empty the same fallback.
        return QString::fromStdString(store.codec().toJson(state, name.empty() ? "Progetto" : name, ""));
    }
    const QString first = QString::fromStdString(state.programText(1));
    const QString second = QString::fromStdString(state.programText(2));
    // Trimming serves this test only; the upload keeps the programs' own leading and trailing
    // blanks.
    if (first.trimmed().isEmpty() && second.trimmed().isEmpty())
        return std::nullopt;
    return cnc::cloudUploadText(first, second);
}

bool applyLatheCloudItem(const projects::CloudProject& item, const QString& text, LatheState& state,
                         const project::LatheProjectManager& store)
{
    if (item.machineType != QLatin1String("lathe"))
        return false;
    if (item.kind == QLatin1String("project")) {
        // With exceptions off, malformed text gives a discarded value, which is_object() rejects
        // just as it rejects a valid array or number.
        const auto json = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
        if (!json.is_object()) {
            core::debugLog(
                "ProjectsScreen: progetto dal cloud non applicabile — il testo non è un oggetto JSON");
            return false;
        }
        const auto project = store.codec().fromJson(json);
        if (!project) {
            core::debugLog("ProjectsScreen: progetto dal cloud non applicabile — " + project.error());
            return false;
        }
        store.applyProject(state, *project);
        return true;
    }
    if (item.kind != QLatin1String("program"))
        return false;
    const CloudChannels channels = cloudChannels(text);
    state.setProgramText(1, channels.channel1.toStdString());
    state.setProgramText(2, channels.channel2.toStdString());
    state.notifyOrDefer();
    return true;
}

void applyLatheExample(const QString& text, const QString& assetPath, LatheState& state)
{
    const QString file = assetPath.section(QLatin1Char('/'), -1);
    const ChannelTexts parts = splitChannels(text.toStdString());
    // If the split finds nothing for channel 1, the whole text becomes its program.
    const std::string first = parts.channel1.empty() ? text.toStdString() : parts.channel1;
    if (const auto setup = exampleSetup(file.toStdString(), state.text())) {
        // "a/b/part.v2.nc" is looked up as "part.v2.nc" and loaded under the name "part.v2".
        loadExampleSetup(state, *setup, first, parts.channel2,
                         QFileInfo(file).completeBaseName().toStdString());
        return;
    }
    state.setProgramText(1, first);
    state.setProgramText(2, parts.channel2);
    state.notifyOrDefer();
}

}  // namespace dorvilex::lathe::panel
