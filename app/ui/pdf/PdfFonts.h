#pragma once

#include "app/core/base/UiOnly.h"

#include "app/ui/pdf/PdfText.h"

#include <QFont>
#include <QRawFont>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace dorvilex::ui::pdf {

// The loaded faces of one script. Families are registered from font files
// (never from memory), so that Qt's PDF writer embeds them with a Unicode map.
struct PdfFontSet {
    PdfScript script = PdfScript::latin;
    QString regularFamily;
    QString boldFamily;  // empty: the script has no bold face
    QRawFont coverage;  // the regular face's character map
    bool covers(char32_t cp) const { return coverage.isValid() && coverage.supportsCharacter(cp); }
};

// What a document's texts are set in: the base family and the fallbacks Qt
// tries, in order, for a glyph the base lacks. An empty theme uses Qt's
// default face.
struct PdfTheme {
    QStringList families;  // base first
    QString boldFamily;  // empty: bold is synthesised from the base
    QString key;  // "latin|0,3"
    QFont font(double points, bool bold = false) const;
};

// The process-wide font store: each script's files are read once per run,
// each theme built once per key. Thread-safe, since PDFs are written by jobs
// on worker threads.
class PdfFonts {
public:
    static PdfFonts& instance();

    // Where the font files are looked for, in order: the asset folder's
    // "pdf_fonts" first, then Debian's Noto folders. Tests point it elsewhere.
    void setSearchFolders(QStringList folders);
    QStringList searchFolders() const;

    // None, with the log line, when the script's regular face is missing.
    const PdfFontSet* load(PdfScript script);
    // The theme for a document of `texts` under the interface `language`.
    PdfTheme themeForTexts(const std::vector<QString>& texts, const QString& language);
    // True when some face loaded so far in this run has the code point;
    // before any face loaded, everything counts as covered.
    bool covered(char32_t cp);
    bool anyLoaded();

    // The text made printable: punctuation normalised, then what no loaded
    // face can draw as "?".
    QString safeText(const QString& text);

    // A store of its own over `folders` (tests; the application uses
    // instance()). Its faces are registered with Qt only while it lives.
    // `cacheFolder` keeps faces taken out of collections (empty: none taken).
    explicit PdfFonts(QStringList folders, QString cacheFolder = {});
    ~PdfFonts();
    PdfFonts(const PdfFonts&) = delete;
    PdfFonts& operator=(const PdfFonts&) = delete;

private:
    PdfFonts();
    std::optional<QString> findFile(const QString& name) const;

    mutable std::mutex m_mutex;
    QStringList m_folders;
    QString m_cache;  // private folder of faces taken out of collections
    std::map<PdfScript, std::unique_ptr<PdfFontSet>> m_sets;
    std::map<QString, PdfTheme> m_themes;
    bool m_temporary = false;
    std::vector<int> m_fontIds;
};

// The interface language's code as the sheet uses it ("en" before any
// translation service exists).
QString pdfLanguageCode();

// The title block's footer height in points: two 4.6-point lines in the
// interface script's line height plus 3 points (15.5304 for Latin).
double titleBlockFooterHeight(PdfScript script);

}  // namespace dorvilex::ui::pdf
