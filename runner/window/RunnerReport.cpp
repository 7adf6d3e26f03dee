#include "runner/window/RunnerReport.h"

#include "app/core/base/AtomicFile.h"
#include "app/core/base/Log.h"
#include "app/core/channels/MethodChannel.h"
#include "runner/spacemouse/SpaceMouseBridge.h"
#include "runner/window/MainWindow.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

namespace dorvilex::runner {

void reportWhenShown(MainWindow& window, const QString& path)
{
    QObject::connect(&window, &MainWindow::firstFrameShown, &window, [&window, path] {
        nlohmann::ordered_json report;
        report["title"] = window.windowTitle().toStdString();
        report["x"] = window.x();
        report["y"] = window.y();
        report["width"] = window.width();
        report["height"] = window.height();
        report["minimumWidth"] = window.minimumWidth();
        report["minimumHeight"] = window.minimumHeight();
        report["visible"] = window.isVisible();

        core::channels::MethodChannel spaceMouse(window.messenger().appEnd(), kSpaceMouseMethodChannel);
        report["isAvailable"] = "no reply";
        spaceMouse.invokeMethod("isAvailable", {}, [&report](const core::channels::MethodReply& reply) {
            const bool* answer = reply.value.getIf<bool>();
            if (reply.kind == core::channels::MethodReply::Kind::Success && answer)
                report["isAvailable"] = *answer;
            else
                report["isAvailable"] = reply.kind == core::channels::MethodReply::Kind::NotImplemented
                                            ? "not implemented"
                                            : "error";
        });

        QString error;
        const bool written = core::writeFileAtomic(path, QByteArray::fromStdString(report.dump(2)), &error);
        if (!written)
            core::debugLog("runner report not written: " + error.toStdString());
        QCoreApplication::exit(written ? 0 : 1);
    });
}

}  // namespace dorvilex::runner
