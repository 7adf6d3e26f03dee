#pragma once

#include "app/cnc/types/CncTypes.h"
#include "app/milling/interpreter/MillingInterpreter.h"

#include <memory>
#include <optional>
#include <string_view>

namespace dorvilex::milling {

// A new engine for the dialect, in its first state; the caller owns it: the
// ISO engine for fanuc, the Siemens, OSP and Klartext (heidenhain) engines,
// PAL for pal and any later dialect.
std::unique_ptr<MillingInterpreter> createMillingInterpreter(cnc::EngineDialect dialect);

// The dialect of a name as tools and tests write it ("iso", "fanuc",
// "siemens", "sinumerik", "okuma", "osp", "heidenhain", "klartext", "pal");
// none for any other name.
std::optional<cnc::EngineDialect> millingDialectNamed(std::string_view name);

// A new engine for the dialect of that name, in its first state; nullptr
// for a name millingDialectNamed does not know.
std::unique_ptr<MillingInterpreter> createMillingInterpreterForDialect(std::string_view name);

}  // namespace dorvilex::milling
