// The text rules every PDF of the application goes through.

#include "app/ui/pdf/PdfText.h"
#include "app/ui/pdf/CjkFace.h"
#include "app/ui/pdf/PdfFonts.h"
#include "app/ui/pdf/PdfPage.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QRawFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex::ui::pdf;

namespace {

// Checks the rules that prepare text for a PDF, then the fonts, page sizes and logo that go with
// it. The text functions run on fixed inputs with exact expected strings, so a changed rule shows
// up as a changed character. Font themes are taken from the shared PdfFonts instance, while the
// cases with missing faces build their own instances over temporary folders. The last two groups
// read Noto fonts from the system's font folders and need them installed.
TEST(PdfText, ScriptOfALanguageTakesItsFirstTwoLetters)
{
    // Case and whatever follows the second letter are ignored, so "zh_CN", "ZH" and "Zh-Hant"
    // agree. A code that is too short, or one with no script of its own here, such as "ru", falls
    // to Latin.
    const struct {
        const char* code;
        PdfScript script;
    } cases[] = {{"it", PdfScript::latin},      {"zh_CN", PdfScript::cjk},     {"ZH", PdfScript::cjk},
                 {"Zh-Hant", PdfScript::cjk},   {"ja", PdfScript::cjk},        {"ko", PdfScript::cjk},
                 {"hi", PdfScript::devanagari}, {"mr", PdfScript::devanagari}, {"ne", PdfScript::devanagari},
                 {"sa", PdfScript::devanagari}, {"ar", PdfScript::arabic},     {"fa", PdfScript::arabic},
                 {"ur", PdfScript::arabic},     {"z", PdfScript::latin},       {"", PdfScript::latin},
                 {"ru", PdfScript::latin}};
    for (const auto& c : cases)
        EXPECT_EQ(pdfScriptForLanguage(QString::fromUtf8(c.code)), c.script) << c.code;
}

TEST(PdfText, ScriptsInTextFindsEachNonLatinScriptByItsBlocks)
{
    using S = std::set<PdfScript>;
    // Accents, symbols and Cyrillic all count as Latin, so they ask for no extra face and the set
    // stays empty.
    EXPECT_EQ(scriptsInText(QStringLiteral("Ø 20 ± 0,1 àèì Привет")), S{});
    EXPECT_EQ(scriptsInText(QStringLiteral("مرحبا")), S{PdfScript::arabic});
    EXPECT_EQ(scriptsInText(QStringLiteral("ﻻ")), S{PdfScript::arabic}) << "presentation form U+FEFB";
    EXPECT_EQ(scriptsInText(QStringLiteral("नमस्ते")), S{PdfScript::devanagari});
    EXPECT_EQ(scriptsInText(QStringLiteral("轴 Ａ")), S{PdfScript::cjk});
    EXPECT_EQ(scriptsInText(QString::fromUcs4(U"\U00020000")), S{PdfScript::cjk}) << "a surrogate pair";
    // The expected set is in parentheses because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ(scriptsInText(QStringLiteral("a 轴 ب क")),
              (S{PdfScript::arabic, PdfScript::devanagari, PdfScript::cjk}));
    EXPECT_EQ(scriptsInText(QString::fromUcs4(U"\U0001F600")), S{}) << "an emoji needs no script font";
}

TEST(PdfText, TypographicPunctuationBecomesPlain)
{
    // Several replacements are longer than what they replace: "…" becomes three dots and "€"
    // becomes "EUR". Positions in the input therefore don't carry over to the output. In the last
    // row the Chinese character passes through while the dash beside it changes.
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {{u"⌀25 – 30", u"Ø25 - 30"},
                 {u"≤ 0,02", u"<= 0,02"},
                 {u"μm", u"µm"},
                 {u"“R” ‘a’ …", u"\"R\" 'a' ..."},
                 {u"≥ ≠ ≈ → ← ↔", u">= <> ~ -> <- <->"},
                 {u"5 € ™ ‰", u"5 EUR TM %o"},
                 {u"10\u202Fmm\u2009x", u"10 mm x"},
                 {u"• ∅", u"· Ø"},
                 {u"轴 — 1", u"轴 - 1"}};
    for (const auto& c : cases)
        EXPECT_EQ(normalizePdfPunctuation(QString::fromUtf16(c.in)), QString::fromUtf16(c.out));
    // Latin-1 comes back untouched, no-break spaces included.
    const QString latin1 = QStringLiteral("Ø 20 ± 0,1\u00A0°C");
    // The ordinary no-break space U+00A0 stays, whereas the narrow one, U+202F, became a plain
    // space in the table above.
    EXPECT_EQ(normalizePdfPunctuation(latin1), latin1);
}

TEST(PdfText, UncoveredCodePointsBecomeOneQuestionMarkEach)
{
    const auto latinOnly = [](char32_t cp) { return cp < 0x0250; };
    // The emoji takes two UTF-16 units but gives one question mark, so the replacement has to walk
    // code points, not units.
    EXPECT_EQ(replaceUncovered(QString::fromUcs4(U"Albero \U0001F600!"), latinOnly),
              QStringLiteral("Albero ?!"));
    // The predicate rejects everything below 0x20, yet tab, line feed and carriage return survive:
    // they are exempt from the coverage test.
    EXPECT_EQ(replaceUncovered(QStringLiteral("a\tb\nc\rd"), [](char32_t cp) { return cp >= 0x20; }),
              QStringLiteral("a\tb\nc\rd"));
    EXPECT_EQ(replaceUncovered(QStringLiteral("轴轴x"), latinOnly), QStringLiteral("??x"));
    const QString untouched = QStringLiteral("Flangia");
    // Equal data pointers show that a fully covered text comes back sharing its buffer. constData
    // is used because it never detaches the string.
    EXPECT_EQ(replaceUncovered(untouched, latinOnly).constData(), untouched.constData()) << "no copy";
}

TEST(PdfText, BoundedTextDropsControlsAndElidesLongOnes)
{
    // Control characters vanish without leaving a space, including U+0085 from the range above
    // ASCII.
    EXPECT_EQ(boundPdfText(QStringLiteral("A\u0007B\u001BC\u0085D")), QStringLiteral("ABCD"));
    // In single-line mode each line-break character becomes a space of its own, so the final
    // "\r\n" leaves two.
    EXPECT_EQ(boundPdfText(QStringLiteral("riga 1\nriga 2\r\n")), QStringLiteral("riga 1 riga 2  "));
    // When line breaks are allowed, "\n" is kept and "\r" dropped, which turns a "\r\n" pair into
    // one break.
    EXPECT_EQ(boundPdfText(QStringLiteral("riga 1\r\nriga 2"), 100, true), QStringLiteral("riga 1\nriga 2"));
    // The ellipsis comes on top of the limit: 1000 characters cut to 10 give a string of 11.
    EXPECT_EQ(boundPdfText(QString(1000, QLatin1Char('x')), 10), QStringLiteral("xxxxxxxxxx…"));
    EXPECT_EQ(boundPdfText(QString::fromUcs4(U"\U0001F600\U0001F600\U0001F600"), 2),
              QString::fromUcs4(U"\U0001F600\U0001F600…"))
        << "a surrogate pair is one character and is never split";
}

TEST(PdfText, DimensionsKeepTheirSignificantDecimals)
{
    // At most two decimals are printed and trailing zeros are left out, with a point as the
    // separator: 3.14159 gives 3.14, and 100 stays 100.
    EXPECT_EQ(formatDimension(100), QStringLiteral("100"));
    EXPECT_EQ(formatDimension(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(formatDimension(3.14159), QStringLiteral("3.14"));
}

TEST(PdfFonts, ThemeKeysFollowTheInterfaceAndTheTexts)
{
    auto& fonts = PdfFonts::instance();
    const PdfTheme italian = fonts.themeForTexts({QStringLiteral("Albero"), QString()}, QStringLiteral("it"));
    // The key is the interface's base script, a bar, then the numbers of the scripts in use. Latin
    // is 0 and is present in every key checked here, even when the base is another script.
    EXPECT_EQ(italian.key, QStringLiteral("latin|0"));
    // A fatal check, because the next line indexes the list.
    ASSERT_EQ(italian.families.size(), 1);
    EXPECT_EQ(italian.families[0], QStringLiteral("Noto Sans"));
    EXPECT_EQ(italian.boldFamily, QStringLiteral("Noto Sans"));

    const PdfTheme withChinese = fonts.themeForTexts({QStringLiteral("轴")}, QStringLiteral("en"));
    EXPECT_EQ(withChinese.key, QStringLiteral("latin|0,3"));
    // The base face comes first and the Chinese one follows as a fallback. The parentheses again
    // protect the commas from the macro.
    EXPECT_EQ(withChinese.families,
              (QStringList{QStringLiteral("Noto Sans"), QStringLiteral("Dorvilex PDF CJK SC")}))
        << "the collection's simplified Chinese face as a font of its own";
    EXPECT_TRUE(fonts.covered(U'轴'));

    // No Chinese text is passed here, so the interface language alone brings in script 3 and puts
    // its face first.
    const PdfTheme chinese = fonts.themeForTexts({QStringLiteral("Albero")}, QStringLiteral("zh"));
    EXPECT_EQ(chinese.key, QStringLiteral("cjk|0,3"));
    EXPECT_EQ(chinese.families.value(0), QStringLiteral("Dorvilex PDF CJK SC"))
        << "the interface's script is the base";

    // Arabic comes from the interface and Devanagari from the text, so the key collects both next
    // to Latin.
    const PdfTheme arabic = fonts.themeForTexts({QStringLiteral("नमस्ते")}, QStringLiteral("ar"));
    EXPECT_EQ(arabic.key, QStringLiteral("arabic|0,1,2"));
    EXPECT_EQ(arabic.families.value(0), QStringLiteral("Noto Sans Arabic"));
    EXPECT_TRUE(arabic.boldFamily.isEmpty()) << "the Arabic face has no bold";

    EXPECT_EQ(fonts.safeText(QString::fromUcs4(U"Titolo \U0001F600")), QStringLiteral("Titolo ?"));
}

TEST(PdfFonts, FooterHeightFollowsTheScriptsLineHeight)
{
    // The Arabic footer is much the tallest, 22.4304 against 15.5304 for Latin, so space reserved
    // with the Latin height would be too small for it. The tight tolerance rules out rounding to
    // whole points.
    EXPECT_NEAR(titleBlockFooterHeight(PdfScript::latin), 15.5304, 1e-9);
    EXPECT_NEAR(titleBlockFooterHeight(PdfScript::devanagari), 14.9968, 1e-9);
    EXPECT_NEAR(titleBlockFooterHeight(PdfScript::arabic), 22.4304, 1e-9);
    EXPECT_NEAR(titleBlockFooterHeight(PdfScript::cjk), 16.3216, 1e-9);
}

TEST(PdfPage, PaperSizesInBothOrientations)
{
    // The sizes are the ISO millimetres converted to points: 210 × 72 / 25.4 = 595.2756 and 297 ×
    // 72 / 25.4 = 841.8898.
    const struct {
        PdfPaper paper;
        QPageLayout::Orientation o;
        double w, h;
    } cases[] = {{PdfPaper::A4, QPageLayout::Portrait, 595.2756, 841.8898},
                 {PdfPaper::A4, QPageLayout::Landscape, 841.8898, 595.2756},
                 {PdfPaper::A3, QPageLayout::Portrait, 841.8898, 1190.5512},
                 {PdfPaper::A3, QPageLayout::Landscape, 1190.5512, 841.8898}};
    for (const auto& c : cases) {
        const QSizeF size = pdfPageSizePt(c.paper, c.o);
        EXPECT_NEAR(size.width(), c.w, 1e-3);
        EXPECT_NEAR(size.height(), c.h, 1e-3);
        // Qt's PDF writer keeps the page box in whole points.
        const QPageLayout layout = pdfPageLayout(c.paper, c.o, 10);
        // The layout works with the rounded size: A4 portrait is 595 × 842, and margins of 10 at
        // top and bottom leave 842 − 20 = 822 to paint on.
        EXPECT_EQ(layout.fullRect(QPageLayout::Point).width(), std::round(c.w));
        EXPECT_EQ(layout.paintRect(QPageLayout::Point).height(), std::round(c.h) - 20);
    }
}

// The format is passed to save explicitly, so the same helper can also produce JPEG bytes.
QByteArray png(int w, int h, const char* format = "PNG")
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(PdfPage, LogoIsReadOnlyFromThePickedFolderAndScaledTo1200Pixels)
{
    // Each picture has its own size, so the size of the result tells which file was read: 10 × 10
    // is the default logo, 33 × 33 the one outside the picked folder.
    QTemporaryDir dir;
    const QString picked = dir.filePath(QStringLiteral("cartiglio"));
    QDir().mkpath(picked);
    // A fatal assertion needs a function returning void, and when it fails it leaves just this
    // lambda, not the test.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QString defaultLogo = dir.filePath(QStringLiteral("logo.png"));
    write(defaultLogo, png(10, 10));
    write(picked + QStringLiteral("/logo_1.jpg"), png(4000, 1000, "JPG"));
    write(dir.filePath(QStringLiteral("private.png")), png(33, 33));
    write(picked + QStringLiteral("/note.txt"), "not a picture");

    // The longer side is brought down to 1200, a factor of 0.3, and the shorter one follows: 1000
    // × 0.3 = 300.
    const QByteArray logo = loadPdfLogo(picked + QStringLiteral("/logo_1.jpg"), picked, defaultLogo);
    EXPECT_EQ(pngPixelSize(logo), QSize(1200, 300)) << "a 4000 × 1000 JPEG is printed from a 1200 × 300 PNG";

    const QByteArray fallback = png(10, 10);
    EXPECT_EQ(pngPixelSize(loadPdfLogo(dir.filePath(QStringLiteral("private.png")), picked, defaultLogo)),
              QSize(10, 10))
        << "a path outside the picked folder is never read";
    // This path begins with the picked folder but leads out of it through "..", so comparing the
    // start of the string would not be enough to turn it down.
    EXPECT_EQ(pngPixelSize(loadPdfLogo(picked + QStringLiteral("/../private.png"), picked, defaultLogo)),
              QSize(10, 10));
    // A file inside the folder that is no picture gives the default logo too, as does having no
    // path at all.
    EXPECT_EQ(pngPixelSize(loadPdfLogo(picked + QStringLiteral("/note.txt"), picked, defaultLogo)),
              QSize(10, 10));
    EXPECT_EQ(pngPixelSize(loadPdfLogo(std::nullopt, picked, defaultLogo)), QSize(10, 10));
    EXPECT_FALSE(encodeLogoAsPng(QByteArray()).has_value());
    // The start of a PNG signature alone holds no dimensions, so there is no size to return.
    EXPECT_FALSE(pngPixelSize(QByteArray("\x89PNG")).has_value());
}

}  // namespace

namespace {

// A missing Arabic face under an Arabic interface: the log names its asset,
// the base falls back to Noto Sans, and Arabic letters print as "?".
TEST(PdfFonts, AMissingArabicFaceFallsBackToLatin)
{
    QTemporaryDir dir;
    // Just the two Latin faces are linked into the folder, so a search there finds neither the
    // Arabic nor any other face.
    for (const char* name : {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"})
        ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/fonts/truetype/noto/") + QLatin1String(name),
                                dir.filePath(QLatin1String(name))));
    // A message handler is a plain function pointer, so its lambda can capture nothing and the
    // list must be static. It is cleared because a static would keep the messages of an earlier
    // run in the same process.
    static QStringList logged;
    logged.clear();
    const auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { logged << message; });
    PdfFonts fonts({dir.path()});
    const PdfTheme theme = fonts.themeForTexts({QStringLiteral("ورشة")}, QStringLiteral("ar"));
    // The handler is global to the process, so it is put back before any assertion can leave the
    // test early.
    qInstallMessageHandler(previous);
    // The key still names Arabic, script 2, although its face did not load; the family list is
    // what shows the fallback.
    EXPECT_EQ(theme.key, QStringLiteral("arabic|0,2"));
    EXPECT_EQ(theme.families, QStringList{QStringLiteral("Noto Sans")});
    ASSERT_FALSE(logged.isEmpty());
    // The match ends at the opening parenthesis, so the reason printed after it may vary.
    EXPECT_TRUE(logged.join('\n').contains(
        QStringLiteral("PdfFonts: assets/pdf_fonts/NotoSansArabic-Regular.ttf non caricato (")));
    // Each of the four Arabic letters becomes a question mark. With no face loaded at all, as
    // below, there is no coverage to test against and the text is left alone.
    EXPECT_EQ(fonts.safeText(QStringLiteral("Cliente ورشة")), QStringLiteral("Cliente ????"));

    // No face at all: the writer's own face, and texts stay as they are.
    PdfFonts none({dir.filePath(QStringLiteral("missing"))});
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const PdfTheme fallback = none.themeForTexts({QStringLiteral("x")}, QStringLiteral("it"));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(fallback.families.isEmpty());
    EXPECT_EQ(none.safeText(QStringLiteral("ورشة")), QStringLiteral("ورشة"));
}

}  // namespace

namespace {

// The Chinese face taken out of Debian's collection keeps 车 and 刀 but not
// the radicals ⻋ and ⼑ that share their glyphs, and is reused once written.
TEST(CjkFace, TheCollectionsFaceLosesOnlyTheRadicals)
{
    const QString collection = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    QTemporaryDir dir;
    // The folder is new and empty, so this first call has to write the face and cannot pick up an
    // earlier copy.
    const auto face = faceWithoutRadicals(collection, QStringLiteral("Noto Sans CJK SC"), dir.path(),
                                          QStringLiteral("Dorvilex Test CJK"), false);
    ASSERT_TRUE(face.has_value());
    // Loading the file directly bypasses the font database, so an installed font with the same
    // characters cannot answer in its place.
    const QRawFont raw(*face, 12);
    ASSERT_TRUE(raw.isValid());
    EXPECT_EQ(raw.familyName(), QStringLiteral("Dorvilex Test CJK"));
    for (char32_t kept : {U'车', U'刀', U'户', U'A', U'Ø', U'工'})
        EXPECT_TRUE(raw.supportsCharacter(kept)) << std::uint32_t(kept);
    // Besides the two radicals named above, these are the first code point of the radicals
    // supplement block and the last Kangxi radical, so both ends of the removed ranges are
    // covered.
    for (char32_t gone : {U'\u2ECB', U'\u2F11', U'\u2E80', U'\u2FD5'})
        EXPECT_FALSE(raw.supportsCharacter(gone)) << std::uint32_t(gone);
    // The time is taken before the second, identical call; if that call rewrote the file, the time
    // would normally move on.
    const QDateTime written = QFileInfo(*face).lastModified();
    EXPECT_EQ(faceWithoutRadicals(collection, QStringLiteral("Noto Sans CJK SC"), dir.path(),
                                  QStringLiteral("Dorvilex Test CJK"), false),
              face);
    EXPECT_EQ(QFileInfo(*face).lastModified(), written) << "an up-to-date copy is reused";
    // An unknown family in a readable collection and a collection that does not exist both give an
    // empty result.
    EXPECT_FALSE(faceWithoutRadicals(collection, QStringLiteral("No Such Family"), dir.path(),
                                     QStringLiteral("X"), false)
                     .has_value());
    EXPECT_FALSE(faceWithoutRadicals(dir.filePath(QStringLiteral("missing.ttc")),
                                     QStringLiteral("Noto Sans CJK SC"), dir.path(), QStringLiteral("X"),
                                     false)
                     .has_value());
}

}  // namespace
