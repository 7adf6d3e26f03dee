/*
 * Builds the history view once, in the constructor: a header row, then either a placeholder or a
 * scrolling column of entries. Nothing is updated afterwards, so a changed list, language or theme
 * needs a new panel. Each entry measures how long it was pressed and picks one of two callbacks,
 * which lead through the panel's Actions to its owner. The four actions are called without a
 * check, so the owner has to set them all.
 */
#include "app/calculators/scientific_screens/CalcHistoryPanel.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/PlainScrollArea.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dorvilex::calculators {
namespace {

// HexArgb writes #AARRGGBB, which keeps the colour's alpha in the style sheet.
QString css(ui::Argb argb) { return ui::qcolor(argb).name(QColor::HexArgb); }

// One entry: a tap or a long press, told apart by how long the button was held.
class HistoryItem : public QWidget {
public:
    HistoryItem(const CalcHistoryEntry& entry, const ui::AppPalette& palette, std::function<void()> tap,
                std::function<void()> hold, QWidget* parent)
        : QWidget(parent), m_tap(std::move(tap)), m_hold(std::move(hold))
    {
        setCursor(Qt::PointingHandCursor);
        setToolTip(core::tr(QStringLiteral("ui.sc_historyHint")));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(10, 6, 10, 6);
        column->setSpacing(2);
        auto* expression = new QLabel(this);
        // Plain text stops QLabel from guessing at rich text when an expression contains
        // characters such as "<".
        expression->setTextFormat(Qt::PlainText);
        expression->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        expression->setStyleSheet(QStringLiteral("font-family: monospace; font-size: 11px; color: %1;")
                                      .arg(css(palette.textMuted())));
        // The text is shortened to 300 px first and wrapped in left-to-right marks (U+200E)
        // afterwards, so the closing mark cannot be cut off. The marks keep operators and brackets
        // in order in a right-to-left window.
        expression->setText(QChar(0x200E)
                            + expression->fontMetrics().elidedText(entry.expression, Qt::ElideRight, 300)
                            + QChar(0x200E));
        column->addWidget(expression);
        // A provisional entry with the result 5 reads "≈ 5" in the secondary colour, any other "=
        // 5" in green.
        auto* result = new QLabel(
            QChar(0x200E) + (entry.provisional ? QStringLiteral("≈ ") : QStringLiteral("= ")) + entry.result,
            this);
        result->setObjectName(QStringLiteral("calc_history_result"));
        result->setTextFormat(Qt::PlainText);
        result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        result->setStyleSheet(
            QStringLiteral("font-family: monospace; font-size: 14px; font-weight: 700; color: %1;")
                .arg(css(entry.provisional ? palette.textSecondary() : palette.accentGreen())));
        column->addWidget(result);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The event is not handed to QWidget, whose handler would ignore it and let it travel on
        // to the parent.
        if (event->button() == Qt::LeftButton)
            m_held.start();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release counts only after a left press on this item and with the pointer still over
        // it, so dragging away before letting go cancels the action.
        if (event->button() != Qt::LeftButton || !m_held.isValid()
            || !rect().contains(event->position().toPoint()))
            return;
        // The choice falls on release, and nothing fires while the button is held: 499 ms is a
        // tap, 500 ms a long press.
        const bool longPress = m_held.elapsed() >= CalcHistoryPanel::kLongPressMs;
        // The timer is cleared before the callback runs, so no member is written after code that
        // belongs to the owner.
        m_held.invalidate();
        (longPress ? m_hold : m_tap)();
    }

private:
    std::function<void()> m_tap;
    std::function<void()> m_hold;
    // Invalid until the first left press, and again once a tap or long press has been accepted.
    QElapsedTimer m_held;
};

}  // namespace

CalcHistoryPanel::CalcHistoryPanel(const std::vector<CalcHistoryEntry>& entries, Actions actions,
                                   QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("calc_history_panel"));
    // The colours are read here and baked into the style sheets below.
    const ui::AppPalette palette = ui::paletteOf(parent ? parent : this);
    const QString accent = palette.desktopTheme() == ui::DesktopColorTheme::none ? QStringLiteral("#F39C12")
                                                                                 : css(palette.accent());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(4);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 0, 4, 0);
    header->setSpacing(6);
    header->addWidget(
        new ui::AssetIcon(QStringLiteral("assets/icons/calculators/history.svg"), QColor(accent), 14, this));
    auto* title = new QLabel(core::tr(QStringLiteral("ui.sc_historyTitle")), this);
    title->setStyleSheet(
        QStringLiteral("font-size: 9px; font-weight: 700; letter-spacing: 0.8px; color: %1;").arg(accent));
    header->addWidget(title);
    auto* count = new QLabel(QString::number(entries.size()), this);
    count->setObjectName(QStringLiteral("calc_history_count"));
    count->setStyleSheet(QStringLiteral("font-size: 9px; color: %1;").arg(css(palette.textMuted())));
    header->addWidget(count);
    header->addStretch(1);
    // The template keeps %1 open for the text colour, which each button fills in for itself.
    const QString flat
        = QStringLiteral("QPushButton { border: none; background: transparent; font-size: 9px;"
                         " font-weight: 700; letter-spacing: 0.5px; color: %1; padding: 4px 6px; }");
    if (!entries.empty()) {
        auto* clear = new QPushButton(core::tr(QStringLiteral("ui.sc_clear")), this);
        clear->setObjectName(QStringLiteral("calc_history_clear"));
        clear->setCursor(Qt::PointingHandCursor);
        clear->setStyleSheet(flat.arg(css(palette.danger())));
        connect(clear, &QPushButton::clicked, this, [this] { m_actions.clear(); });
        header->addWidget(clear);
    }
    auto* close = new QPushButton(core::tr(QStringLiteral("ui.sc_close")), this);
    close->setObjectName(QStringLiteral("calc_history_close"));
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(flat.arg(css(palette.textSecondary())));
    connect(close, &QPushButton::clicked, this, [this] { m_actions.close(); });
    header->addWidget(close);
    column->addLayout(header);

    // The placeholder takes the stretch that the scroll area would have had, so the header stays
    // at the top. The early return leaves the panel without a list.
    if (entries.empty()) {
        auto* none = new QLabel(core::tr(QStringLiteral("ui.sc_noCalcs")), this);
        none->setAlignment(Qt::AlignCenter);
        none->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(css(palette.textMuted())));
        column->addWidget(none, 1);
        return;
    }
    auto* scroll = ui::plainScrollArea(this);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it and deletes it.
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Lines go between entries, not around them: three entries get two lines.
        if (i > 0) {
            auto* line = new QFrame(list);
            line->setFixedHeight(1);
            line->setStyleSheet(QStringLiteral("background: %1;").arg(css(palette.borderSoft())));
            rows->addWidget(line);
        }
        // The callbacks capture this copy by value, since they run long after the caller's vector
        // may have changed or gone.
        const CalcHistoryEntry entry = entries[i];
        auto* item = new HistoryItem(
            entry, palette, [this, entry] { m_actions.insertResult(entry); },
            [this, entry] { m_actions.loadExpression(entry); }, list);
        // The index counts from 0 in the order of the given list.
        item->setObjectName(QStringLiteral("calc_history_item_%1").arg(i));
        rows->addWidget(item);
    }
    // Takes up the spare height, so a few entries stay at the top instead of spreading out.
    rows->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
}

}  // namespace dorvilex::calculators
