// The texts of the built-in tables and of the translation files: each language
// written in its own words, in one register across the application.
#include "app/codes/seed_data/SeedRows.h"
#include "tests/support/SourcePaths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace dorvilex::codes {
namespace {

using seed::SeedField;

// Indexed by the numeric value of SeedField, so the order must follow that enum. The names only
// label failures, as in "usage_de".
const char* const kFieldNames[seed::fieldCount] = {"description", "usage", "example", "notes", "title"};
// Position of "en" in seed::languages. SeedRow::field takes this index, so the two must move
// together if the languages are reordered.
constexpr std::size_t kEnglish = 1;

// Whether a text holds words of a language: a run of four or more letters with
// a small letter. Codes, addresses and programs have none ("G01 X_ F_",
// Klartext's "CYCL DEF 200 DRILLING", "F0.2 (0.2 mm/rev)") and are rightly the
// same in every language.
bool hasWords(const QString& text)
{
    // The greedy match takes a whole run of letters at once; digits, underscores and punctuation
    // end it. In "(0.2 mm/rev)" the runs are "mm" and "rev", both too short to count.
    static const QRegularExpression word(QStringLiteral("\\p{L}{4,}"));
    // Every run is tried, because a text may open with a capital word such as CYCLE and still go
    // on in ordinary words.
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString found = it.next().captured();
        // A run equal to its own upper case has no small letter: "DRILLING" stays the same, "Live"
        // becomes "LIVE" and counts as a word. Scripts without case always compare equal here, so
        // the function is meaningful for cased scripts only; the copy test passes it English.
        if (found != found.toUpper())
            return true;
    }
    return false;
}

TEST(SeedTexts, WordsAreToldFromCodesAndPrograms)
{
    const struct {
        const char* text;
        bool words;
    } cases[] = {
        {"G01 X_ Y_ Z_ F_", false},
        {"CYCL DEF 200 DRILLING\n  Q200=2 ;CLEARANCE", false},
        {"G95 G01 Z-30. F0.2 (0.2 mm/rev)", false},
        {"_MVAR=105 _SETV[0]=20 _PRNUM=1\nCYCLE961", false},
        {"Live tool 2 STOP", true},
        {"G05 P10000 - Activates CELOS X HSM mode with AI path optimization.", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hasWords(QString::fromUtf8(c.text)), c.words) << c.text;
}

// Every text in words exists in each language, never as a copy of the English.
TEST(SeedTexts, NoLanguageCopiesTheEnglishText)
{
    // Copies are collected rather than reported one by one, so a single failure gives their total
    // and a short sample.
    std::vector<std::string> copies;
    for (const seed::SeedRowTable* table : seed::allTables()) {
        for (const seed::SeedRow& row : table->span()) {
            for (std::size_t f = 0; f < seed::fieldCount; ++f) {
                const auto field = static_cast<SeedField>(f);
                const char* english = row.field(field, kEnglish);
                // A NULL English column has nothing to compare, and a text without words may be
                // identical in every language.
                if (!english || !hasWords(QString::fromUtf8(english)))
                    continue;
                for (std::size_t l = 0; l < seed::languageCount; ++l) {
                    const char* text = row.field(field, l);
                    // The comparison is byte for byte, so a text differing in one character is no
                    // copy. Italian is compared too; a null text is passed over and not counted as
                    // a copy.
                    if (l != kEnglish && text && std::strcmp(text, english) == 0)
                        copies.push_back(std::string(table->name) + " " + row.code + " " + kFieldNames[f]
                                         + "_" + seed::languages[l]);
                }
            }
        }
    }
    // The sample is cut at ten entries, and std::min keeps its end inside the vector when there
    // are fewer.
    EXPECT_TRUE(copies.empty()) << copies.size() << " English copies, e.g. "
                                << ::testing::PrintToString(std::vector<std::string>(
                                       copies.begin(),
                                       copies.begin() + std::min<std::size_t>(copies.size(), 10)));
}

// One register per language: the forms that the chosen one leaves out.
struct RegisterRule {
    // Must be one of seed::languages: the last test turns it into an index into a row's texts.
    const char* language;
    // UTF-8 regular expression searched for anywhere in a text, so it has to bring its own word
    // boundaries. One hit refuses the text.
    const char* pattern;
    // Shown only in the failure message, to tell the translator which form to use.
    const char* choice;
};

// A language may have several rules, each applied on its own. The patterns run without Unicode
// character properties, so \b and \w know ASCII letters only: \btes\b would hit the end of
// "arêtes", since ê counts as a boundary. Words that can border on accented or non-Latin letters
// therefore use lookarounds with \p{L}.
const RegisterRule kRegister[] = {
    {"de", "\\b(du|dich|dir|dein|deine|deinen|deinem|deiner|deines|Du|Dich|Dir|Dein|Deine)\\b",
     "Sie, never du"},
    {"de", "\\b(kannst|musst|hast|bist|möchtest|willst|wirst|solltest)\\b", "Sie, never du"},
    // The du imperatives a hint slips into ("gib … ein", "zeichne …"); the
    // capitalised forms only where they cannot be a noun ("Drücke" is one).
    {"de",
     "(?<!\\p{L})([Gg]ib|[Zz]eichne|[Ii]mportiere|[Ee]xportiere|[Ww]ähle|[Kk]licke|[Pp]rüfe|[Ss]peichere|"
     "[Öö]ffne|[Ll]ösche|[Ee]ntsperre|drücke|trage)(?!\\p{L})",
     "Sie or the infinitive, never du"},
    {"es", "(?i)\\b(usted|ustedes|ud\\.|uds\\.)", "tú, never usted"},
    {"es",
     "(?i)\\b(introduzca|seleccione|compruebe|consulte|revise|escriba|inténtelo|asegúrese|desbloquee|"
     "ciérrela|retírela|sujete|encienda|cambie|elija|pulse|haga)\\b",
     "tú, never usted"},
    {"fr",
     "(?<!\\p{L})(tu|toi|ton|ta|tes|saisis-le|arrête-le|appuie sur|déverrouille d['’]abord|clique)(?!\\p{L})",
     "vous, never tu"},
    {"fr", "(?<!\\p{L})[Cc]liquez (dans l['’]ordre )?(le|la|les|l['’]|un|une|deux)(?!\\p{L})",
     "cliquez sur, never a bare object"},
    {"ru",
     "(?i)(?<!\\p{L})(ты|тебя|тебе|тобой|твой|твоя|твои|твоё|твоего|твоей|введи|нажми|останови|отпусти|"
     "выбери|щёлкни|нарисуй|закрой|открой|проверь|сохрани|удали|добавь|укажи)(?!\\p{L})",
     "вы, never ты"},
    {"pt",
     "(?i)\\b(palavras?-passe|ficheiros?|utilizador(es)?|registos?|registad[oa]s?|ecrã|maquinagem|maquinar|"
     "aparas?|paragem|roscagem|fresagem|mandrilagem|controlos?|secção|apelido|intermédi[oa]s?|predefinid[oa]"
     "s?|"
     "enviámos|guardar|travão|regresso|introduza)\\b",
     "Brazilian Portuguese, never European"},
    {"ar", "مغزل|مغازل", "spindle: عمود الدوران"},
    {"ar", "كود|أكواد", "code: رمز"},
    // A counted noun after a number that varies cannot agree with every number.
    {"ar", "\\{\\w+\\} (سطر|أسطر|عمليات|أضلاع|أمثلة|عناصر|طبقات)", "a count: عدد …: {n}"},
    // Numbers joined by × after Arabic words would show in reverse order
    // ("30 × 80 × 100") unless the whole size sits in a left-to-right isolate.
    {"ar", "(?<!× )(?<![\\p{L}\\d.,}×\\x{2066}])(\\d+|\\{\\w+\\}) ?× ?(\\d|\\{)",
     "a size in a left-to-right isolate"},
    {"hi", "नियंत्रक", "control: कंट्रोल"},
    {"hi", "सेव (कर|नहीं|हो)", "save: सहेजें"},
};

// True when at least one rule of the language matches. A language without rules, such as "it",
// gives false.
bool breaksARule(const char* language, const QString& text)
{
    for (const RegisterRule& rule : kRegister)
        if (std::strcmp(rule.language, language) == 0
            && QRegularExpression(QString::fromUtf8(rule.pattern)).match(text).hasMatch())
            return true;
    return false;
}

// Each rule refuses the slip it was written for and lets its mended form,
// and the look-alikes that are right, pass.
TEST(SeedTexts, RegisterRulesTellASlipFromItsMendedForm)
{
    const struct {
        const char* language;
        const char* text;
        bool refused;
    } cases[] = {
        {"de", "{field}: gib einen Wert größer als 0 ein", true},
        {"de", "Ungültige Extrusionshöhe: Gib eine Dicke größer als null ein.", true},
        {"de", "Keine Kontur: Zeichne oder importiere ein Profil.", true},
        {"de", "{field}: einen Wert größer als 0 eingeben", false},
        {"de", "Drücke von Hydraulik und Pneumatik", false},
        {"es", "Cambie el tipo de máquina en los ajustes", true},
        {"es", "Cambia el tipo de máquina en los ajustes", false},
        {"es", "Cierre de pinza / plato", false},
        {"fr", "Cliquez les deux lignes, puis l’emplacement de la cote", true},
        {"fr", "Cliquez dans l’ordre les éléments du profil", true},
        {"fr", "Programme modifié : appuie sur MEM", true},
        {"fr", "Cliquez sur les deux lignes, puis sur l’emplacement de la cote", false},
        {"fr", "Programme modifié : appuyez sur MEM", false},
        {"fr", "l'impression en cours s'arrête", false},
        {"ru", "Программа в памяти: нажми CYCLE START", true},
        {"ru", "Нет кадра MDI: Введи его на странице MDI", true},
        {"ru", "Программа в памяти: нажмите CYCLE START", false},
        {"ar", "تم تحميل البرنامج: {n} سطراً", true},
        {"ar", "تم تحميل البرنامج: عدد الأسطر {n}", false},
        {"ar", "قطعة التفريز {v1}×{v2}×{v3} مم", true},
        {"ar", "لوح 120 × 80 فيه مجرى", true},
        {"ar", "قطعة التفريز \u2066{v1}×{v2}×{v3}\u2069 مم", false},
        {"ar", "الألومنيوم \u2066100 × 80 × 30\u2069 مم", false},
        {"ar", "حلقة Ø{v1} × {v2} مم", false},
        {"ar", "التسمية (مثل M20x1.5)", false},
        {"pt", "A origem não está em um canto: introduza o zero", true},
        {"pt", "A origem não está em um canto: insira o zero", false},
        {"hi", "स्टॉक सेव करें", true},
        {"hi", "स्टॉक सहेजें; सेवा उपलब्ध नहीं", false},
    };
    // A slip may be caught by any rule of its language; the case does not say which one.
    for (const auto& c : cases)
        EXPECT_EQ(breaksARule(c.language, QString::fromUtf8(c.text)), c.refused)
            << c.language << ": " << c.text;
}

// The texts of one language in the translation files, as "file key: text".
std::vector<std::pair<std::string, QString>> translationTexts(const char* language)
{
    std::vector<std::pair<std::string, QString>> out;
    const QDir folder(dorvilex::testing::sourceAssets() + "/translations");
    const QStringList files = folder.entryList({QStringLiteral("*_%1.arb").arg(QLatin1String(language))},
                                               QDir::Files, QDir::Name);
    // Without this check a wrong folder or file pattern would yield no texts and go unnoticed
    // here. EXPECT is used because ASSERT cannot return from a function that has a value.
    EXPECT_FALSE(files.isEmpty()) << language;
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        // Content that is not a JSON object gives an empty object, so the file adds no texts.
        const QJsonObject keys = QJsonDocument::fromJson(file.readAll()).object();
        // In ARB files, keys beginning with "@" hold metadata such as the locale or placeholder
        // descriptions, not text shown to the user.
        for (auto it = keys.begin(); it != keys.end(); ++it)
            if (!it.key().startsWith(QLatin1Char('@')) && it.value().isString())
                out.emplace_back((name + " " + it.key()).toStdString(), it.value().toString());
    }
    return out;
}

// Takes an index below languageCount. NULL columns are left out, empty texts are kept, and the
// labels have the same pair form as those of translationTexts so both lists can be joined.
std::vector<std::pair<std::string, QString>> seedTexts(std::size_t language)
{
    std::vector<std::pair<std::string, QString>> out;
    for (const seed::SeedRowTable* table : seed::allTables())
        for (const seed::SeedRow& row : table->span())
            for (std::size_t f = 0; f < seed::fieldCount; ++f)
                if (const char* text = row.field(static_cast<SeedField>(f), language))
                    out.emplace_back(std::string(table->name) + " " + row.code + " " + kFieldNames[f],
                                     QString::fromUtf8(text));
    return out;
}

TEST(SeedTexts, OneRegisterPerLanguageInSeedAndTranslationTexts)
{
    for (const RegisterRule& rule : kRegister) {
        const QRegularExpression pattern(QString::fromUtf8(rule.pattern));
        // An invalid pattern matches nothing and would let every text pass, so the test stops
        // here.
        ASSERT_TRUE(pattern.isValid()) << rule.pattern;
        // Compared by content, since equal C strings may have different addresses.
        const std::size_t language
            = std::find_if(std::begin(seed::languages), std::end(seed::languages),
                           [&](const char* l) { return std::strcmp(l, rule.language) == 0; })
              - std::begin(seed::languages);
        std::vector<std::pair<std::string, QString>> texts = seedTexts(language);
        for (auto& t : translationTexts(rule.language))
            texts.push_back(std::move(t));
        // Guards against a pass on nearly empty input; the floor counts seed and translation texts
        // together.
        EXPECT_GT(texts.size(), 1000u) << rule.language;
        for (const auto& [where, text] : texts) {
            const QRegularExpressionMatch match = pattern.match(text);
            // EXPECT lets the loop go on, so one run lists every offending text, each with the
            // first form that matched.
            EXPECT_FALSE(match.hasMatch())
                << rule.language << " (" << rule.choice << ") " << where << ": \""
                << match.captured().toStdString() << "\" in " << text.toStdString();
        }
    }
}

}  // namespace
}  // namespace dorvilex::codes
