#pragma once

#include <string>
#include <string_view>

namespace dorvilex::cad {

enum class DxfCodePage { Utf8, Cp1252, Latin1 };

bool isValidUtf8(std::string_view bytes);

// The code page named by $DWGCODEPAGE ("ANSI_1252", "ISO8859_1", ...);
// unknown names read as cp1252, the code page of most single-byte files.
DxfCodePage codePageFromName(std::string_view name);

// Text of the file in UTF-8.
std::string decodeDxfText(std::string_view bytes, DxfCodePage page);

// Names in DXF files (code pages, blocks, layers) compare in ASCII upper case
// whatever the user's locale.
std::string asciiUpper(std::string_view s);

// UTF-8 text in cp1252; characters cp1252 lacks become "?".
std::string encodeCp1252(std::string_view utf8);

}  // namespace dorvilex::cad
