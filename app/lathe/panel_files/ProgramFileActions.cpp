#include "app/lathe/panel_files/ProgramFileActions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "app/core/base/AtomicFile.h"
#include "app/core/base/Folders.h"
#include "app/lathe/interpreter/ProgramLoading.h"
#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel_files/ExamplePrograms.h"
#include "app/lathe/panel_files/ProgramText.h"
#include "app/lathe/runner/ProgramRunner.h"

namespace dorvilex::lathe::panel {

QString ProgramEditors::read(int channel) const
{
    const auto& reader = channel == 2 ? readProgram2 : readProgram1;
    return reader ? reader() : QString();
}

void ProgramEditors::write(int channel, const QString& text) const
{
    const auto& writer = channel == 1 ? writeProgram1 : writeProgram2;
    if (writer)
        writer(text);
}

namespace {

constexpr int kExportedMs = 3000;
constexpr int kFailedMs = 5000;

bool writeProgramFile(const QString& path, const QString& text)
{
    return core::writeFileAtomic(path, text.toUtf8());
}

}  // namespace

PanelMessage exportFailedMessage()
{
    return PanelMessage::colored(QStringLiteral("lathe.mc_saveFailedNtfs"), toast_color::kOrange800, {},
                                 kFailedMs);
}

ExportOutcome exportChannelProgram(const ProgramEditors& editors, int channel, const core::Folders& folders,
                                   std::int64_t nowMs)
{
    ExportOutcome outcome;
    const QString text = editors.read(channel);
    if (text.isEmpty()) {
        outcome.message = PanelMessage::colored(QStringLiteral("lathe.controls_channelEmpty"),
                                                toast_color::kOrange, {{QStringLiteral("channel"), channel}});
        return outcome;
    }
    const QString name = exportFileName(exportBaseName(text, nowMs), channel);
    const QString path = QDir(folders.documents).filePath(name);
    if (!QDir().mkpath(folders.documents) || !writeProgramFile(path, text)) {
        outcome.message = exportFailedMessage();
        return outcome;
    }
    outcome.files << path;
    outcome.shareSubjectKey = QStringLiteral("lathe.pm_shareProgramSubject");
    outcome.shareSubjectArgs = {{QStringLiteral("fileName"), name}};
    outcome.message
        = PanelMessage::colored(QStringLiteral("lathe.mc_channelExported"), toast_color::kGreen700,
                                {{QStringLiteral("channel"), channel}}, kExportedMs);
    return outcome;
}

ExportOutcome exportBothChannelPrograms(const ProgramEditors& editors, const core::Folders& folders,
                                        std::int64_t nowMs)
{
    ExportOutcome outcome;
    const QString first = editors.read(1);
    const QString second = editors.read(2);
    if (first.isEmpty() && second.isEmpty()) {
        outcome.message
            = PanelMessage::colored(QStringLiteral("lathe.controls_bothChannelsEmpty"), toast_color::kOrange);
        return outcome;
    }
    const QString base = exportBaseName(first.isEmpty() ? second : first, nowMs);
    if (!QDir().mkpath(folders.documents)) {
        outcome.message = exportFailedMessage();
        return outcome;
    }
    for (int channel : {1, 2}) {
        const QString path = QDir(folders.documents).filePath(exportFileName(base, channel));
        // A file already written stays when the second one fails.
        if (!writeProgramFile(path, channel == 1 ? first : second)) {
            outcome.message = exportFailedMessage();
            return outcome;
        }
        outcome.files << path;
    }
    outcome.shareSubjectKey = QStringLiteral("lathe.pm_shareBothSubject");
    outcome.shareSubjectArgs = {{QStringLiteral("programName"), base}};
    outcome.message = PanelMessage::colored(QStringLiteral("lathe.controls_exportedBoth"),
                                            toast_color::kGreen700, {}, kExportedMs);
    return outcome;
}

std::optional<QString> decodeProgramFile(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

PanelMessage importProgramText(const ProgramEditors& editors, int panelChannel,
                               const std::optional<QString>& text)
{
    if (!text)
        return PanelMessage::colored(QStringLiteral("lathe.controls_importCancelled"), toast_color::kOrange);
    editors.write(panelChannel == 1 ? 1 : 2, *text);
    return PanelMessage::colored(QStringLiteral("lathe.controls_fileImported"), toast_color::kGreen700,
                                 {{QStringLiteral("channel"), panelChannel}});
}

PanelMessage loadExampleProgram(const ProgramEditors& editors, const QString& assetRoot, const QString& file,
                                LatheState* lathe, ProgramRunner* runner)
{
    auto failure = [](const QString& error) {
        return PanelMessage::colored(QStringLiteral("lathe.controls_loadError"), toast_color::kRed,
                                     {{QStringLiteral("error"), error}}, 3000);
    };
    // Only the built-in names: the asset folder is never left.
    bool known = false;
    for (const ExampleProgram& entry : examplePrograms())
        known = known || file == QLatin1String(entry.file);
    if (!known)
        return failure(file);
    QFile in(QDir(assetRoot).filePath(QStringLiteral("gcode_examples/") + file));
    if (!in.open(QIODevice::ReadOnly))
        return failure(in.errorString());
    const std::optional<QString> text = decodeProgramFile(in.readAll());
    if (!text)
        return failure(file);
    const ChannelTexts parts = splitChannels(text->toStdString());
    const QString first = QString::fromStdString(parts.channel1);
    const QString second = QString::fromStdString(parts.channel2);
    // The set-up resets the machine: not under a running program.
    if (runner && runner->state() == ExecutionState::running)
        runner->reset();
    if (!first.isEmpty())
        editors.write(1, first);
    if (!second.isEmpty())
        editors.write(2, second);
    if (lathe) {
        if (const auto setup = exampleSetup(file.toStdString(), lathe->text())) {
            // Channel 2 keeps the program of its editor when the example has none.
            lathe->loadExampleSetup(*setup, editors.read(1).toStdString(), editors.read(2).toStdString(),
                                    QFileInfo(file).completeBaseName().toStdString());
        }
    }
    return PanelMessage::colored(second.isEmpty() ? QStringLiteral("lathe.mc_exampleLoadedCh1")
                                                  : QStringLiteral("lathe.mc_exampleLoadedBoth"),
                                 toast_color::kGreen700, {{QStringLiteral("filename"), file}});
}

PanelMessage loadWorkCycleProgram(const ProgramEditors& editors, const QStringList& lines,
                                  const char* messageKey, const char* argumentName, const QString& argument,
                                  shell::Argb color)
{
    editors.write(1, lines.join(QLatin1Char('\n')));
    return PanelMessage::colored(QString::fromUtf8(messageKey), color,
                                 {{QString::fromUtf8(argumentName), argument}}, 3000);
}

}  // namespace dorvilex::lathe::panel
