/*
 * Builds the converter page: a tab bar above a stack of scrolling pages, one per category, with a
 * card for each conversion. Building a page records its translatable labels in m_texts and its
 * field pairs in m_pairs; retranslate, field and rebuildPages work from those lists. Typing in one
 * field runs convertTypedText and writes the result into its partner. A language change only
 * rewrites texts, while a theme change builds the pages anew and puts the typed texts back.
 */
#include "app/calculators/converter_screens/UnitConverter.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace dorvilex::calculators {

UnitConverter::UnitConverter(FooterBuilder footer, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("unitConverter"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("converterTabStrip"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#converterTabStrip { background: #1F2430; }"
                                      "#converterTabStrip QTabBar::tab { color: #C9D1DC; padding: 8px 14px; }"
                                      "#converterTabStrip QTabBar::tab:selected { color: white;"
                                      " border-bottom: 2px solid #42A5F5; }"));
    auto* strip = new QHBoxLayout(bar);
    strip->setContentsMargins(6, 2, 6, 0);
    m_tabs = new QTabBar(bar);
    m_tabs->setObjectName(QStringLiteral("converterTabs"));
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    strip->addWidget(m_tabs);
    column->addWidget(bar);
    m_pages = new QStackedWidget(this);
    for (const ConversionCategory& category : converterCategories()) {
        // Tab and page are appended in the same pass, so they share an index, which the
        // currentChanged connection below relies on. The tab text stays empty until retranslate
        // runs.
        m_tabs->addTab(QString());
        m_pages->addWidget(buildCategory(category));
    }
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    followTheme(this, [this] { rebuildPages(); });
    column->addWidget(m_pages, 1);
    // Both the builder and the widget it returns are optional; without either, the page simply
    // ends after the stack.
    if (footer)
        if (QWidget* f = footer(this))
            column->addWidget(f);
    // The callback captures this, so the subscription is held in a member of the page. Without a
    // provider the page works but follows no language change.
    if (auto* l10n = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*l10n, [this] { retranslate(); });
    applyPageColors(this);
    // Labels and tabs were created without text, so this first call is what fills them.
    retranslate();
}

// The order matters: the texts are read while the old fields are still listed, the lists are
// emptied before buildCategory appends to them again, and the new fields must exist before the
// texts return.
void UnitConverter::rebuildPages()
{
    // The typed values stay; only the look changes.
    std::vector<std::pair<ConversionType, std::pair<QString, QString>>> typed;
    for (const auto& [type, pair] : m_pairs)
        typed.push_back({type, {pair.first->text(), pair.second->text()}});
    // Both lists hold plain pointers into the old pages. Left in place, the old entries would come
    // first, so field would return a widget about to be deleted.
    m_pairs.clear();
    m_texts.clear();
    // Taken before the removal, which shifts the stack's current index. The tab bar is not
    // touched, so the stack has to return to this index to match it.
    const int current = m_pages->currentIndex();
    while (m_pages->count() > 0) {
        QWidget* page = m_pages->widget(0);
        // removeWidget takes the page out of the stack, which ends the loop, but does not delete
        // it. deleteLater does so once control is back in the event loop.
        m_pages->removeWidget(page);
        page->deleteLater();
    }
    for (const ConversionCategory& category : converterCategories())
        m_pages->addWidget(buildCategory(category));
    m_pages->setCurrentIndex(current);
    for (const auto& [type, texts] : typed) {
        // setText does not emit textEdited, so no conversion runs and both sides come back exactly
        // as they were, even a pair such as "abc" beside "1".
        field(type, false)->setText(texts.first);
        field(type, true)->setText(texts.second);
    }
    applyPageColors(this);
    retranslate();
}

// Goes through the tab bar, whose currentChanged signal then moves the stack, so the two cannot
// drift apart.
void UnitConverter::selectCategory(int index) { m_tabs->setCurrentIndex(index); }
int UnitConverter::currentCategory() const { return m_tabs->currentIndex(); }

// Returns null for a type that has no pair. The pointer holds only until the next rebuildPages,
// which replaces the fields, so it should be fetched again rather than kept.
QLineEdit* UnitConverter::field(ConversionType type, bool right) const
{
    for (const auto& [t, pair] : m_pairs)
        if (t == type)
            return right ? pair.second : pair.first;
    return nullptr;
}

void UnitConverter::mousePressEvent(QMouseEvent* event)
{
    // A press that no child widget takes ends the editing of the focused field.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    QWidget::mousePressEvent(event);
}

// Tabs are matched to categories by index and labels to their stored keys. Unit names are not in
// m_texts, so they stay as they are in any language.
void UnitConverter::retranslate()
{
    const auto& categories = converterCategories();
    for (int i = 0; i < int(categories.size()); ++i)
        m_tabs->setTabText(i, core::tr(QString::fromLatin1(categories[std::size_t(i)].labelKey)));
    for (auto& [label, key] : m_texts)
        label->setText(core::tr(key));
}

// Appends to m_texts and m_pairs as it builds, so the lists must be cleared before a category is
// built again. The returned scroll area has no parent yet; adding it to the stack gives it one.
QWidget* UnitConverter::buildCategory(const ConversionCategory& category)
{
    const ui::AppPalette palette = ui::paletteOf(this);
    const ui::ThemeColors& colors = ui::themeColors(palette.dark());
    const auto [scroll, page, column] = scrollingColumn(nullptr, QMargins(16, 14, 16, 16), 12);
    page->setObjectName(QStringLiteral("converter_%1").arg(QLatin1String(category.id)));
    // Registers a label under its key and hands it back, so that it can be created, registered and
    // placed in one expression. The text itself arrives with the next retranslate.
    const auto translated = [this](QLabel* label, const QString& key) {
        m_texts.emplace_back(label, key);
        return label;
    };

    auto* head = new QHBoxLayout;
    auto* tile = new QLabel(page);
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    QColor tint = colors.primary;
    tint.setAlphaF(0.15f);
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(cssColor(tint)));
    const QString picture = QString::fromLatin1(category.picture);
    // A category whose picture does not exist gets the swap icon instead of an empty tile.
    tile->setPixmap(QFile::exists(ui::assetFile(picture))
                        ? ui::assetIconPixmap(picture, colors.primary, 24, devicePixelRatioF())
                        : ui::assetIconPixmap(QStringLiteral("assets/icons/calculators/swap.svg"),
                                              colors.primary, 24, devicePixelRatioF()));
    head->addWidget(tile);
    head->addWidget(translated(calcLabel({}, QStringLiteral("font-size: 20px; font-weight: 700;"), page),
                               QString::fromLatin1(category.labelKey)),
                    1);
    column->addLayout(head);

    for (ConversionType type : category.conversions) {
        QVBoxLayout* card = nullptr;
        column->addWidget(calcCard(page, colors.cardBackground, colors.cardBorder, &card));
        card->addWidget(translated(calcLabel({}, QStringLiteral("font-size: 15px; font-weight: 700;"), page),
                                   QString::fromLatin1(conversionLabel(type))));
        const ConversionUnits units = conversionUnits(type);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        const auto side = [&](const QString& unit, const QString& name) {
            auto* cell = new QWidget(page);
            auto* cellColumn = new QVBoxLayout(cell);
            cellColumn->setContentsMargins(0, 0, 0, 0);
            cellColumn->setSpacing(3);
            cellColumn->addWidget(
                calcLabel(unit, QStringLiteral("font-size: 12px; font-weight: 700;"), cell));
            auto* edit = new QLineEdit(cell);
            edit->setObjectName(name);
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            selectAllOnFocus(edit);
            // The unit is a child of the field and drawn inside it. The right text margin set
            // below, the unit's width plus 8, keeps typed text from running under it.
            auto* suffix = new QLabel(unit, edit);
            suffix->setTextFormat(Qt::PlainText);
            suffix->setStyleSheet(
                QStringLiteral("color: %1; background: transparent;").arg(cssColor(palette.textMuted())));
            edit->setTextMargins(0, 0, suffix->sizeHint().width() + 8, 0);
            suffix->adjustSize();
            // textChanged fires for typing and for setText, so the unit is placed again after
            // either. In a field 200 wide and 30 high, a unit of 20 by 16 goes to x = 200 - 20 - 8
            // = 172 and y = 7.
            QObject::connect(edit, &QLineEdit::textChanged, suffix, [edit, suffix] {
                suffix->move(edit->width() - suffix->width() - 8, (edit->height() - suffix->height()) / 2);
            });
            // The field has no laid-out size yet while the page is being built; the zero timer
            // puts the first placement off until the event loop runs.
            QTimer::singleShot(0, suffix, [edit, suffix] {
                suffix->move(edit->width() - suffix->width() - 8, (edit->height() - suffix->height()) / 2);
            });
            connect(edit, &QLineEdit::returnPressed, edit, [edit] { edit->clearFocus(); });
            cellColumn->addWidget(edit);
            row->addWidget(cell, 1);
            return edit;
        };
        const QString id = QString::number(int(type));
        QLineEdit* left = side(units.left, QStringLiteral("left_") + id);
        auto* arrows = new ui::AssetIcon(QStringLiteral("assets/icons/calculators/swap.svg"),
                                         ui::qcolor(palette.textSecondary()), 20, page);
        row->addWidget(arrows, 0, Qt::AlignBottom);
        QLineEdit* right = side(units.right, QStringLiteral("right_") + id);
        // Only the user's typing converts: text the page writes does not come back.
        const auto link = [type](QLineEdit* from, QLineEdit* to, ConversionDirection direction) {
            // type and direction are captured by value because the connection outlives this loop.
            // An empty result clears the partner, while nothing leaves its text alone.
            QObject::connect(from, &QLineEdit::textEdited, to, [type, to, direction](const QString& text) {
                if (const std::optional<QString> other = convertTypedText(type, direction, text))
                    to->setText(*other);
            });
        };
        link(left, right, ConversionDirection::forward);
        link(right, left, ConversionDirection::backward);
        m_pairs.push_back({type, {left, right}});
        card->addLayout(row);

        QHBoxLayout* hintRow = nullptr;
        QWidget* hintBox = noticeCard(page, QColor(0x21, 0x96, 0xF3), 0.10f, QColor(), 16, &hintRow);
        QLabel* hint = translated(calcLabel({}, QStringLiteral("font-size: 12px;"), hintBox),
                                  QString::fromLatin1(conversionHint(type)));
        hint->setWordWrap(true);
        hintRow->addWidget(hint, 1);
        card->addWidget(hintBox);
    }
    column->addStretch(1);
    // The scroll area takes ownership of the page, so deleting the returned widget deletes the
    // whole category.
    scroll->setWidget(page);
    return scroll;
}

}  // namespace dorvilex::calculators
