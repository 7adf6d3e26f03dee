#pragma once

#include "app/cnc/types/CncTypes.h"

#include <string>
#include <string_view>

namespace dorvilex::milling {

// The dialect a milling program is written in: Sinumerik, OSP, Klartext and
// PAL are told by words ISO programs do not use; anything else is ISO
// (fanuc). The workspace keeps a restored program only when this matches the
// engine of the control shown.
cnc::EngineDialect millingProgramDialect(std::string_view text);

// A Klartext program: its BEGIN/END PGM frame, or its words outside comments.
bool looksLikeMillingKlartext(std::string_view text);

// One of the built-in demo programs (the guided demo loads them itself).
bool isBuiltInMillingDemo(std::string_view text);

}  // namespace dorvilex::milling
