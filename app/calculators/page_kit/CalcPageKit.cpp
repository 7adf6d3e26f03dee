/*
 * Gives calculator pages their shared frame, cards, colours and dialog. A page calls
 * buildColumnPage once, which lays it out, runs its build function and runs that again when the
 * language or the look changes. Each build starts with clearColumnPage, fills the column of a
 * scrollingColumn and hands it to placeScrollingColumn. Colours are written into style sheets as
 * fixed values, so a theme change needs a whole new build; ThemeFollower notices the change and
 * asks for it.
 */
#include "app/calculators/page_kit/CalcPageKit.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace dorvilex::calculators {

// HexArgb keeps the alpha, which a style sheet reads from the first two digits: blue 2196f3 at
// alpha 0.15 becomes #262196f3. Plain name() would drop it and a translucent fill would turn
// solid.
QString cssColor(const QColor& color) { return color.name(QColor::HexArgb); }
QString cssColor(ui::Argb argb) { return cssColor(ui::qcolor(argb)); }

namespace {

// Watches one page for show events and theme notices. It is a child of the page and so goes with
// it, which is why the bare page pointer stays valid.
class ThemeFollower : public QObject {
public:
    ThemeFollower(QWidget* page, std::function<void()> rebuild)
        : QObject(page), m_page(page), m_rebuild(std::move(rebuild)), m_look(lookOf(page))
    {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_page && event->type() == QEvent::Show) {
            // The subscription waits for the first show, when the page has its place in the widget
            // tree. If no provider is found, the flag stays false and the next show looks again.
            if (!m_subscribed)
                if (auto* theme = ui::findProvider<ui::ThemeProvider>(m_page)) {
                    m_subscribed = true;
                    m_themeSub = core::Subscription(*theme, [this] { check(); });
                }
            // Checked on every show, as the look may have changed since the last build without a
            // notice reaching this object.
            check();
        }
        // False lets the page handle the event as usual; this filter only observes.
        return false;
    }

private:
    static int lookOf(const QWidget* page)
    {
        const ui::AppPalette palette = ui::paletteOf(page);
        // Packs both traits into one number for a single comparison. The shift binds tighter than
        // the or, so a dark page whose desktopTheme() converts to 1 gives 1 | 2 = 3.
        return (palette.dark() ? 1 : 0) | int(palette.desktopTheme()) << 1;
    }
    void check()
    {
        const int look = lookOf(m_page);
        if (look == m_look)
            return;
        // Stored before the rebuild, so a check that the rebuild itself sets off finds no
        // difference and does not start another one.
        m_look = look;
        m_rebuild();
    }

    QWidget* m_page;
    std::function<void()> m_rebuild;
    int m_look;
    bool m_subscribed = false;
    core::Subscription m_themeSub;
};

}  // namespace

void clearColumn(QVBoxLayout* column)
{
    // takeAt returns null once the column is empty. Widgets sitting directly in the column are
    // removed here; those inside a nested layout item are not visited.
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Deletion waits for the event loop, so a widget whose own signal led to the rebuild
            // can still finish its handler.
            w->deleteLater();
        }
        // takeAt passes the item to the caller. Deleting a widget's item leaves the widget itself
        // alone.
        delete item;
    }
}

void applyPageColors(QWidget* page)
{
    const ui::AppPalette palette = ui::paletteOf(page);
    const ui::ThemeColors& c = ui::themeColors(palette.dark());
    // The selectors are built from the object name, so the page must have its name before its
    // first build.
    const QString id = QLatin1Char('#') + page->objectName();
    // Without this attribute a plain QWidget subclass does not paint the background its style
    // sheet gives it.
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(
        QStringLiteral(
            "%1 { background: %2; }"
            "%1 QLabel { color: %3; }"
            "%1 QScrollArea, %1 QScrollArea > QWidget > QWidget { background: transparent; }"
            "%1 QLineEdit, %1 QComboBox { background: %4; color: %3; border: 1px solid %5;"
            " border-radius: 6px; padding: 5px 6px; }"
            "%1 QComboBox QAbstractItemView { background: %4; color: %3; }"
            "%1 QComboBox:disabled { color: %6; }"
            "%1 QTabBar::tab { color: %3; padding: 8px 14px; background: transparent; border: none; }"
            "%1 QTabBar::tab:selected { color: %7; border-bottom: 2px solid %7; font-weight: 700; }")
            .arg(id, c.pageBackground.name(), c.onSurface.name(), c.surface.name(), c.cardBorder.name(),
                 cssColor(palette.textMuted()), c.primary.name()));
}

// Reacts to focus however it arrives, by keyboard too. The field is the timer's context object, so
// a selection still waiting when the field is deleted is dropped.
void selectAllOnFocus(QLineEdit* field)
{
    // After the click has placed the cursor, or the selection would be undone.
    struct Selector : QObject {
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::FocusIn)
                if (auto* edit = qobject_cast<QLineEdit*>(watched))
                    QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
            return false;
        }
    };
    field->installEventFilter(new Selector(field));
}

void followTheme(QWidget* page, std::function<void()> rebuild)
{
    // The page owns the follower as its child, so the pointer need not be kept.
    new ThemeFollower(page, std::move(rebuild));
}

core::Subscription buildColumnPage(QWidget* page, const std::function<void()>& build)
{
    // The layout must exist before build() runs, since clearColumnPage fetches it from the page.
    // The page must not have a layout already, because a widget accepts only one.
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    build();
    // Stays empty when there is no localization provider; the page then still follows the theme.
    core::Subscription language;
    if (auto* l10n = core::LocalizationProvider::instance())
        language = core::Subscription(*l10n, build);
    followTheme(page, build);
    return language;
}

QVBoxLayout* clearColumnPage(QWidget* page)
{
    // The cast is unchecked: the page must have been laid out by buildColumnPage, as a missing or
    // different layout would break here.
    auto* column = static_cast<QVBoxLayout*>(page->layout());
    clearColumn(column);
    applyPageColors(page);
    return column;
}

QLabel* calcLabel(const QString& text, const QString& style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Keeps Qt from taking a text with markup characters for rich text; it is shown letter for
    // letter.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

QWidget* calcCard(QWidget* parent, const QColor& fill, const QColor& border, QVBoxLayout** content)
{
    auto* card = new QFrame(parent);
    // The style is tied to this name, so the border and fill do not spread to the widgets inside
    // the card.
    card->setObjectName(QStringLiteral("calcCard"));
    card->setStyleSheet(
        QStringLiteral("#calcCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(cssColor(fill), cssColor(border)));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    // A caller that does not need the layout may pass null.
    if (content)
        *content = column;
    return card;
}

QWidget* noticeCard(QWidget* parent, const QColor& color, float fillAlpha, const QColor& border, int iconSize,
                    QHBoxLayout** row)
{
    QColor fill = color;
    fill.setAlphaF(fillAlpha);
    QVBoxLayout* column = nullptr;
    // Unlike calcCard, this function writes to its out parameter unconditionally, so `row` must
    // not be null.
    QWidget* box = calcCard(parent, fill, border.isValid() ? border : fill, &column);
    *row = new QHBoxLayout;
    (*row)->addWidget(
        new ui::AssetIcon(QStringLiteral("assets/icons/calculators/info.svg"), color, iconSize, box), 0,
        Qt::AlignTop);
    column->addLayout(*row);
    return box;
}

ScrollingColumn scrollingColumn(QWidget* parent, const QMargins& margins, int spacing)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The inner page follows the width of the viewport, which lets word-wrapped labels break there
    // instead of widening it.
    scroll->setWidgetResizable(true);
    // Has no parent until placeScrollingColumn sets it into the area, which then owns it.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    return {scroll, page, column};
}

void placeScrollingColumn(QVBoxLayout* column, const ScrollingColumn& area, const FooterBuilder& footer,
                          QWidget* page)
{
    // The stretch takes the spare height of a short page, so the cards keep their own heights at
    // the top.
    area.column->addStretch(1);
    area.scroll->setWidget(area.page);
    // With stretch 1 the area gets the height the footer leaves, and the footer stays in view
    // while the content scrolls.
    column->addWidget(area.scroll, 1);
    // Two cases add nothing: an empty function, which would throw if called, and a builder that
    // returns null.
    if (footer)
        if (QWidget* built = footer(page))
            column->addWidget(built);
}

void showCalcDialog(QWidget* context, const QString& title, const QString& message,
                    std::vector<CalcDialogButton> buttons)
{
    // With a null context or no navigator above it, no dialog appears and none of the actions run.
    ui::Navigator* nav = context ? ui::Navigator::of(context) : nullptr;
    if (!nav)
        return;
    // The look comes from the context, because the dialog has no parent yet to take it from.
    const bool dark = ui::isDarkView(context);
    const ui::ThemeColors& colors = ui::themeColors(dark);
    auto* dialog = new QFrame;
    dialog->setObjectName(QStringLiteral("calcDialog"));
    dialog->setMinimumWidth(320);
    dialog->setMaximumWidth(460);
    dialog->setStyleSheet(
        QStringLiteral("#calcDialog { background: %1; border: 1px solid %2; border-radius: 14px; }"
                       "#calcDialog QLabel { background: transparent; color: %3; }")
            .arg(colors.surface.name(), colors.cardBorder.name(), colors.onSurface.name()));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(22, 18, 22, 14);
    column->setSpacing(10);
    column->addWidget(calcLabel(title, QStringLiteral("font-size: 17px; font-weight: 700;"), dialog));
    QLabel* body = calcLabel(message, QStringLiteral("font-size: 14px;"), dialog);
    body->setObjectName(QStringLiteral("calcDialogMessage"));
    body->setWordWrap(true);
    column->addWidget(body);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // Taken by non-const reference, since each action is moved out of its button into the click
    // handler.
    for (CalcDialogButton& b : buttons) {
        auto* button = new QPushButton(b.text, dialog);
        button->setObjectName(QStringLiteral("calcDialogButton"));
        button->setCursor(Qt::PointingHandCursor);
        const QColor ink = b.color.isValid() ? b.color : colors.primary;
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                             " font-weight: 700; padding: 6px 12px; }")
                                  .arg(ink.name()));
        // The dialog is popped before the action runs, so a page or dialog the action opens is not
        // the one removed. The test for the top page keeps a click from popping something else
        // when the dialog is no longer uppermost.
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, action = std::move(b.action)] {
            if (ui::Navigator* n = ui::Navigator::of(dialog); n && n->topPage() == dialog)
                n->pop();
            if (action)
                action();
        });
        row->addWidget(button);
    }
    column->addLayout(row);
    nav->pushModal(dialog, QStringLiteral("calcDialog"), ui::ModalOptions{0, false, false, title});
}

}  // namespace dorvilex::calculators
