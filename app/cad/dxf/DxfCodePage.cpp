#include "app/cad/dxf/DxfCodePage.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdint>

namespace dorvilex::cad {

namespace {

// cp1252 0x80..0x9F; 0 marks the five unassigned bytes (read as Latin-1).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

struct NamedPage {
    std::string_view dxfName;
    DxfCodePage page;
    // The decoder's name for it (ICU through QtCore).
    const char* codec;
};

// Names as DXF headers write them, aliases included.
constexpr NamedPage kPages[] = {
    {"ANSI_1252", DxfCodePage::Cp1252, "windows-1252"},
    {"ANSI_1250", DxfCodePage::Cp1250, "windows-1250"},
    {"ANSI_1251", DxfCodePage::Cp1251, "windows-1251"},
    {"ANSI_1253", DxfCodePage::Cp1253, "windows-1253"},
    {"ANSI_1254", DxfCodePage::Cp1254, "windows-1254"},
    {"ANSI_1255", DxfCodePage::Cp1255, "windows-1255"},
    {"ANSI_1256", DxfCodePage::Cp1256, "windows-1256"},
    {"ANSI_1257", DxfCodePage::Cp1257, "windows-1257"},
    {"ANSI_1258", DxfCodePage::Cp1258, "windows-1258"},
    {"ANSI_874", DxfCodePage::Cp874, "windows-874"},
    {"ANSI_932", DxfCodePage::Cp932, "windows-31j"},
    {"DOS932", DxfCodePage::Cp932, "windows-31j"},
    {"ANSI_936", DxfCodePage::Cp936, "GBK"},
    {"GB2312", DxfCodePage::Cp936, "GBK"},
    {"ANSI_949", DxfCodePage::Cp949, "windows-949"},
    {"KSC5601", DxfCodePage::Cp949, "windows-949"},
    {"ANSI_950", DxfCodePage::Cp950, "windows-950"},
    {"BIG5", DxfCodePage::Cp950, "windows-950"},
    {"ANSI_1361", DxfCodePage::Cp1361, "johab"},
    {"JOHAB", DxfCodePage::Cp1361, "johab"},
    {"DOS437", DxfCodePage::Dos437, "IBM437"},
    {"DOS850", DxfCodePage::Dos850, "IBM850"},
    {"DOS852", DxfCodePage::Dos852, "IBM852"},
    {"DOS855", DxfCodePage::Dos855, "IBM855"},
    {"DOS857", DxfCodePage::Dos857, "IBM857"},
    {"DOS860", DxfCodePage::Dos860, "IBM860"},
    {"DOS861", DxfCodePage::Dos861, "IBM861"},
    {"DOS863", DxfCodePage::Dos863, "IBM863"},
    {"DOS864", DxfCodePage::Dos864, "IBM864"},
    {"DOS865", DxfCodePage::Dos865, "IBM865"},
    {"DOS866", DxfCodePage::Dos866, "IBM866"},
    {"DOS869", DxfCodePage::Dos869, "IBM869"},
    {"ISO8859_1", DxfCodePage::Latin1, "ISO-8859-1"},
    {"ANSI_28591", DxfCodePage::Latin1, "ISO-8859-1"},
    {"ISO-8859-1", DxfCodePage::Latin1, "ISO-8859-1"},
    {"ISO8859_2", DxfCodePage::Iso8859_2, "ISO-8859-2"},
    {"ISO8859_3", DxfCodePage::Iso8859_3, "ISO-8859-3"},
    {"ISO8859_4", DxfCodePage::Iso8859_4, "ISO-8859-4"},
    {"ISO8859_5", DxfCodePage::Iso8859_5, "ISO-8859-5"},
    {"ISO8859_6", DxfCodePage::Iso8859_6, "ISO-8859-6"},
    {"ISO8859_7", DxfCodePage::Iso8859_7, "ISO-8859-7"},
    {"ISO8859_8", DxfCodePage::Iso8859_8, "ISO-8859-8"},
    {"ISO8859_9", DxfCodePage::Iso8859_9, "ISO-8859-9"},
    {"MACINTOSH", DxfCodePage::MacRoman, "macintosh"},
    {"UTF-8", DxfCodePage::Utf8, "UTF-8"},
    {"UTF8", DxfCodePage::Utf8, "UTF-8"},
};

const char* codecOf(DxfCodePage page)
{
    for (const NamedPage& p : kPages)
        if (p.page == page)
            return p.codec;
    return nullptr;
}

std::string decodeSingleByteWestern(std::string_view bytes, DxfCodePage page)
{
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        char32_t cp = c;
        if (page == DxfCodePage::Cp1252 && c >= 0x80 && c < 0xA0 && kCp1252High[c - 0x80] != 0)
            cp = kCp1252High[c - 0x80];
        appendUtf8(out, cp);
    }
    return out;
}

}  // namespace

std::string asciiUpper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool isValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(extra) >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are no UTF-8.
        static constexpr std::array<char32_t, 4> kMin = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[static_cast<std::size_t>(extra)] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

DxfCodePage codePageFromName(std::string_view name)
{
    const std::string u = asciiUpper(name);
    for (const NamedPage& p : kPages)
        if (u == p.dxfName)
            return p.page;
    return DxfCodePage::Cp1252;
}

std::string decodeDxfText(std::string_view bytes, DxfCodePage page)
{
    if (page == DxfCodePage::Utf8)
        return std::string(bytes);
    // Pure ASCII reads the same in every page these files use.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(bytes);
    // cp1252 keeps its five unassigned bytes as Latin-1, as it always has.
    if (page == DxfCodePage::Cp1252 || page == DxfCodePage::Latin1)
        return decodeSingleByteWestern(bytes, page);
    const char* codec = codecOf(page);
    QStringDecoder decoder(codec != nullptr ? codec : "windows-1252");
    if (!decoder.isValid())
        return decodeSingleByteWestern(bytes, DxfCodePage::Cp1252);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return text.toStdString();
}

std::string encodeCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = c;
        std::size_t len = 1;
        if (c >= 0xF0 && i + 3 < utf8.size()) {
            cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 12)
                 | ((static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu) << 6)
                 | (static_cast<unsigned char>(utf8[i + 3]) & 0x3Fu);
            len = 4;
        } else if (c >= 0xE0 && i + 2 < utf8.size()) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6)
                 | (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            len = 3;
        } else if (c >= 0xC0 && i + 1 < utf8.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            len = 2;
        } else if (c >= 0x80) {
            cp = U'?';
        }
        i += len;
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        char mapped = '?';
        for (std::size_t k = 0; k < kCp1252High.size(); ++k)
            if (kCp1252High[k] != 0 && kCp1252High[k] == cp)
                mapped = static_cast<char>(0x80 + k);
        out.push_back(mapped);
    }
    return out;
}

}  // namespace dorvilex::cad
