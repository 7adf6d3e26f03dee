#include "app/ui/pdf/PdfFonts.h"

#include "app/ui/pdf/CjkFace.h"

#include "app/core/i18n/LocalizationProvider.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLocale>
#include <QStandardPaths>

#include <utility>

namespace dorvilex::ui::pdf {
namespace {

struct FaceFiles {
    const char* assetRegular;  // the name the log line gives
    QStringList regular;  // file names tried, in order
    QStringList bold;
    QString family;  // the family to take from a collection file
};

FaceFiles facesOf(PdfScript script)
{
    switch (script) {
    case PdfScript::latin:
        return {"assets/pdf_fonts/NotoSans-Regular.ttf",
                {QStringLiteral("NotoSans-Regular.ttf")},
                {QStringLiteral("NotoSans-Bold.ttf")},
                {}};
    case PdfScript::devanagari:
        return {"assets/pdf_fonts/NotoSansDevanagari-Regular.ttf",
                {QStringLiteral("NotoSansDevanagari-Regular.ttf")},
                {},
                {}};
    case PdfScript::arabic:
        return {"assets/pdf_fonts/NotoSansArabic-Regular.ttf",
                {QStringLiteral("NotoSansArabic-Regular.ttf")},
                {},
                {}};
    case PdfScript::cjk:
        // Debian ships the simplified Chinese face inside the CJK collection.
        return {"assets/pdf_fonts/NotoSansSC-Regular.ttf",
                {QStringLiteral("NotoSansSC-Regular.ttf"), QStringLiteral("NotoSansCJK-Regular.ttc")},
                {QStringLiteral("NotoSansSC-Bold.ttf"), QStringLiteral("NotoSansCJK-Bold.ttc")},
                QStringLiteral("Noto Sans CJK SC")};
    }
    return {};
}

QString defaultAssetFonts()
{
    const auto* provider = core::LocalizationProvider::instance();
    if (provider && !provider->assetRoot().isEmpty())
        return provider->assetRoot() + QStringLiteral("/pdf_fonts");
    return QStringLiteral("data/assets/pdf_fonts");
}

// Registers a font file; the family wanted (a collection holds several),
// or its first family. Empty when Qt cannot read it. A collection's face is
// first written as a font of its own without the radical code points (see
// faceWithoutRadicals), so that its text is copied back as it was typed.
QString registerFile(const QString& path, QString wanted, std::vector<int>& ids, const QString& cache,
                     bool bold)
{
    QString file = path;
    if (!wanted.isEmpty() && !cache.isEmpty()) {
        const QString own
            = QStringLiteral("Dorvilex PDF ") + QString(wanted).remove(QStringLiteral("Noto Sans "));
        if (const auto face = faceWithoutRadicals(path, wanted, cache, own, bold)) {
            file = *face;
            wanted = own;
        }
    }
    const int id = QFontDatabase::addApplicationFont(file);
    if (id < 0)
        return {};
    ids.push_back(id);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!wanted.isEmpty())
        return families.contains(wanted) ? wanted : QString();
    return families.value(0);
}

}  // namespace

QFont PdfTheme::font(double points, bool bold) const
{
    QFont f;
    if (!families.isEmpty()) {
        QStringList list = families;
        if (bold && !boldFamily.isEmpty())
            list.prepend(boldFamily);
        f.setFamilies(list);
    } else {
        f.setFamily(QStringLiteral("Helvetica"));
    }
    f.setPointSizeF(points);
    f.setBold(bold);
    // Any letter spacing makes Qt leave out the Latin ligatures (ﬁ, ﬃ), whose
    // single glyph would map back to one wrong character when the text is
    // copied or searched; scripts that need their ligatures keep them.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.02);
    return f;
}

PdfFonts::PdfFonts()
{
    m_folders = {defaultAssetFonts(), QStringLiteral("/usr/share/fonts/truetype/noto"),
                 QStringLiteral("/usr/share/fonts/opentype/noto")};
    // The user's own cache: the faces taken out of collections are rebuilt
    // there when missing or older than their collection.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty())
        m_cache = cache + QStringLiteral("/pdf_fonts");
}

PdfFonts::PdfFonts(QStringList folders, QString cacheFolder)
    : m_folders(std::move(folders)), m_cache(std::move(cacheFolder)), m_temporary(true)
{
}

PdfFonts::~PdfFonts()
{
    // The process-wide store keeps its faces to the end; a temporary one
    // must not leave a family pointing at its files.
    if (m_temporary)
        for (int id : m_fontIds)
            QFontDatabase::removeApplicationFont(id);
}

PdfFonts& PdfFonts::instance()
{
    // Never destroyed: its fonts would be released among the exit handlers,
    // after the application object and Qt's thread storage are gone, and
    // crash the process on its way out.
    static PdfFonts* fonts = new PdfFonts;
    return *fonts;
}

void PdfFonts::setSearchFolders(QStringList folders)
{
    std::lock_guard lock(m_mutex);
    m_folders = std::move(folders);
}

QStringList PdfFonts::searchFolders() const
{
    std::lock_guard lock(m_mutex);
    return m_folders;
}

std::optional<QString> PdfFonts::findFile(const QString& name) const
{
    for (const QString& folder : m_folders) {
        const QFileInfo info(QDir(folder).filePath(name));
        if (info.isFile() && info.isReadable())
            return info.absoluteFilePath();
    }
    return std::nullopt;
}

const PdfFontSet* PdfFonts::load(PdfScript script)
{
    std::lock_guard lock(m_mutex);
    if (auto it = m_sets.find(script); it != m_sets.end())
        return it->second.get();
    const FaceFiles faces = facesOf(script);
    QString error = QStringLiteral("file non trovato");
    for (const QString& name : faces.regular) {
        const auto path = findFile(name);
        if (!path)
            continue;
        auto set = std::make_unique<PdfFontSet>();
        set->script = script;
        set->regularFamily = registerFile(*path, faces.family, m_fontIds, m_cache, false);
        if (set->regularFamily.isEmpty()) {
            error = QStringLiteral("font non leggibile");
            continue;
        }
        set->coverage = QRawFont(*path, 12.0);
        if (!faces.family.isEmpty()) {
            // In a collection the raw font must be the face of the family.
            QFont face(set->regularFamily);
            face.setPixelSize(12);
            set->coverage = QRawFont::fromFont(face);
        }
        for (const QString& boldName : faces.bold)
            if (const auto boldPath = findFile(boldName)) {
                set->boldFamily = registerFile(*boldPath, faces.family, m_fontIds, m_cache, true);
                if (!set->boldFamily.isEmpty())
                    break;
            }
        const PdfFontSet* loaded = set.get();
        m_sets[script] = std::move(set);
        return loaded;
    }
    qWarning().noquote() << QStringLiteral("PdfFonts: ") + QLatin1String(faces.assetRegular)
                                + QStringLiteral(" non caricato (") + error + QStringLiteral(")");
    return nullptr;
}

PdfTheme PdfFonts::themeForTexts(const std::vector<QString>& texts, const QString& language)
{
    const PdfScript primary = pdfScriptForLanguage(language);
    std::vector<PdfScript> scripts{primary};
    auto add = [&](PdfScript s) {
        if (std::find(scripts.begin(), scripts.end(), s) == scripts.end())
            scripts.push_back(s);
    };
    add(PdfScript::latin);
    for (const QString& t : texts)
        if (!t.isEmpty())
            for (PdfScript s : scriptsInText(t))
                add(s);
    std::vector<int> indices;
    for (PdfScript s : scripts)
        indices.push_back(int(s));
    std::sort(indices.begin(), indices.end());
    QString key = QLatin1String(pdfScriptName(primary)) + QLatin1Char('|');
    for (std::size_t i = 0; i < indices.size(); ++i)
        key += (i ? QStringLiteral(",") : QString()) + QString::number(indices[i]);
    {
        std::lock_guard lock(m_mutex);
        if (auto it = m_themes.find(key); it != m_themes.end())
            return it->second;
    }
    std::vector<const PdfFontSet*> loaded;
    for (PdfScript s : scripts)
        if (const PdfFontSet* set = load(s))
            loaded.push_back(set);
    const PdfFontSet* base = nullptr;
    for (const PdfFontSet* set : loaded)
        if (set->script == primary)
            base = set;
    if (!base)
        for (const PdfFontSet* set : loaded)
            if (set->script == PdfScript::latin)
                base = set;
    PdfTheme theme;
    theme.key = key;
    if (base) {
        theme.families.push_back(base->regularFamily);
        theme.boldFamily = base->boldFamily;
        for (const PdfFontSet* set : loaded)
            if (set != base && set->script != primary)
                theme.families.push_back(set->regularFamily);
    }
    std::lock_guard lock(m_mutex);
    return m_themes.emplace(key, theme).first->second;
}

bool PdfFonts::anyLoaded()
{
    std::lock_guard lock(m_mutex);
    return !m_sets.empty();
}

bool PdfFonts::covered(char32_t cp)
{
    std::lock_guard lock(m_mutex);
    if (m_sets.empty())
        return true;
    for (const auto& [script, set] : m_sets)
        if (set->covers(cp))
            return true;
    return false;
}

QString PdfFonts::safeText(const QString& text)
{
    return replaceUncovered(normalizePdfPunctuation(text), [this](char32_t cp) { return covered(cp); });
}

QString pdfLanguageCode()
{
    const auto* provider = core::LocalizationProvider::instance();
    if (!provider)
        return QStringLiteral("en");
    // Qt's locale gives the current form of deprecated codes ("iw" → "he").
    return QLocale(provider->locale().language).name().section(QLatin1Char('_'), 0, 0);
}

double titleBlockFooterHeight(PdfScript script)
{
    // Each script's line height over its font size; Latin's for any other.
    constexpr std::pair<PdfScript, double> kLineFactors[] = {
        {PdfScript::latin, 1.362},
        {PdfScript::devanagari, 1.304},
        {PdfScript::arabic, 2.112},
        {PdfScript::cjk, 1.448},
    };
    double factor = 1.362;
    for (const auto& [each, lineFactor] : kLineFactors)
        if (each == script)
            factor = lineFactor;
    return factor * 2 * 4.6 + 3;
}

}  // namespace dorvilex::ui::pdf
