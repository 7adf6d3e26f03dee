// A stand-in application: writes what the runner handed it to the file named
// by DORVILEX_PROBE_OUT, and returns no root view when DORVILEX_PROBE_NULL is set.
#include "app/core/channels/AppLaunch.h"

#include <QFile>
#include <QWidget>

#include <nlohmann/json.hpp>

extern "C" Q_DECL_EXPORT QWidget* dorvilex_app_main(const dorvilex::core::channels::AppLaunch* launch)
{
    if (!launch)
        return nullptr;
    nlohmann::ordered_json out;
    out["arguments"] = launch->arguments;
    out["executableDir"] = launch->executableDir;
    out["hasMessenger"] = launch->messenger != nullptr;
    QFile file(qEnvironmentVariable("DORVILEX_PROBE_OUT"));
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray::fromStdString(out.dump()));
    if (qEnvironmentVariableIsSet("DORVILEX_PROBE_NULL"))
        return nullptr;
    return new QWidget;
}
