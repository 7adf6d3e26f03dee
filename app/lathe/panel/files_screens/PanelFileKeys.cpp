/*
 * Connects the panel's toolbar and touch keys to the file flows and to the application's dialogs,
 * folders and clock. One object owned by the panel holds the context, the project store and the
 * touch-off, and the key actions reach them through it. The context's basic entries must be filled
 * before the project flows are installed, because those keep a copy of it; the cloud flows follow,
 * and the keys come last. Most callbacks ask the controller for its inputs, state and sounds at
 * the moment of use, so keys need no new setup when these change.
 */
#include "app/lathe/panel/files_screens/PanelFileKeys.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/services/Services.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/controller/LatheControlPanelController.h"
#include "app/lathe/panel/files_screens/TouchDialogs.h"
#include "app/lathe/panel/screens/LatheControlPanel.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "app/projects/file_picking/FilePicking.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/share/ShareFile.h"
#include "app/ui/widgets/AppTheme.h"

namespace dorvilex::lathe::panel {

namespace {

using cnc::PanelKey;
using panel_screens::KeyBinding;
using panel_screens::LatheControlPanel;

// What the panel owns for its file keys: deleted with the panel.
class PanelFileParts : public QObject {
public:
    // Handing the owner to QObject makes this its child, which is what ties the lifetime to the
    // panel. In the initialiser, std::move(store) moves the parameter, which hides the member of
    // the same name.
    PanelFileParts(QObject* owner, LatheState& state, std::shared_ptr<project::LatheProjectManager> store)
        : QObject(owner), touch(state), store(std::move(store))
    {
    }
    TouchOff touch;
    // This share keeps the store alive for the project flows, which get only the raw pointer.
    std::shared_ptr<project::LatheProjectManager> store;
    // The key actions read this one at each press, so they see the entries that the project and
    // cloud flows added. Menus and dialogs then take copies of it.
    PanelFilesContext context;
};

// The program file through the application's one open dialog, its bytes read
// from the chosen path.
std::optional<QByteArray> pickProgramFile(core::CrashReporting& reporter, QWidget* parent,
                                          const QString& title, const QStringList& extensions)
{
    projects::PickFilesOptions options;
    options.title = title;
    options.extensions = extensions;
    const auto picked = projects::pickFiles(parent, options, &reporter);
    // No result and an empty list both count as no choice. From a longer list only the first path
    // is read.
    if (!picked || picked->empty())
        return std::nullopt;
    QFile file(picked->front().path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file gives an empty array, which is still a value and so differs from the "none"
    // returned above.
    return file.readAll();
}

}  // namespace

void installPanelFileKeys(LatheControlPanel& panel, LatheState& state, const core::Services& services,
                          std::shared_ptr<project::LatheProjectManager> store,
                          const PanelCloudServices& cloud, std::function<void(QWidget* over)> exampleParts,
                          decltype(PanelFilesContext::openThreadGenerator) threadGenerator,
                          decltype(PanelFilesContext::openDrillGenerator) drillGenerator,
                          decltype(PanelFilesContext::openTurnGenerator) turnGenerator)
{
    // No delete is needed: the panel is the parent. The lambdas below may keep the plain pointer
    // for as long as the panel's keys exist.
    auto* parts = new PanelFileParts(&panel, state, std::move(store));
    LatheControlPanelController& controller = panel.controller();
    QPointer<LatheControlPanel> view(&panel);

    PanelFilesContext& context = parts->context;
    context.view = &panel;
    context.palette = [view] { return ui::paletteOf(view); };
    // Read at each use: the workspace hands the panel new inputs on a rebuild.
    context.editors.readProgram1 = [&controller] {
        // An unset reader gives an empty program. The editors' inputs use std::string and the
        // flows QString; both conversions go through UTF-8, so characters outside ASCII survive
        // the way there and back.
        const auto& read = controller.inputs().readProgram1;
        return read ? QString::fromStdString(read()) : QString();
    };
    context.editors.readProgram2 = [&controller] {
        const auto& read = controller.inputs().readProgram2;
        return read ? QString::fromStdString(read()) : QString();
    };
    context.editors.writeProgram1 = [&controller](const QString& text) {
        // With no writer set, the text goes nowhere and nothing else happens.
        if (const auto& write = controller.inputs().writeProgram1)
            write(text.toStdString());
    };
    context.editors.writeProgram2 = [&controller](const QString& text) {
        if (const auto& write = controller.inputs().writeProgram2)
            write(text.toStdString());
    };
    context.panelChannel = [&controller] { return controller.state().activeChannel; };
    context.state = &state;
    context.runner = &controller.runner();
    // Kept as an address, like the crash reporter below, so both must outlive the panel.
    context.clock = &services.scheduler;
    // Copied, so that the two lambdas using the folders do not depend on the services reference.
    const core::Folders folders = services.folders;
    context.folders = [folders] { return folders; };
    context.assetRoot = ui::assetRoot();
    context.pickFile = [reporter = &services.crashReporter](QWidget* parent, const QString& title,
                                                            const QStringList& extensions) {
        return pickProgramFile(*reporter, parent, title, extensions);
    };
    // Files are offered one after the other. If the second of two cannot be opened, the first has
    // already been offered and the answer is false, which makes exportProgramFlow show its failure
    // message. The subject is not used here.
    context.shareFiles = [folders](QWidget* parent, const QStringList& files, const QString&) {
        // The files are already in the Documents folder; the desktop offers
        // a copy elsewhere for each, as its share sheet.
        for (const QString& path : files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            // The content is taken as UTF-8 text, so this way of sharing suits program files and
            // not binary ones.
            ui::ShareRequest request{QFileInfo(path).fileName(), QString::fromUtf8(file.readAll()),
                                     [](QWidget* p, const QString& title, const QString& suggested) {
                                         return QFileDialog::getSaveFileName(p, title, suggested);
                                     }};
            ui::shareTextFile(parent, folders, request);
        }
        return true;
    };
    context.showExampleParts = std::move(exampleParts);
    context.openThreadGenerator = std::move(threadGenerator);
    context.openDrillGenerator = std::move(drillGenerator);
    context.openTurnGenerator = std::move(turnGenerator);
    // The project flows copy the context at this point: view, palette, editors and state must be
    // set by now, and later changes to them would not reach those flows.
    installProjectFlows(context, {parts->store.get()});
    // Without a service the cloud entries stay empty, and the menus' run() passes over them.
    if (cloud.cloud)
        installCloudFlows(context, cloud);

    // Captures by reference, which is fine only because it is called within this function. What
    // must live on is moved into the binding, and the sound captures nothing but the controller.
    auto toolbarKey = [&](int column, QString label, std::function<void()> action) {
        KeyBinding binding;
        binding.kind = cnc::PanelKey::Kind::toolbar;
        binding.label = std::move(label);
        binding.action = std::move(action);
        binding.sound = [&controller] {
            if (controller.sounds().click)
                controller.sounds().click();
        };
        panel.setKey(LatheControlPanel::toolbarRow, column, std::move(binding));
    };
    toolbarKey(0, core::tr(QStringLiteral("lathe.controls_btnSave")),
               [parts] { runLatheFileAction(parts->context, QStringLiteral("salvare")); });
    toolbarKey(1, QStringLiteral("IMPRT"),
               [parts] { runLatheFileAction(parts->context, QStringLiteral("importare")); });
    toolbarKey(2, QStringLiteral("EXPRT"),
               [parts] { runLatheFileAction(parts->context, QStringLiteral("esportare")); });
    toolbarKey(3, core::tr(QStringLiteral("lathe.controls_btnKeyboard")), [&controller] {
        if (controller.inputs().onOpenKeyboard)
            controller.inputs().onOpenKeyboard();
    });
    toolbarKey(4, core::tr(QStringLiteral("lathe.mc_view3d")), [&controller] {
        if (controller.inputs().onShow3d)
            controller.inputs().onShow3d();
    });
    {
        // Written out rather than made with toolbarKey, because this key also needs a lit state.
        // Action and lamp use the same programView flag, so the key is lit exactly while the flag
        // is on.
        KeyBinding binding;
        binding.kind = cnc::PanelKey::Kind::toolbar;
        binding.label = core::tr(QStringLiteral("lathe.mc_viewProg"));
        binding.action
            = [&controller] { controller.update([](PanelState& s) { s.programView = !s.programView; }); };
        binding.lit = [&controller] { return controller.state().programView; };
        binding.sound = [&controller] {
            if (controller.sounds().click)
                controller.sounds().click();
        };
        panel.setKey(LatheControlPanel::toolbarRow, 5, std::move(binding));
    }

    // Runs in step with the labels: i = 1 gives column 4, TouchAxis::x and "Touch\nX0". Another
    // axis needs an entry in both arrays and a higher loop bound.
    const std::pair<int, TouchAxis> touches[] = {{3, TouchAxis::z}, {4, TouchAxis::x}, {5, TouchAxis::y}};
    const char* const labels[] = {"Touch\nZ0", "Touch\nX0", "Touch\nY0"};
    for (int i = 0; i < 3; ++i) {
        const TouchAxis axis = touches[i].second;
        KeyBinding binding;
        binding.kind = cnc::PanelKey::Kind::touch;
        binding.label = QLatin1String(labels[i]);
        // Worked out from the current jog mode and machine state whenever it is asked, not fixed
        // at installation.
        binding.enabled
            = [&controller, &state] { return TouchOff::keysEnabled(controller.state().jogMode, state); };
        // The axis is captured by value, since the array is local to this function. All three keys
        // share the one TouchOff in the parts, and the channel is the one active at the press.
        binding.action = [parts, view, axis, &controller] {
            if (view)
                pressTouchKey(view, ui::paletteOf(view), parts->touch, axis,
                              controller.state().activeChannel);
        };
        binding.sound = [&controller] {
            if (controller.sounds().click)
                controller.sounds().click();
        };
        panel.setKey(LatheControlPanel::touchRow, touches[i].first, std::move(binding));
    }
}

}  // namespace dorvilex::lathe::panel
