#include "app/codes/screens/CustomCodeEditor.h"

#include "app/core/i18n/LocalizationProvider.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace dorvilex::codes::screens {

namespace {

QString text(const char* key) { return core::tr(QString::fromLatin1(key)); }
QString q(const std::string& s) { return QString::fromStdString(s); }

// The language names as each language writes its own.
QString languageName(const std::string& code)
{
    static const std::map<std::string, const char*> names = {
        {"it", "🇮🇹 Italiano"}, {"en", "🇬🇧 English"},        {"fr", "🇫🇷 Français"}, {"de", "🇩🇪 Deutsch"},
        {"es", "🇪🇸 Español"},  {"pt", "🇧🇷 Português (BR)"}, {"ru", "🇷🇺 Русский"},  {"zh", "🇨🇳 中文"},
        {"hi", "🇮🇳 हिन्दी"},    {"ar", "🇸🇦 العربية"},
    };
    const auto it = names.find(code);
    return it == names.end() ? q(code) : QString::fromUtf8(it->second);
}

const char* fieldLabelKey(const std::string& field)
{
    if (field == "description")
        return "cnc.description";
    if (field == "usage")
        return "cnc.usage";
    if (field == "example")
        return "cnc.example";
    if (field == "notes")
        return "cnc.notes";
    return "cnc.titleOverride";
}

QString fieldText(const QWidget* field)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text();
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(field))
        return box->toPlainText();
    return {};
}

}  // namespace

const std::array<const char*, 6>& CustomCodeEditor::types()
{
    static const std::array<const char*, 6> list = {"G", "M", "T", "S", "F", "H"};
    return list;
}

CustomCodeEditor::CustomCodeEditor(std::int64_t controlId, std::optional<Code> edited, std::string type,
                                   bool dark, QWidget* screen)
    : CatalogueDialog(dark, screen), m_fields(controlId, std::move(edited), std::move(type), false)
{
    setProperty("dialogKind", QStringLiteral("customCodeEditor"));
    setMinimumSize(620, 520);
    setTitle(text(editing() ? "cnc.editCode" : "cnc.newCode"),
             editing() ? QStringLiteral("✎") : QStringLiteral("＋"), QStringLiteral("#1976D2"));

    m_sections = new QTabBar(this);
    m_sections->setObjectName(QStringLiteral("editorSections"));
    m_sections->setExpanding(true);
    m_sections->addTab(text("cnc.basicInfo"));
    m_sections->addTab(text("cnc.multilingualContent"));
    content()->addWidget(m_sections);
    m_pages = new QStackedWidget(this);
    content()->addWidget(m_pages, 1);

    // Basic information: the type and the code text.
    auto* basic = new QWidget(m_pages);
    auto* form = new QFormLayout(basic);
    m_type = new QComboBox(basic);
    m_type->setObjectName(QStringLiteral("codeType"));
    for (const char* t : types())
        m_type->addItem(QString::fromLatin1(t), QString::fromLatin1(t));
    const QString selected = q(m_fields.selectedType());
    // A stored type the selector does not offer (D, CYCLE) stays unless the user picks another.
    if (m_type->findData(selected) < 0)
        m_type->addItem(selected, selected);
    m_type->setCurrentIndex(m_type->findData(selected));
    form->addRow(text("cnc.codeType"), m_type);
    m_code = new QLineEdit(q(m_fields.codeText()), basic);
    m_code->setObjectName(QStringLiteral("codeText"));
    m_code->setPlaceholderText(selected + QStringLiteral(" 00"));
    connect(m_type, &QComboBox::currentIndexChanged, this,
            [this] { m_code->setPlaceholderText(m_type->currentData().toString() + QStringLiteral(" 00")); });
    form->addRow(text("cnc.code"), m_code);
    m_pages->addWidget(basic);

    // Multilingual content: one page of five fields per language.
    auto* multi = new QWidget(m_pages);
    auto* multiColumn = new QVBoxLayout(multi);
    multiColumn->setContentsMargins(0, 0, 0, 0);
    m_languages = new QTabBar(multi);
    m_languages->setObjectName(QStringLiteral("editorLanguages"));
    m_languages->setUsesScrollButtons(true);
    m_languagePages = new QStackedWidget(multi);
    for (const char* language : reference::CodeEditorFields::languages()) {
        m_languages->addTab(languageName(language));
        auto* scroll = new QScrollArea(m_languagePages);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* page = new QWidget(scroll);
        auto* fieldsForm = new QFormLayout(page);
        for (const char* field : reference::CodeEditorFields::fields()) {
            const QString value = q(m_fields.text(language, field));
            QWidget* input = nullptr;
            if (std::string(field) == "titleOverride") {
                input = new QLineEdit(value, page);
            } else {
                auto* box = new QPlainTextEdit(value, page);
                box->setFixedHeight(std::string(field) == "usage" ? 84 : 66);
                if (std::string(field) == "example")
                    box->setStyleSheet(QStringLiteral("font-family: monospace;"));
                input = box;
            }
            input->setObjectName(
                QStringLiteral("%1_%2").arg(QString::fromLatin1(field), QString::fromLatin1(language)));
            fieldsForm->addRow(text(fieldLabelKey(field)) + QStringLiteral(" (")
                                   + QString::fromLatin1(language).toUpper() + QLatin1Char(')'),
                               input);
            m_texts[language][field] = input;
        }
        scroll->setWidget(page);
        m_languagePages->addWidget(scroll);
    }
    connect(m_languages, &QTabBar::currentChanged, m_languagePages, &QStackedWidget::setCurrentIndex);
    multiColumn->addWidget(m_languages);
    multiColumn->addWidget(m_languagePages, 1);
    m_pages->addWidget(multi);
    connect(m_sections, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);

    QPushButton* cancel = addButton(text("common.cancel"), QStringLiteral("cancel"));
    connect(cancel, &QPushButton::clicked, this, &CatalogueDialog::close);
    QPushButton* saveButton
        = addButton((editing() ? QStringLiteral("💾  ") : QStringLiteral("＋  ")) + text("common.save"),
                    QStringLiteral("save"), true);
    connect(saveButton, &QPushButton::clicked, this, &CustomCodeEditor::save);
}

QWidget* CustomCodeEditor::textField(const std::string& language, const std::string& field) const
{
    const auto lang = m_texts.find(language);
    if (lang == m_texts.end())
        return nullptr;
    const auto it = lang->second.find(field);
    return it == lang->second.end() ? nullptr : it->second;
}

void CustomCodeEditor::setSection(int section) { m_sections->setCurrentIndex(section); }

void CustomCodeEditor::setLanguage(int language) { m_languages->setCurrentIndex(language); }

Code CustomCodeEditor::currentCode()
{
    m_fields.setCodeText(m_code->text().trimmed().toStdString());
    m_fields.setSelectedType(m_type->currentData().toString().toStdString());
    for (const auto& [language, fields] : m_texts)
        for (const auto& [field, input] : fields)
            m_fields.setText(language, field, fieldText(input).toStdString());
    return m_fields.toCode();
}

void CustomCodeEditor::save()
{
    const Code code = currentCode();
    if (onSave)
        onSave(*this, code);
}

}  // namespace dorvilex::codes::screens
