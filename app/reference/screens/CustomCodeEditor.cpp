/*
 * Builds and runs a modal dialog for adding or editing one CNC code, with a page for type, code
 * and quick description and a page with one tab per language. Widget edits flow straight into
 * m_form, so saving validates and builds the record from the form without reading the widgets
 * again. The interface language's description appears on both pages, and onTextEdited keeps the
 * two copies equal. save() shows the form's problems or sends the record to the provider, and it
 * leaves the dialog only when the provider reports success. Both pages must be built before the
 * first refreshDots(), and the tab order must follow Fields::languageTable(), because tabs are
 * found by counting through it.
 */
#include "app/reference/screens/CustomCodeEditor.h"

#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/reference/codes/CodeDetail.h"
#include "app/reference/codes/CodeTexts.h"
#include "app/reference/screens/ScreenText.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/StillShown.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace dorvilex::reference::screens {

namespace {

using Fields = reference::CodeEditorForm;

// The lookup is by the exact stored type, so "G" gives blue, while a type outside the map, such as
// "CYCLE", gets the neutral grey #757575 instead of failing.
QString typeColor(const std::string& type)
{
    static const std::map<std::string, const char*> colors = {
        {"G", "#1976D2"}, {"M", "#F57C00"}, {"T", "#7B1FA2"},
        {"S", "#E64A19"}, {"F", "#00897B"}, {"H", "#3949AB"},
    };
    const auto it = colors.find(type);
    return QString::fromLatin1(it == colors.end() ? "#757575" : it->second);
}

QString typeLabel(const std::string& type)
{
    // The G and M labels are the system's own words in every language.
    if (type == "G")
        return QStringLiteral("G-Code (Movimento)");
    if (type == "M")
        return QStringLiteral("M-Code (Miscellaneo)");
    // The static map is filled once, so it holds translation keys and not translated words;
    // core::tr runs on each call and follows the language in use then. A type in neither the map
    // nor the two cases above is shown as its raw text.
    static const std::map<std::string, const char*> keys
        = {{"T", "ui.cf_tCode"}, {"S", "ui.cf_sCode"}, {"F", "ui.cf_fCode"}, {"H", "ui.cf_hCode"}};
    const auto it = keys.find(type);
    return it == keys.end() ? q(type) : core::tr(QString::fromLatin1(it->second));
}

// The badge is drawn at 48x48 while the selector shows icons at 24x24, which leaves detail to
// spare for dense screens. The letter has the full type colour and the rounded square behind it
// the same colour at alpha 40 of 255, about 16%.
QIcon typeBadge(const std::string& type)
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QColor color(typeColor(type));
    QColor tint = color;
    tint.setAlpha(40);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(QRectF(0, 0, 48, 48), 10, 10);
    p.setPen(color);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(26);
    p.setFont(font);
    // Only the first character fits the badge, so "CYCLE" shows C. On an empty type substr(0, 1)
    // yields an empty string and does not throw, leaving a plain tinted square.
    p.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, q(type.substr(0, 1)));
    return QIcon(pixmap);
}

// Reads either kind of editor used for the text fields. Null or another widget class gives an
// empty string, since qobject_cast returns null for both.
std::string textOf(const QWidget* field)
{
    if (auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text().toStdString();
    if (auto* box = qobject_cast<const QPlainTextEdit*>(field))
        return box->toPlainText().toStdString();
    return {};
}

QString errorStyle() { return QStringLiteral("color: #D32F2F; font-size: 12px;"); }

}  // namespace

CustomCodeEditor::CustomCodeEditor(controllers::CNCProviderV2& provider, std::int64_t controlId,
                                   std::optional<codes::Code> code, std::string initialType, bool dark,
                                   QWidget* screen)
    : QFrame(nullptr),
      m_provider(provider),
      m_form(controlId, std::move(code), std::move(initialType)),
      m_dark(dark),
      m_uiLanguage(languageNow()),
      m_screen(screen)
{
    // The selectors of the style sheet below start with this object name, so changing one without
    // the other drops the dialog's colours.
    setObjectName(QStringLiteral("customCodeEditor"));
    setAttribute(Qt::WA_StyledBackground);
    const QString fg = dark ? QStringLiteral("#E8EEF4") : QStringLiteral("#1F2933");
    // The placeholders are %1 dialog background, %2 text, %3 input border and %4 input background.
    // The multi-argument arg() replaces them in a single pass, so their order here must match.
    setStyleSheet(
        QStringLiteral(
            "#customCodeEditor { background: %1; border-radius: 16px; }"
            "#customCodeEditor QLabel { color: %2; }"
            "#customCodeEditor QLineEdit, #customCodeEditor QPlainTextEdit, #customCodeEditor QComboBox {"
            " border: 1px solid %3; border-radius: 4px; padding: 6px; background: %4; color: %2; }")
            .arg(dark ? QStringLiteral("#0D1B2A") : QStringLiteral("#FFFFFF"), fg,
                 dark ? QStringLiteral("#486581") : QStringLiteral("#B0BEC5"),
                 dark ? QStringLiteral("#102A43") : QStringLiteral("#FFFFFF")));
    // The parameter code was already moved into m_form, so the mode has to be asked of the form: a
    // record being edited means update, none means a new code.
    const bool editing = m_form.edited().has_value();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->addWidget(plainLabel(editing ? QStringLiteral("✎") : QStringLiteral("＋"), this,
                                 QStringLiteral("font-size: 20px; color: #1976D2;")));
    auto* title
        = plainLabel(core::tr(editing ? QStringLiteral("cnc.editCode") : QStringLiteral("cnc.newCode")), this,
                     QStringLiteral("font-size: 18px; font-weight: 700;"));
    title->setObjectName(QStringLiteral("editorTitle"));
    header->addWidget(title, 1);
    auto* closeIcon = new QPushButton(QStringLiteral("✕"), this);
    closeIcon->setObjectName(QStringLiteral("editorClose"));
    closeIcon->setCursor(Qt::PointingHandCursor);
    closeIcon->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1;"
                                            "font-size: 16px; padding: 4px 8px; }")
                                 .arg(fg));
    connect(closeIcon, &QPushButton::clicked, this, &CustomCodeEditor::close);
    header->addWidget(closeIcon);
    column->addLayout(header);

    m_pages = new QTabBar(this);
    m_pages->setObjectName(QStringLiteral("editorPages"));
    m_pages->setExpanding(true);
    m_pages->setDrawBase(false);
    m_pages->addTab(core::tr(QStringLiteral("cnc.basicInfo")));
    m_pages->addTab(core::tr(QStringLiteral("cnc.multilingualContent")));
    m_pages->setStyleSheet(
        QStringLiteral("QTabBar::tab { padding: 8px 16px; font-weight: 600; color: %1; background: %2;"
                       " border: none; }"
                       "QTabBar::tab:selected { color: #1976D2; border-bottom: 3px solid #1976D2; }")
            .arg(dark ? QStringLiteral("#9FB3C8") : QStringLiteral("#607D8B"),
                 dark ? QStringLiteral("#0D1B2A") : QStringLiteral("#FFFFFF")));
    column->addWidget(m_pages);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("editorStack"));
    // The order of these two pages must match the tabs added above: 0 is the basic page and 1 the
    // languages. save() relies on the same numbers when it brings a failing field into view.
    m_stack->addWidget(buildBasicPage());
    m_stack->addWidget(buildLanguagesPage());
    column->addWidget(m_stack, 1);
    connect(m_pages, &QTabBar::currentChanged, m_stack, &QStackedWidget::setCurrentIndex);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    auto* cancel = new QPushButton(core::tr(QStringLiteral("common.cancel")), this);
    cancel->setObjectName(QStringLiteral("editorCancel"));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1;"
                                         "padding: 8px 14px; font-weight: 600; }")
                              .arg(dark ? QStringLiteral("#90CAF9") : QStringLiteral("#1565C0")));
    connect(cancel, &QPushButton::clicked, this, &CustomCodeEditor::close);
    footer->addWidget(cancel);
    m_save = new QPushButton((editing ? QStringLiteral("💾  ") : QStringLiteral("＋  "))
                                 + core::tr(QStringLiteral("common.save")),
                             this);
    m_save->setObjectName(QStringLiteral("editorSave"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: #1976D2; color: white; border: none;"
                                         "border-radius: 8px; padding: 8px 20px; font-weight: 600; }"
                                         "QPushButton:disabled { background: #90A4AE; }"));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    footer->addWidget(m_save);
    column->addLayout(footer);
    // Creates the dots and sets their first state. It has to come after both pages, because it
    // needs the language tabs that buildLanguagesPage() makes.
    refreshDots();
}

CustomCodeEditor::~CustomCodeEditor() = default;

// Takes 85% of the parent's width and 80% of its height, but leaves at least 80 and 48 pixels free
// while there is room. A 1280x800 parent gives min(1088, 1200) by min(640, 752), so 1088x640.
// Without a parent the answer is a fixed 900x620.
QSize CustomCodeEditor::sizeHint() const
{
    const QWidget* area = parentWidget();
    if (!area)
        return {900, 620};
    const int w = std::min(qRound(area->width() * 0.85), area->width() - 80);
    const int h = std::min(qRound(area->height() * 0.8), area->height() - 48);
    // The lower bounds win over the margins: in a 500 pixel wide parent the width is min(425, 420)
    // = 420, raised to 480.
    return {std::max(w, 480), std::max(h, 360)};
}

namespace {

// Scroll areas and pages show the dialog's own background in either theme.
QScrollArea* clearScrollArea()
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the width of the viewport. With the horizontal bar switched off below,
    // content wider than that would have no scroll bar to reach it.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"
                                         "QScrollArea > QWidget { background: transparent; }"
                                         "QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

}  // namespace

// Widgets are filled from m_form first and connected afterwards, so loading a record does not
// count as an edit. Keep that order when adding a field.
QWidget* CustomCodeEditor::buildBasicPage()
{
    auto* scroll = clearScrollArea();
    auto* page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("basicPage"));
    page->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(4, 12, 4, 12);
    column->setSpacing(8);

    column->addWidget(
        plainLabel(core::tr(QStringLiteral("cnc.codeType")), page, QStringLiteral("font-weight: 600;")));
    m_type = new QComboBox(page);
    m_type->setObjectName(QStringLiteral("typeSelector"));
    m_type->setIconSize(QSize(24, 24));
    for (const char* type : Fields::offeredTypes())
        m_type->addItem(typeBadge(type), typeLabel(type), QString::fromLatin1(type));
    // The form decides the starting type, and the match is made on the item data, which holds the
    // bare type, not on the translated label. findData returns -1 when the type is not offered.
    const int selected = m_type->findData(q(m_form.selectedType()));
    if (selected >= 0) {
        m_type->setCurrentIndex(selected);
    } else {
        // A stored type the selector does not offer (D, CYCLE) stays until another is chosen.
        m_type->insertItem(0, typeBadge(m_form.selectedType()), q(m_form.selectedType()),
                           q(m_form.selectedType()));
        // Inserting in front of the current entry moves the current index along with that entry,
        // so the stored type must be selected explicitly.
        m_type->setCurrentIndex(0);
    }
    // Connected only after the starting type is selected, so building the page never calls
    // setType(). The item data carries the type to the form, and the placeholder then follows it.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_form.setType(m_type->itemData(index).toString().toStdString());
        updateCodeHint();
    });
    column->addWidget(m_type);

    column->addWidget(
        plainLabel(core::tr(QStringLiteral("common.code")), page, QStringLiteral("font-weight: 600;")));
    m_code = new QLineEdit(page);
    m_code->setObjectName(QStringLiteral("codeField"));
    m_code->setText(q(m_form.codeText()));
    // The form may rewrite what was typed and answers true when it did. The field then takes the
    // form's text, with the cursor put at the end. setText() emits textChanged again when the text
    // differs, so this handler re-enters with the rewritten text and settles once the form has
    // nothing more to change.
    connect(m_code, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_form.onCodeChanged(text.toStdString())) {
            m_code->setText(q(m_form.codeText()));
            m_code->setCursorPosition(static_cast<int>(m_code->text().size()));
        }
    });
    column->addWidget(m_code);
    m_codeError = plainLabel({}, page, errorStyle());
    m_codeError->setObjectName(QStringLiteral("codeError"));
    m_codeError->hide();
    column->addWidget(m_codeError);
    // Called here once by hand, because the selector's signal was not yet connected when the
    // starting type was set.
    updateCodeHint();

    column->addSpacing(6);
    column->addWidget(plainLabel(core::tr(QStringLiteral("cnc.quickDescription")), page,
                                 QStringLiteral("font-size: 15px; font-weight: 700;")));
    auto* quickRow = new QHBoxLayout;
    m_quick = new QPlainTextEdit(page);
    m_quick->setObjectName(QStringLiteral("quickDescription"));
    m_quick->setPlaceholderText(core::tr(QStringLiteral("cnc.description")));
    m_quick->setFixedHeight(60);
    m_quick->setPlainText(q(m_form.text(m_uiLanguage, "description")));
    // Passes m_quick as the source, so that onTextEdited updates only the description field on the
    // language page and leaves the field being typed in alone.
    connect(m_quick, &QPlainTextEdit::textChanged, this, [this] {
        onTextEdited(m_uiLanguage, "description", m_quick->toPlainText().toStdString(), m_quick);
    });
    quickRow->addWidget(
        plainLabel(QStringLiteral("≡"), page, QStringLiteral("color: #607D8B; font-size: 18px;")));
    quickRow->addWidget(m_quick, 1);
    quickRow->addWidget(plainLabel(q(m_uiLanguage).toUpper(), page,
                                   QStringLiteral("background: #ECEFF1; color: #455A64; border-radius: 4px;"
                                                  "padding: 2px 6px; font-size: 11px; font-weight: 700;")));
    column->addLayout(quickRow);
    m_quickError = plainLabel({}, page, errorStyle());
    m_quickError->setObjectName(QStringLiteral("quickDescriptionError"));
    m_quickError->hide();
    column->addWidget(m_quickError);

    const reference::Resolve resolve = resolverNow();
    // The note appears only when editing: the check for an edited record comes first and guards
    // the dereference after it.
    if (m_form.edited() && reference::hasStandardTranslations(*m_form.edited(), m_uiLanguage, resolve)) {
        auto* note = plainLabel(
            QStringLiteral("✔  ") + core::tr(QStringLiteral("cnc.hasStandardTranslations")), page,
            QStringLiteral("background: rgba(76,175,80,0.15); color: #2E7D32; border-radius: 8px;"
                           "padding: 10px;"));
        note->setObjectName(QStringLiteral("standardTranslationsNote"));
        column->addWidget(note);
    }
    auto* hint
        = plainLabel(QStringLiteral("💡  ") + core::tr(QStringLiteral("cnc.multilingualHint")), page,
                     QStringLiteral("background: rgba(33,150,243,0.12); color: #1565C0; border-radius: 8px;"
                                    "padding: 10px;"));
    column->addWidget(hint);
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

// Builds one tab and one scrollable page per entry of the language table. The page is made without
// a parent and gets one when the constructor adds it to the stack.
QWidget* CustomCodeEditor::buildLanguagesPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 8, 0, 0);
    m_languages = new QTabBar(page);
    m_languages->setObjectName(QStringLiteral("languageTabs"));
    m_languages->setExpanding(false);
    m_languages->setUsesScrollButtons(true);
    m_languages->setDrawBase(false);
    m_languages->setStyleSheet(
        QStringLiteral("QTabBar::tab { padding: 6px 12px; background: %2; border: none;"
                       " color: %1; } QTabBar::tab:selected { color: #1976D2;"
                       " border-bottom: 2px solid #1976D2; font-weight: 600; }")
            .arg(m_dark ? QStringLiteral("#9FB3C8") : QStringLiteral("#546E7A"),
                 m_dark ? QStringLiteral("#0D1B2A") : QStringLiteral("#FFFFFF")));
    m_languageStack = new QStackedWidget(page);
    // The tab and its page are added in the same pass, so both share one index. refreshDots() and
    // save() walk the same table to find a tab by position, so a tab added outside this loop would
    // shift their count.
    for (const Fields::Language& language : Fields::languageTable()) {
        m_languages->addTab(QString::fromUtf8(language.flag) + QLatin1Char(' ')
                            + QString::fromUtf8(language.name));
        m_languageStack->addWidget(languagePage(language));
    }
    connect(m_languages, &QTabBar::currentChanged, m_languageStack, &QStackedWidget::setCurrentIndex);
    column->addWidget(m_languages);
    column->addWidget(m_languageStack, 1);
    return page;
}

QWidget* CustomCodeEditor::languagePage(const Fields::Language& language)
{
    auto* scroll = clearScrollArea();
    auto* page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("languagePage_") + QString::fromLatin1(language.code));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(4, 10, 4, 10);
    column->setSpacing(6);
    // A std::string of its own, which the copy button's lambda captures by value, since the click
    // comes long after this method has returned.
    const std::string code = language.code;
    auto* row = new QHBoxLayout;
    row->addWidget(
        plainLabel(QString::fromUtf8(language.flag) + QStringLiteral("  ") + QString::fromUtf8(language.name),
                   page, QStringLiteral("font-size: 15px; font-weight: 700;")),
        1);
    // English is the source of the copy, so it gets no copy button. Italian is treated the same
    // way, and neither shows the hint about leaving fields empty.
    const bool own = code == "en" || code == "it";
    if (!own) {
        auto* copy = new QPushButton(
            QStringLiteral("⧉  ") + core::tr(QStringLiteral("codes.form_copyFromEnglish")), page);
        copy->setObjectName(QStringLiteral("copyFromEnglish_") + QString::fromLatin1(language.code));
        copy->setCursor(Qt::PointingHandCursor);
        copy->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid #1976D2;"
                                           "color: #1976D2; border-radius: 6px; padding: 5px 10px; }"));
        connect(copy, &QPushButton::clicked, this, [this, code] { copyFromEnglish(code); });
        row->addWidget(copy);
    }
    column->addLayout(row);
    if (!own)
        column->addWidget(plainLabel(core::tr(QStringLiteral("codes.form_leaveEmptyHint")), page,
                                     QStringLiteral("color: #90A4AE; font-style: italic; font-size: 12px;")));
    // label holds a translation key that is translated in the loop below, whereas hint is text
    // ready for display. A lines value of 1 makes textField() create a single-line editor, and
    // larger values set the height of a multi-line one.
    struct FieldRow {
        const char* key;
        const char* label;
        int lines;
        QString hint;
        const char* glyph;
    };
    const FieldRow entries[] = {
        {"description", "cnc.description", 3, {}, "≡"},
        {"titleOverride", "cnc.titleOverride", 1, QStringLiteral("Titolo personalizzato (opzionale)"), "T"},
        {"usage", "cnc.usage", 4, core::tr(QStringLiteral("ui.cf_howToUse")), "?"},
        {"example", "cnc.example", 3, core::tr(QStringLiteral("ui.cf_cncExample")), "</>"},
        {"notes", "cnc.notes", 3, QStringLiteral("Note importanti o avvertenze"), "✎"},
    };
    for (const FieldRow& entry : entries) {
        column->addWidget(textField(code, entry.key, entry.lines, core::tr(QString::fromLatin1(entry.label)),
                                    entry.hint, QString::fromUtf8(entry.glyph)));
        // Descriptions are the only language fields with an error label. It is filed under the
        // language code, where showProblems() looks it up.
        if (std::string(entry.key) == "description") {
            auto* error = plainLabel({}, page, errorStyle());
            error->setObjectName(QStringLiteral("descriptionError_") + QString::fromLatin1(language.code));
            error->hide();
            m_descriptionErrors[code] = error;
            column->addWidget(error);
        }
    }
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

// Creates the captioned editor for one language and key, loads it from m_form and registers it in
// m_fields. Edits are reported through onTextEdited() with the editor itself as source.
QWidget* CustomCodeEditor::textField(const std::string& language, const std::string& key, int lines,
                                     const QString& label, const QString& hint, const QString& glyph)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(2);
    column->addWidget(plainLabel(label, box, QStringLiteral("font-size: 12px; font-weight: 600;")));
    auto* row = new QHBoxLayout;
    row->addWidget(
        plainLabel(glyph, box, QStringLiteral("color: #607D8B; font-size: 14px; min-width: 22px;")), 0,
        Qt::AlignTop);
    QWidget* field = nullptr;
    // Read before the editor exists and set before its signal is connected, so the initial text is
    // not written back to the form.
    const std::string initial = m_form.text(language, key);
    if (lines == 1) {
        auto* line = new QLineEdit(box);
        line->setPlaceholderText(hint);
        line->setText(q(initial));
        connect(line, &QLineEdit::textChanged, this, [this, language, key, line](const QString& text) {
            onTextEdited(language, key, text.toStdString(), line);
        });
        field = line;
    } else {
        auto* text = new QPlainTextEdit(box);
        text->setPlaceholderText(hint);
        text->setPlainText(q(initial));
        // Height grows by 20 pixels per line over a base of 18: 3 lines give 78 and 4 lines give
        // 98.
        text->setFixedHeight(18 + lines * 20);
        if (key == "example")
            text->setStyleSheet(QStringLiteral("font-family: 'Geist Mono', 'JetBrains Mono', monospace;"));
        connect(text, &QPlainTextEdit::textChanged, this, [this, language, key, text] {
            onTextEdited(language, key, text->toPlainText().toStdString(), text);
        });
        field = text;
    }
    field->setObjectName(QStringLiteral("field_%1_%2").arg(q(language), q(key)));
    row->addWidget(field, 1);
    row->addWidget(plainLabel(q(language).toUpper(), box,
                              QStringLiteral("background: #ECEFF1; color: #455A64; border-radius: 4px;"
                                             "padding: 2px 6px; font-size: 11px; font-weight: 700;")),
                   0, Qt::AlignTop);
    column->addLayout(row);
    // Registration is what lets field() find this editor for copying from English and for
    // mirroring the description; without it those updates would silently skip it.
    m_fields[{language, key}] = field;
    return box;
}

// Returns null for an unknown language and key pair. setFieldText() accepts null, so its callers
// need no check of their own.
QWidget* CustomCodeEditor::field(const std::string& language, const std::string& key) const
{
    const auto it = m_fields.find({language, key});
    return it == m_fields.end() ? nullptr : it->second;
}

QWidget* CustomCodeEditor::quickDescription() const { return m_quick; }

void CustomCodeEditor::setFieldText(QWidget* field, const std::string& text)
{
    // Skipping equal text ends the mirroring between the two description editors, which would
    // otherwise keep setting each other. It also keeps the cursor in place, because setting the
    // whole text resets it.
    if (!field || textOf(field) == text)
        return;
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setText(q(text));
    else if (auto* box = qobject_cast<QPlainTextEdit*>(field))
        box->setPlainText(q(text));
}

// Stores the edit in the form, then mirrors it if it is the interface language's description.
// Typing "Foro" in the quick description sets the language field, whose signal calls back here
// with that field as source; m_quick already holds "Foro", so setFieldText() returns and the chain
// stops.
void CustomCodeEditor::onTextEdited(const std::string& language, const std::string& key,
                                    const std::string& text, QWidget* source)
{
    m_form.setText(language, key, text);
    // The quick description is the interface language's description: one text in two places.
    if (language == m_uiLanguage && key == "description") {
        if (source != m_quick)
            setFieldText(m_quick, text);
        // The lookup can give null, and the field being typed in must not be overwritten, so both
        // are ruled out before the text is set.
        if (QWidget* twin = field(language, key); twin && source != twin)
            setFieldText(twin, text);
    }
    refreshDots();
}

void CustomCodeEditor::refreshDots()
{
    // The basic page is built before the language tabs exist, so a call made that early has
    // nothing to mark.
    if (!m_languages)
        return;
    int index = 0;
    for (const Fields::Language& language : Fields::languageTable()) {
        // The green dot after the name while the language has content.
        auto* dot = qobject_cast<QLabel*>(m_languages->tabButton(index, QTabBar::RightSide));
        // Each dot is created on the first call and kept as the tab's right-hand button; later
        // calls find it there and only switch its visibility.
        if (!dot) {
            dot = new QLabel(m_languages);
            dot->setObjectName(QStringLiteral("contentDot_") + QString::fromLatin1(language.code));
            dot->setFixedSize(8, 8);
            dot->setStyleSheet(QStringLiteral("background: #43A047; border-radius: 4px;"));
            m_languages->setTabButton(index, QTabBar::RightSide, dot);
        }
        dot->setVisible(m_form.hasContent(language.code));
        ++index;
    }
}

// Shows the selected type followed by 00 as the example in an empty code field, such as "G 00" for
// type G.
void CustomCodeEditor::updateCodeHint()
{
    if (m_code)
        m_code->setPlaceholderText(q(m_form.selectedType()) + QStringLiteral(" 00"));
}

// The form does the copying, and the editors are then brought in line with it.
void CustomCodeEditor::copyFromEnglish(const std::string& language)
{
    m_form.copyFromEnglish(language);
    // The form already holds all copied values, so the signals raised here write back the same
    // text. If the target is the interface language, its description field also updates the quick
    // description through onTextEdited().
    for (const char* key : Fields::fields())
        setFieldText(field(language, key), m_form.text(language, key));
    refreshDots();
    ui::showTopToast(this,
                     core::tr(QStringLiteral("codes.form_contentCopied"),
                              {{QStringLiteral("langName"), q(Fields::languageName(language))}}),
                     std::nullopt, core::MessageKind::success, core::Milliseconds(2000));
}

// Expects the whole result of one validation. All labels are hidden first, so an empty list clears
// the messages of an earlier attempt.
void CustomCodeEditor::showProblems(const std::vector<Fields::Problem>& problems)
{
    m_codeError->hide();
    m_quickError->hide();
    for (auto& [language, label] : m_descriptionErrors)
        label->hide();
    for (const Fields::Problem& problem : problems) {
        QString text = core::tr(problem.messageKey, {{QStringLiteral("type"), q(m_form.selectedType())}});
        if (problem.field == "code") {
            m_codeError->setText(text);
            m_codeError->show();
            continue;
        }
        // A problem that is not about the code is shown as a description problem of its language.
        // For the interface language it appears on both pages, since both hold that text.
        if (problem.language == m_uiLanguage) {
            m_quickError->setText(text);
            m_quickError->show();
        }
        if (auto it = m_descriptionErrors.find(problem.language); it != m_descriptionErrors.end()) {
            it->second->setText(text);
            it->second->show();
        }
    }
}

// Returns true only after the provider accepted the record. A run already in progress, a failed
// validation and a provider error all return false and leave the dialog open with its input.
bool CustomCodeEditor::save()
{
    if (m_saving)
        return false;
    const auto problems = m_form.validate(m_uiLanguage);
    showProblems(problems);
    if (!problems.empty()) {
        // A failing field on a page not in view: bring the first one forward.
        const Fields::Problem& first = problems.front();
        // Only the first problem decides where to go. With an Italian interface, a problem in the
        // code or the Italian description leads to the basic page, while one in another language
        // opens the languages page and that language's tab.
        const bool onBasic = first.field == "code" || first.language == m_uiLanguage;
        if (!onBasic) {
            setPage(1);
            int index = 0;
            for (const Fields::Language& language : Fields::languageTable()) {
                if (first.language == language.code)
                    setLanguagePage(index);
                ++index;
            }
        } else if (page() != 0) {
            setPage(0);
        }
        return false;
    }
    // One save at a time: a second press while this one runs inserts nothing.
    m_saving = true;
    m_save->setEnabled(false);
    const bool editing = m_form.edited().has_value();
    const codes::Code record = m_form.buildRecord();
    const codes::Status done = editing ? m_provider.updateCode(record) : m_provider.saveCode(record);
    // Held in a local because the toast for success is shown after close(), and by then it should
    // belong to the screen underneath and not to this dialog.
    QWidget* screen = m_screen ? m_screen.data() : nullptr;
    if (!done) {
        // The lock is released only on failure, so the user can try again. After success m_saving
        // stays set, and a further press while the dialog goes away saves nothing.
        m_saving = false;
        m_save->setEnabled(true);
        ui::showTopToast(screen ? screen : this,
                         core::tr(QStringLiteral("validation.saveError")) + QStringLiteral(": ")
                             + q(done.error()),
                         std::nullopt, core::MessageKind::error, core::Milliseconds(3000));
        return false;
    }
    const QString message
        = core::tr(editing ? QStringLiteral("validation.itemSaved") : QStringLiteral("cnc.codeSaved"));
    // The code after this call uses only locals, the message included, because closing may take
    // this dialog off the navigator. Keep member access above it.
    close();
    if (screen)
        ui::showTopToast(screen, message, std::nullopt, core::MessageKind::success, core::Milliseconds(2000));
    return true;
}

// Changing the tab is enough here and in setLanguagePage(): each tab bar's currentChanged signal
// switches the stack connected to it.
void CustomCodeEditor::setPage(int page) { m_pages->setCurrentIndex(page); }
int CustomCodeEditor::page() const { return m_pages->currentIndex(); }
void CustomCodeEditor::setLanguagePage(int index) { m_languages->setCurrentIndex(index); }
int CustomCodeEditor::languagePage() const { return m_languages->currentIndex(); }

// Hides QWidget::close(), which is not virtual, so a call through a QWidget pointer does not come
// here and does not pop the route.
void CustomCodeEditor::close()
{
    // pop() removes the top route, so it is used only when this dialog is that route: at depth 3
    // its index must be 2. With another route above it, or no navigator, the dialog is just
    // hidden.
    if (auto* nav = ui::Navigator::of(this); nav && nav->indexOfRouteHolding(this) == nav->depth() - 1)
        nav->pop();
    else
        hide();
}

// Opens the dialog above the given screen and returns it, or null when no navigator is found for
// that screen. An empty code starts a new record with initialType passed to the form.
CustomCodeEditor* CustomCodeEditor::showOver(QWidget* screen, controllers::CNCProviderV2& provider,
                                             std::int64_t controlId, std::optional<codes::Code> code,
                                             std::string initialType)
{
    auto* nav = ui::Navigator::of(screen);
    // Checked before the editor is created, so the null return leaves no unparented widget behind.
    if (!nav)
        return nullptr;
    // The theme is read from the screen, because the editor has no parent yet. The screen is also
    // passed on so that the toasts of save() can appear there.
    auto* editor = new CustomCodeEditor(provider, controlId, std::move(code), std::move(initialType),
                                        ui::isDarkView(screen), screen);
    nav->pushModal(editor, QStringLiteral("customCodeEditor"),
                   ui::ModalOptions{0.85, false, false, QStringLiteral("customCodeEditor")});
    return editor;
}

}  // namespace dorvilex::reference::screens
