#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dorvilex::cad {

// The code pages a DXF file's $DWGCODEPAGE names: the Windows ANSI pages
// (with the East Asian double-byte ones), the DOS OEM pages, ISO 8859 and
// the old Macintosh Roman.
enum class DxfCodePage : std::uint8_t {
    Utf8,
    Cp1252,
    Latin1,
    Cp1250,
    Cp1251,
    Cp1253,
    Cp1254,
    Cp1255,
    Cp1256,
    Cp1257,
    Cp1258,
    Cp874,
    Cp932,
    Cp936,
    Cp949,
    Cp950,
    Cp1361,
    Dos437,
    Dos850,
    Dos852,
    Dos855,
    Dos857,
    Dos860,
    Dos861,
    Dos863,
    Dos864,
    Dos865,
    Dos866,
    Dos869,
    Iso8859_2,
    Iso8859_3,
    Iso8859_4,
    Iso8859_5,
    Iso8859_6,
    Iso8859_7,
    Iso8859_8,
    Iso8859_9,
    MacRoman,
};

bool isValidUtf8(std::string_view bytes);

// The code page named by $DWGCODEPAGE ("ANSI_1252", "ANSI_1251",
// "DOS850", "ISO8859_2", ...); unknown names read as cp1252, the code page
// of most single-byte files.
DxfCodePage codePageFromName(std::string_view name);

// Text of the file in UTF-8. Bytes a page leaves undefined are left out or
// replaced by U+FFFD, never read as another character.
std::string decodeDxfText(std::string_view bytes, DxfCodePage page);

// Names in DXF files (code pages, blocks, layers) compare in ASCII upper case
// whatever the user's locale.
std::string asciiUpper(std::string_view s);

// UTF-8 text in cp1252; characters cp1252 lacks become "?".
std::string encodeCp1252(std::string_view utf8);

}  // namespace dorvilex::cad
