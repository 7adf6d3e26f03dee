/*
 * Binds the display, the on-screen keys and the keyboard to one CalcPad, which holds the
 * calculator's state. Input changes the pad or the history; their subscriptions then call refresh,
 * which redraws the display, the keys and the lower area from that state. Widgets are therefore
 * not updated directly by the input handlers. The lower area is a stack that shows either the
 * keypad or a history panel, and m_historyShown tells whether the existing panel is still current.
 * The widgets have to exist before the first refresh, which touches nearly all of them.
 */
#include "app/calculators/scientific_screens/ScientificCalculator.h"

#include "app/calculators/history/CalcHistory.h"
#include "app/calculators/pad/CalcKeys.h"
#include "app/calculators/page_kit/CalcPageKit.h"
#include "app/calculators/scientific_screens/CalcErrorText.h"
#include "app/calculators/scientific_screens/CalcHistoryPanel.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvilex::calculators {
namespace {

constexpr ui::Argb kOrange = 0xFFF39C12;

QString css(const QColor& c) { return c.name(QColor::HexArgb); }

// Blends channel by channel: t = 0 gives a, t = 1 gives b, and the result is opaque because alpha
// is not carried over. Black mixed with white at 0.12 has about 31 of 255 in each channel.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Without a desktop theme the accent is the fixed orange, not the palette's own accent.
QColor accentOf(const ui::AppPalette& p)
{
    return ui::qcolor(p.desktopTheme() == ui::DesktopColorTheme::none ? kOrange : p.accent());
}

// The three desktop themes have one background each, whatever dark() says; the light and dark pair
// applies only without a theme. The switch has no default, so a compiler can warn when a new theme
// is not handled.
QColor background(const ui::AppPalette& p)
{
    switch (p.desktopTheme()) {
    case ui::DesktopColorTheme::forge:
        return QColor(0x1A, 0x1A, 0x1A);
    case ui::DesktopColorTheme::coolant:
        return QColor(0x11, 0x22, 0x18);
    case ui::DesktopColorTheme::blueprint:
        return QColor(0x0D, 0x16, 0x35);
    case ui::DesktopColorTheme::none:
        break;
    }
    return p.dark() ? QColor(0x0D, 0x10, 0x21) : QColor(Qt::white);
}

QString badgeStyle(const QColor& c)
{
    // One colour serves three times: solid for the text, at 15% for the fill and at 60% for the
    // frame.
    QColor fill = c;
    fill.setAlphaF(0.15f);
    QColor frame = c;
    frame.setAlphaF(0.6f);
    return QStringLiteral("font-size: 9px; font-weight: 700; color: %1; background: %2; border: 1px solid %3;"
                          " border-radius: 4px; padding: 1px 4px;")
        .arg(css(c), css(fill), css(frame));
}

// One line of text drawn at most at `size` px, smaller until it fits.
void fitFont(QLabel* label, int size)
{
    QFont font = label->font();
    font.setPixelSize(size);
    // Leaves 4 px of slack and assumes at least 40 px, because a label that has not been laid out
    // yet has no useful width.
    const int room = std::max(40, label->width() - 4);
    // Goes down one pixel at a time and stops at 9, so a very long text can still be wider than
    // the label.
    while (size > 9 && QFontMetrics(font).horizontalAdvance(label->text()) > room)
        font.setPixelSize(--size);
    label->setFont(font);
}

}  // namespace

ScientificCalculator::ScientificCalculator(Env env, QWidget* parent) : QWidget(parent), m_env(std::move(env))
{
    setObjectName(QStringLiteral("scientificCalculator"));
    setFocusPolicy(Qt::StrongFocus);
    // A plain QWidget subclass paints the background from its style sheet only with this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    // An Env without a random source gets Qt's global generator, with values from 0 up to but not
    // including 1. This has to come before the pad is made, as the pad receives the function.
    if (!m_env.random)
        m_env.random = [] { return QRandomGenerator::global()->generateDouble(); };
    // The history and the clock are dereferenced here, so the Env must supply both.
    m_pad = std::make_unique<CalcPad>(*m_env.history, *m_env.clock, m_env.random);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);

    auto* display = new QWidget(this);
    display->setObjectName(QStringLiteral("calc_display"));
    display->setAttribute(Qt::WA_StyledBackground);
    display->setFixedHeight(96);
    // Numbers read left to right in every language: the display and the keys keep that order.
    display->setLayoutDirection(Qt::LeftToRight);
    auto* lines = new QVBoxLayout(display);
    lines->setContentsMargins(10, 6, 10, 6);
    lines->setSpacing(2);
    auto* status = new QHBoxLayout;
    status->setSpacing(6);
    m_radBadge = new QLabel(QStringLiteral("RAD"), display);
    m_secondBadge = new QLabel(QStringLiteral("2nd"), display);
    m_memoryBadge = new QLabel(QStringLiteral("M"), display);
    for (QLabel* badge : {m_radBadge, m_secondBadge, m_memoryBadge})
        status->addWidget(badge);
    status->addStretch(1);
    m_historyButton = new QToolButton(display);
    m_historyButton->setObjectName(QStringLiteral("calc_history_btn"));
    m_historyButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_historyButton->setCursor(Qt::PointingHandCursor);
    m_historyButton->setAutoRaise(true);
    // Only the pad's flag changes here; refreshHistory swaps the widgets when the pad reports the
    // change.
    connect(m_historyButton, &QToolButton::clicked, this, [this] { m_pad->toggleHistoryPanel(); });
    status->addWidget(m_historyButton);
    m_copyButton = new QToolButton(display);
    m_copyButton->setObjectName(QStringLiteral("calc_copy_btn"));
    m_copyButton->setCursor(Qt::PointingHandCursor);
    m_copyButton->setAutoRaise(true);
    // Copies the pad's result and not the label's text, which carries direction marks and may be a
    // preview or an error message.
    connect(m_copyButton, &QToolButton::clicked, this, [this] {
        if (!m_pad->result().isEmpty())
            QApplication::clipboard()->setText(m_pad->result());
    });
    status->addWidget(m_copyButton);
    lines->addLayout(status);
    lines->addStretch(1);
    m_expression = new QLabel(display);
    m_expression->setObjectName(QStringLiteral("calc_expr"));
    m_expression->setTextFormat(Qt::PlainText);
    // AlignAbsolute keeps right meaning right; without it Qt mirrors the alignment in a
    // right-to-left layout.
    m_expression->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_expression->setMinimumWidth(10);
    // Ignored keeps a long expression from widening the window; refresh shortens the text to the
    // width there is.
    m_expression->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lines->addWidget(m_expression);
    m_result = new QLabel(display);
    m_result->setObjectName(QStringLiteral("calc_result"));
    m_result->setTextFormat(Qt::PlainText);
    m_result->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    // A fixed height keeps the layout still while fitFont changes the font size.
    m_result->setFixedHeight(30);
    m_result->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lines->addWidget(m_result);
    column->addWidget(display);

    m_lower = new QStackedLayout;
    m_keypad = new QWidget(this);
    m_keypad->setObjectName(QStringLiteral("calc_keypad"));
    m_keypad->setLayoutDirection(Qt::LeftToRight);
    m_lower->addWidget(m_keypad);
    column->addLayout(m_lower, 1);
    buildKeypad();

    // Subscribed after the widgets are built, because the callback redraws them. Clearing
    // m_historyShown in the callbacks below does not close an open panel: it marks it as stale,
    // and the refresh that follows builds another.
    m_padSub = core::Subscription(*m_pad, [this] { refresh(); });
    m_historySub = core::Subscription(*m_env.history, [this] {
        m_historyShown = false;  // an open panel shows the new list
        refresh();
    });
    // There may be no provider, in which case the texts simply keep their language.
    if (auto* l10n = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*l10n, [this] {
            m_historyShown = false;  // the panel's texts are built anew
            refresh();
        });
    refresh();
    // The panel takes its colours when it is built, so a new theme needs a new panel.
    followTheme(this, [this] {
        m_historyShown = false;
        refresh();
    });
}

ScientificCalculator::~ScientificCalculator()
{
    // Ends these notifications before the members are destroyed, so neither the pad nor the
    // history can call refresh on a half-destroyed widget.
    m_padSub.reset();
    m_historySub.reset();
}

void ScientificCalculator::buildKeypad()
{
    auto* rows = new QVBoxLayout(m_keypad);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(5);
    for (const auto& keyRow : calcKeyRows()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        for (const CalcKeyDef& key : keyRow) {
            auto* button = new QPushButton(m_keypad);
            // A key that took the focus would draw keyboard input away from keyPressEvent.
            button->setFocusPolicy(Qt::NoFocus);
            // With the size hints ignored and equal stretch, the keys of a row share its width
            // evenly whatever their labels.
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
            button->setCursor(Qt::PointingHandCursor);
            // The address is kept in m_keys and in the click handler, so the table behind
            // calcKeyRows() has to outlive this widget.
            const CalcKeyDef* def = &key;
            connect(button, &QPushButton::clicked, this, [this, def] {
                if (m_env.keyClick)
                    m_env.keyClick();
                // The sound is optional, the key's effect is not: the pad takes the key, and its
                // notification brings the redraw.
                pressCalcKey(*def, *m_pad);
                setFocus();
            });
            row->addWidget(button, 1);
            m_keys.emplace_back(def, button);
        }
        // Rows of six keys get 9 parts of the height against 10 for the others, so they come out
        // slightly lower.
        rows->addLayout(row, keyRow.size() == 6 ? 9 : 10);
    }
}

// Finds a key by the label it has at the moment, so the same text can miss once the pad's state
// has changed the labels. The comparison uses calcKeyLabel because the button's own text is
// wrapped in direction marks. It clicks the first match, taking the same path as a mouse click,
// and returns false when no key has the label.
bool ScientificCalculator::pressKey(const QString& label)
{
    for (auto& [def, button] : m_keys)
        if (calcKeyLabel(*def, *m_pad) == label) {
            button->click();
            return true;
        }
    return false;
}

void ScientificCalculator::styleKeys()
{
    const ui::AppPalette palette = ui::paletteOf(this);
    // Restyling fifty keys costs; only the theme and the 2nd key change their look.
    const int look = (palette.dark() ? 1 : 0) | int(palette.desktopTheme()) << 1 | (m_pad->second() ? 16 : 0);
    // The look packs the dark flag into bit 0, the theme from bit 1 up and the 2nd key into bit 4.
    // Dark with theme value 2 and 2nd on is 1 + 4 + 16 = 21. Theme values have to stay below 8, or
    // they would run into the 2nd bit.
    if (look == m_keyLook)
        return;
    m_keyLook = look;
    const bool dark = palette.dark();
    const QColor accent = accentOf(palette);
    // The base colour of a key, from which the lighter and darker kinds below are mixed. A desktop
    // theme derives it from its background, 12% towards white.
    const QColor key = palette.desktopTheme() != ui::DesktopColorTheme::none
                           ? mix(background(palette), Qt::white, 0.12)
                       : dark ? QColor(0x2A, 0x2F, 0x3D)
                              : QColor(0xEE, 0xF1, 0xF5);
    const QColor text = ui::qcolor(palette.textPrimary());
    for (auto& [def, button] : m_keys) {
        QColor fill = key;
        QColor ink = text;
        switch (def->kind) {
        case CalcKeyKind::op:
            fill = accent;
            ink = Qt::white;
            break;
        case CalcKeyKind::light:
            fill = mix(key, ui::qcolor(palette.textSecondary()), 0.55);
            ink = dark ? QColor(Qt::white) : QColor(0x11, 0x18, 0x27);
            break;
        case CalcKeyKind::digit:
            break;
        case CalcKeyKind::sci:
            // Scientific keys are darkened by 30% in the dark look but only 10% in the light one.
            // The 2nd key takes the accent while it is on, which is why its state is part of the
            // look.
            fill = mix(key, Qt::black, dark ? 0.3 : 0.1);
            if (def->action == CalcKeyDef::Action::second && m_pad->second()) {
                fill = accent;
                ink = Qt::white;
            }
            break;
        }
        const int size = def->kind == CalcKeyKind::sci ? 13 : 18;
        // The pressed colour comes from the key's own fill: darker(125) divides its brightness by
        // 1.25.
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                           " font-weight: 700; font-size: %3px; padding: 0; }"
                           "QPushButton:pressed { background: %4; }")
                .arg(css(fill), css(ink), QString::number(size), css(fill.darker(125))));
    }
}

// Reads each label from the pad again, since the label depends on the pad's state. The object name
// follows the label, without the marks, so a lookup by name has to use the current label.
void ScientificCalculator::refreshKeys()
{
    for (auto& [def, button] : m_keys) {
        const QString label = calcKeyLabel(*def, *m_pad);
        // Left-to-right marks around it keep "m+", "x!" and "(" as they are in a right-to-left window.
        button->setText(QChar(0x200E) + label + QChar(0x200E));
        button->setObjectName(QStringLiteral("calc_key_") + label);
    }
    styleKeys();
}

void ScientificCalculator::refreshHistory()
{
    const bool show = m_pad->showHistory();
    // A panel is built when it is opened and again when a callback has marked it stale; an
    // ordinary refresh with a current panel leaves it alone, and with it its scroll position.
    if (show && (!m_historyShown || !m_historyPanel)) {
        delete m_historyPanel;
        CalcHistoryPanel::Actions actions;
        // The actions start inside a mouse or click handler of the panel, and their work can lead
        // back here and delete that panel. A zero timer puts the work off until the handler has
        // returned. The QPointer covers the calculator being gone when an action starts, and the
        // timer's context object covers it going before the timer fires.
        QPointer<ScientificCalculator> self = this;
        actions.insertResult = [self](const CalcHistoryEntry& e) {
            if (self)
                QTimer::singleShot(0, self, [self, e] { self->m_pad->appendToExpression(e.result, true); });
        };
        actions.loadExpression = [self](const CalcHistoryEntry& e) {
            if (self)
                QTimer::singleShot(0, self, [self, e] { self->m_pad->loadExpression(e.expression); });
        };
        // Clearing notifies the history subscription, which marks the panel stale, so it is
        // rebuilt with the placeholder.
        actions.clear = [self] {
            if (self)
                QTimer::singleShot(0, self, [self] { self->m_env.history->clear(); });
        };
        actions.close = [self] {
            if (self)
                QTimer::singleShot(0, self, [self] { self->m_pad->toggleHistoryPanel(); });
        };
        m_historyPanel = new CalcHistoryPanel(m_env.history->entries(), std::move(actions), this);
        m_lower->addWidget(m_historyPanel);
        m_lower->setCurrentWidget(m_historyPanel);
    } else if (!show) {
        // The keypad returns to the front before the panel goes, and deleteLater lets events still
        // in progress on the panel finish.
        m_lower->setCurrentWidget(m_keypad);
        if (m_historyPanel)
            m_historyPanel->deleteLater();
    }
    m_historyShown = show;
}

void ScientificCalculator::refresh()
{
    const ui::AppPalette palette = ui::paletteOf(this);
    const QColor accent = accentOf(palette);
    const int look = (palette.dark() ? 1 : 0) | int(palette.desktopTheme()) << 1;
    // Setting this style sheet restyles the child widgets too, so it is done only when the dark
    // flag or the theme has changed. The new value is stored first, so a refresh arriving through
    // changeEvent meanwhile does not apply it again.
    if (look != m_pageLook) {
        m_pageLook = look;
        setStyleSheet(
            QStringLiteral(
                "#scientificCalculator { background: %1; }"
                "#calc_display { background: %2; border-radius: 10px; }"
                "#calc_display QToolButton { border: none; background: transparent; font-size: 11px; }")
                .arg(css(background(palette)),
                     css(palette.dark() ? QColor(0x16, 0x1B, 0x2E) : QColor(0xF4, 0xF6, 0xF9))));
    }
    m_radBadge->setVisible(m_pad->angleMode() == AngleMode::rad);
    m_radBadge->setStyleSheet(badgeStyle(ui::qcolor(palette.accent())));
    m_secondBadge->setVisible(m_pad->second());
    m_secondBadge->setStyleSheet(badgeStyle(accent));
    // A stored zero counts as an empty memory and hides the badge.
    m_memoryBadge->setVisible(m_pad->memory() != 0);
    m_memoryBadge->setStyleSheet(badgeStyle(ui::qcolor(palette.accentGreen())));

    const std::size_t entries = m_env.history->entries().size();
    const QColor historyInk
        = m_pad->showHistory() ? ui::qcolor(palette.accent()) : ui::qcolor(palette.textMuted());
    m_historyButton->setIcon(QIcon(ui::assetIconPixmap(QStringLiteral("assets/icons/calculators/history.svg"),
                                                       historyInk, 16, devicePixelRatioF())));
    m_historyButton->setText(entries > 0 ? QString::number(entries) : QString());
    m_historyButton->setStyleSheet(QStringLiteral("color: %1;").arg(css(historyInk)));
    m_historyButton->setToolTip(core::tr(QStringLiteral("ui.sc_history")));
    m_copyButton->setVisible(!m_pad->result().isEmpty());
    m_copyButton->setIcon(
        QIcon(ui::assetIconPixmap(QStringLiteral("assets/icons/calculators/copy.svg"),
                                  ui::qcolor(palette.textMuted()), 16, devicePixelRatioF())));
    m_copyButton->setToolTip(core::tr(QStringLiteral("ui.sc_copyResult")));

    const QString expression = m_pad->expression().isEmpty() ? QStringLiteral(" ") : m_pad->expression();
    // Kept at its end: the start gives way when the line is full.
    m_expression->setText(QChar(0x200E)
                          + m_expression->fontMetrics().elidedText(expression, Qt::ElideLeft,
                                                                   std::max(40, m_expression->width()))
                          + QChar(0x200E));
    // The tooltip holds the whole expression, as the line may show only its end.
    m_expression->setToolTip(m_pad->expression());
    // After an evaluation the expression is muted, so that the result stands out.
    const QColor editing = m_pad->justEvaluated() ? ui::qcolor(palette.textMuted())
                           : palette.dark()       ? QColor(0xF1, 0xF5, 0xF9)
                                                  : ui::qcolor(palette.textPrimary());
    m_expression->setStyleSheet(
        QStringLiteral("font-family: monospace; font-size: 13px; color: %1;").arg(css(editing)));

    // These are the values for a final result; an error changes the colour and the text, a preview
    // the size, weight and colour.
    int size = 26;
    QString weight = QStringLiteral("700");
    QColor ink = ui::qcolor(palette.accentGreen());
    QString shown = m_pad->resultText();
    switch (m_pad->resultStyle()) {
    case CalcPad::ResultStyle::error:
        ink = ui::qcolor(palette.danger());
        // error() is dereferenced, so the pad must hold an error whenever its style is error.
        shown = calcErrorText(*m_pad->error());
        break;
    case CalcPad::ResultStyle::preview:
        size = 18;
        weight = QStringLiteral("500");
        ink = ui::qcolor(palette.textMuted());
        break;
    case CalcPad::ResultStyle::final:
        break;
    }
    // Numbers read left to right; a message reads in its own language's direction.
    m_result->setText(
        m_pad->resultStyle() == CalcPad::ResultStyle::error ? shown : QChar(0x200E) + shown + QChar(0x200E));
    // The size is left out on purpose of precedence: a font-size in the style sheet would win over
    // the font that fitFont sets next.
    m_result->setStyleSheet(
        QStringLiteral("font-family: monospace; font-weight: %1; color: %2;").arg(weight, css(ink)));
    // Comes after the text and the style sheet, because it measures that text in the label's
    // current font.
    fitFont(m_result, size);
    refreshKeys();
    refreshHistory();
}

// Tries the keys in three steps: editing keys first, then the number pad's operators, then the
// typed character. A handled key returns without the base class, which leaves the event accepted.
void ScientificCalculator::keyPressEvent(QKeyEvent* event)
{
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_pad->commitEquals();
        return;
    case Qt::Key_Backspace:
        m_pad->backspace();
        return;
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        m_pad->clearAll();
        return;
    default:
        break;
    }
    // The modifier separates the number pad from the main keys: a comma there becomes a decimal
    // point, while a comma on the main keys goes to typeCharacter as it is.
    if (keypad) {
        switch (event->key()) {
        case Qt::Key_Plus:
            m_pad->appendToExpression(QStringLiteral("+"));
            return;
        case Qt::Key_Minus:
            m_pad->appendToExpression(QStringLiteral("-"));
            return;
        case Qt::Key_Asterisk:
            m_pad->appendToExpression(QStringLiteral("*"));
            return;
        case Qt::Key_Slash:
            m_pad->appendToExpression(QStringLiteral("/"));
            return;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            // Whatever the layout, the keypad's decimal key is a point.
            m_pad->appendToExpression(QStringLiteral("."), true);
            return;
        case Qt::Key_Equal:
            m_pad->commitEquals();
            return;
        default:
            break;
        }
    }
    // typeCharacter reports whether the pad took the text. A key it refuses, or one without text,
    // goes to QWidget, so shortcuts and parent widgets can still use it.
    if (!event->text().isEmpty() && m_pad->typeCharacter(event->text()))
        return;
    QWidget::keyPressEvent(event);
}

void ScientificCalculator::mousePressEvent(QMouseEvent* event)
{
    // A click on the page itself brings the keyboard back to the calculator.
    setFocus();
    QWidget::mousePressEvent(event);
}

void ScientificCalculator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Taking the focus here lets the user type at once, without clicking first.
    setFocus();
    QTimer::singleShot(0, this, [this] { refresh(); });  // the lines know their width now
}

void ScientificCalculator::changeEvent(QEvent* event)
{
    // A palette change can alter the colours that refresh reads; the look values then decide
    // whether the large style sheets are set again.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

}  // namespace dorvilex::calculators
