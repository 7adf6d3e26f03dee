/*
 * Checks that text bytes in the code pages a DXF header can name come out as the right UTF-8. The
 * first test calls the decoder directly with a page looked up from its name. The second sends the
 * bytes through a whole small file, so the reader has to find the page in the header and apply it
 * to a dimension's text.
 */
#include "app/cad/dxf/DxfCodePage.h"
#include "app/cad/dxf/DxfReader.h"

#include <gtest/gtest.h>

#include <string>

using namespace dorvilex::cad;

TEST(DxfCodePage, DecodesThePagesOlderFilesName)
{
    // Bytes and the characters the published tables give them, in UTF-8.
    struct Case {
        const char* name;
        std::string bytes;
        std::string utf8;
    };
    const Case cases[] = {
        {"ANSI_1252", "\xD8\xB0\xB1\x80", "\u00D8\u00B0\u00B1\u20AC"},
        {"ansi_1252", "\xD8", "\u00D8"},
        {"ANSI_1250", "\x8A\xB9\xF8", "\u0160\u0105\u0159"},
        {"ANSI_1251", "\xC4\xE0\xB9", "\u0414\u0430\u2116"},
        {"ANSI_1253", "\xC4\xF0", "\u0394\u03C0"},
        {"ANSI_1254", "\xDE\xFD\xF0", "\u015E\u0131\u011F"},
        {"ANSI_1255", "\xE0", "\u05D0"},
        {"ANSI_1256", "\xC7", "\u0627"},
        {"ANSI_1257", "\xC0", "\u0104"},
        {"ANSI_874", "\xA1", "\u0E01"},
        {"ANSI_932", "\x82\xA0", "\u3042"},
        {"ANSI_936", "\xD6\xD0", "\u4E2D"},
        {"ANSI_949", "\xB0\xA1", "\uAC00"},
        {"ANSI_950", "\xA4\xA4", "\u4E2D"},
        {"DOS437", "\xF8\xF1\x81", "\u00B0\u00B1\u00FC"},
        {"DOS850", "\x9D\xF8\xF1\x99", "\u00D8\u00B0\u00B1\u00D6"},
        {"DOS866", "\x80\xE0", "\u0410\u0440"},
        {"ISO8859_1", "\xD8\x80", "\u00D8\u0080"},
        {"ISO8859_2", "\xB1", "\u0105"},
        {"ISO8859_5", "\xB4", "\u0414"},
        {"ISO8859_7", "\xF0", "\u03C0"},
        {"MACINTOSH", "\xAF", "\u00D8"},
        // Unknown names read as cp1252.
        {"ANSI_9999", "\xD8", "\u00D8"},
        {"", "\xB0", "\u00B0"},
        // ASCII is the same in every page.
        {"DOS866", "M8x1.25 DEPTH 12", "M8x1.25 DEPTH 12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeDxfText(c.bytes, codePageFromName(c.name)), c.utf8) << c.name;
    // The table above compares decoded text, so these two pin the page value itself. BIG5 carries
    // no page number in its name and still has to give Cp950.
    EXPECT_EQ(codePageFromName("DOS850"), DxfCodePage::Dos850);
    EXPECT_EQ(codePageFromName("BIG5"), DxfCodePage::Cp950);
}

TEST(DxfCodePage, TheReaderDecodesTextsInTheDeclaredPage)
{
    const auto labelOf = [](const std::string& page, const std::string& text) {
        const std::string file = "0\nSECTION\n2\nHEADER\n9\n$DWGCODEPAGE\n3\n" + page
                                 + "\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                                   "0\nDIMENSION\n70\n1\n13\n0\n23\n0\n14\n20\n24\n0\n1\n"
                                 + text + "\n0\nENDSEC\n0\nEOF\n";
        const DxfReadResult r = parseDxf(file);
        EXPECT_TRUE(r.drawing) << r.error;
        // EXPECT_TRUE does not leave the lambda, so a failed parse goes on with an empty array.
        // The result is then "?", which equals none of the expected labels.
        const auto records = r.drawing ? toEntityRecords(*r.drawing) : nlohmann::ordered_json::array();
        return records.size() == 1 ? records[0].value("label", std::string()) : std::string("?");
    };
    // "Длина" in cp1251, "Ø20" in DOS 850, "Çap" in cp1254.
    EXPECT_EQ(labelOf("ANSI_1251", "\xC4\xEB\xE8\xED\xE0"), "\u0414\u043B\u0438\u043D\u0430");
    // A hex escape takes as many hex digits as follow it, so "\x9D20" would be one oversized
    // character. Splitting the literal ends the escape; "ap" below needs it too, because a is a
    // hex digit.
    EXPECT_EQ(labelOf("DOS850", "\x9D"
                                "20"),
              "\u00D8"
              "20");
    EXPECT_EQ(labelOf("ANSI_1254", "\xC7"
                                   "ap"),
              "\u00C7"
              "ap");
}
