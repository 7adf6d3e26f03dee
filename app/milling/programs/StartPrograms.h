#pragma once

#include "app/cnc/types/CncTypes.h"

#include <QString>

#include <functional>
#include <optional>
#include <string_view>

namespace dorvilex::milling {

// The demo program of a dialect: its asset, its saved-program name (a
// translation key when it holds a dot) and the tag its description carries.
struct MillingDemoProgram {
    const char* asset;  // under the asset root
    const char* name;
    const char* tag;
};
MillingDemoProgram millingDemoProgramFor(cnc::EngineDialect dialect);

// The plain ISO face milling program shown when there is nothing else to show.
const QString& millingSampleProgram();

// The text of the dialect's demo asset under `assetRoot`; none (and the
// reason in `error`) when it cannot be read.
std::optional<QString> readMillingDemoProgram(cnc::EngineDialect dialect, const QString& assetRoot,
                                              QString* error = nullptr);

// What the workspace starts with when its saved program does not fit the
// control: the sample for ISO, else the dialect's demo; the sample, with a
// logged warning, when the demo cannot be read.
QString initialMillingProgram(cnc::EngineDialect dialect, const QString& assetRoot,
                              const std::function<void(std::string_view)>& log = {});

}  // namespace dorvilex::milling
