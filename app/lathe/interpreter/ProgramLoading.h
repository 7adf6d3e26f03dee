#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::lathe {

class LatheMachine;

// The two channel texts of a two-channel program.
struct ChannelTexts {
    std::string channel1;
    std::string channel2;
};

// Splits a stored two-channel text at its "($1" / "($2" marker lines (also
// written "( $1" / "( $2"); marker lines stay in the texts. Without any
// marker the whole text is channel 1, unchanged.
ChannelTexts splitChannels(std::string_view text);
// The same for a text the caller hands over: one without any "$" becomes
// channel 1 as it is, without a copy (a long program costs its copy).
ChannelTexts splitChannelsMoved(std::string text);

// True when the line's trimmed text is not empty.
bool keepNonBlankLine(std::string_view line);

// The program lines of a channel text: split at "\n", blank lines dropped,
// kept lines untrimmed.
std::vector<std::string> programLines(std::string_view text);

// The order of the projects' brand folders: "VEXMOR" first, then
// "tornio_standard", then the others; equal ranks by name.
bool brandFolderLess(std::string_view a, std::string_view b);

// While the ISO engine is active: false, after raising the wrong-dialect
// error alarm, when the text is written for Siemens, Okuma OSP, DIN PLUS or
// PAL (tested in that order); true when it may be loaded.
bool checkForeignDialect(LatheMachine& machine, std::string_view text);

}  // namespace dorvilex::lathe
