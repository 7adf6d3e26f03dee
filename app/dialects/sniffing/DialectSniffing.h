#pragma once

#include "app/cnc/types/CncTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::dialects {

// The program dialects an ISO engine must not run: their texts are
// recognised by words that ISO programs do not use.
enum class ForeignDialect { sinumerik, okumaOsp, dinPlus, pal, klartext };

// Each line cut to its text outside (nested) parentheses and before its
// first ";".
std::string stripProgramComments(std::string_view text);

bool looksLikeSinumerik(std::string_view text);
bool looksLikeOkumaOsp(std::string_view text);
bool looksLikeDinPlus(std::string_view text);
bool looksLikePal(std::string_view text);
bool looksLikeKlartext(std::string_view text);
// The mill's OSP also calls G30 P<n> its own (its ISO engine does not run
// it), and the mill's PAL has Y words, G79 calls and TC corrections.
bool looksLikeMillingOkumaOsp(std::string_view text);
bool looksLikeMillingPal(std::string_view text);

// The first of Sinumerik, Okuma OSP, DIN PLUS and PAL (in that order) the
// text looks written for; none for a text an ISO engine may run.
std::optional<ForeignDialect> sniffForeignDialect(std::string_view text);

// The same test with the words of `machine`'s controls: on the mill
// Sinumerik, Okuma OSP, Klartext and PAL, in that order; on any other
// machine the lathe's.
std::optional<ForeignDialect> sniffForeignDialect(std::string_view text, cnc::MachineKind machine);

}  // namespace dorvilex::dialects
