/*
 * Builds the parts the set-up pages share: translated text, a timed message line, a filtering
 * input field, cards, the style sheet and the ease-out curve. A page that saves as a whole takes
 * its scroll area, save button and message line from buildSavingPageFrame and fills the returned
 * body, where replaceContent can swap one block of content for a new one. Widgets belong to their
 * Qt parents, so the raw pointers handed out last no longer than the page or content they sit in.
 * applySetupStyle finds its targets by object name and property, so the names set by the builders
 * and the selectors must change together.
 */
#include "app/milling/setup_screens/SetupWidgets.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/widgets/AppTheme.h"

#include <QFrame>
#include <QIcon>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace dorvilex::milling::setup_screens {

QString text(const char* key) { return core::tr(QString::fromUtf8(key)); }

QString text(const setup::Refusal& refusal)
{
    core::TrArgs args;
    for (const auto& [name, value] : refusal.args)
        args.emplace_back(QString::fromStdString(name), QString::fromStdString(value));
    return core::tr(QString::fromStdString(refusal.key), args);
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

SetupSnackBar::SetupSnackBar(core::Scheduler& clock, QWidget* parent) : QLabel(parent), m_clock(clock)
{
    setObjectName(QStringLiteral("setupSnackBar"));
    setWordWrap(true);
    // An explicit hide, so that showing the page later does not bring up the empty line with it.
    setVisible(false);
}

void SetupSnackBar::show(const QString& message, bool refusal, int ms)
{
    m_refusal = refusal;
    setText(message);
    setStyleSheet(QStringLiteral("background: %1; color: white; padding: 8px; border-radius: 6px;")
                      .arg(refusal ? QStringLiteral("#C62828") : QStringLiteral("#2E7D32")));
    setVisible(true);
    // When the time is up the label is hidden but its text and m_refusal stay, which is why
    // message() asks isHidden() first. isRefusal() therefore goes on describing the last message.
    m_timer = core::ScopedTimer(m_clock,
                                m_clock.singleShot(core::Milliseconds(ms), [this] { setVisible(false); }));
}

SetupField::SetupField(const std::string& value, setup::FieldChars chars,
                       std::function<void(const std::string&)> changed, QWidget* parent)
    : QLineEdit(qs(value), parent), m_chars(chars)
{
    // The hint merely suggests a keypad to an on-screen keyboard; what may be entered is decided
    // by the filter in the handler below.
    if (chars != setup::FieldChars::any) {
        setInputMethodHints(chars == setup::FieldChars::digits ? Qt::ImhDigitsOnly
                                                               : Qt::ImhFormattedNumbersOnly);
        QFont mono = font();
        mono.setFamilies(
            {QStringLiteral("Geist Mono"), QStringLiteral("JetBrains Mono"), QStringLiteral("monospace")});
        setFont(mono);
    }
    // textEdited comes from the user's edits and not from setText, so writing the kept text back
    // does not run this handler again, and filling the field from code does not call `changed`.
    connect(this, &QLineEdit::textEdited, this, [this, changed = std::move(changed)](const QString& typed) {
        const std::string kept = setup::filterTyped(typed.toStdString(), m_chars);
        if (qs(kept) != typed) {
            // Read before setText, which moves the cursor to the end. Typing "." after "2" in a
            // digits field gives "2." with the cursor at 2; one character is dropped, so the
            // cursor goes to 1.
            const int cursor = cursorPosition() - static_cast<int>(typed.size() - qs(kept).size());
            setText(qs(kept));
            setCursorPosition(std::max(0, cursor));
        }
        changed(kept);
    });
}

// An empty title leaves the heading out. A card given another object name does not get the
// #setupCard border and background.
QFrame* setupCard(const QString& title, QWidget* parent, const char* objectName)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QLatin1String(objectName));
    auto* l = new QVBoxLayout(card);
    l->setContentsMargins(10, 8, 10, 10);
    if (!title.isEmpty()) {
        auto* heading = new QLabel(title, card);
        heading->setObjectName(QStringLiteral("setupCardTitle"));
        heading->setWordWrap(true);
        l->addWidget(heading);
    }
    return card;
}

QVBoxLayout* replaceContent(QWidget*& content, QWidget* page, QVBoxLayout* body)
{
    // `content` is the caller's own pointer, taken by reference and set to the new widget below.
    // It may be null on the first build; after that the delete also takes the old widget out of
    // `body`. Do not call this from a signal of a widget inside `content`; go through later().
    delete content;
    content = new QWidget(page);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    body->addWidget(content);
    return column;
}

// The wrapper becomes the field's parent and deletes it with itself; the caller's pointer to the
// field stays valid until then.
QWidget* captioned(const QString& caption, QWidget* field, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    auto* c = new QLabel(caption, w);
    c->setObjectName(QStringLiteral("setupCaption"));
    c->setWordWrap(true);
    l->addWidget(c);
    field->setParent(w);
    l->addWidget(field);
    return w;
}

void applySetupStyle(QWidget* page, bool dark)
{
    const ui::ThemeColors& c = ui::themeColors(dark);
    const QString secondary = dark ? QStringLiteral("#94A3B8") : QStringLiteral("#5A6B7F");
    const QString field = dark ? QStringLiteral("#0A1A2C") : QStringLiteral("#FFFFFF");
    // The arguments must keep this order: %1 page name, %2 page background, %3 card, %4 border, %5
    // text, %6 secondary text, %7 field, %8 primary. The page needs its object name before this
    // call, as the first rule selects by it.
    const QString style
        = QStringLiteral(
              "#%1 { background: %2; }"
              " QWidget#setupInner { background: transparent; }"
              " #setupCard { background: %3; border: 1px solid %4; border-radius: 10px; }"
              " QLabel, QCheckBox, QRadioButton { color: %5; }"
              // The indicator of its own: the platform's would be drawn from the
              // application's palette, white on the dark page in the light theme.
              " QCheckBox { spacing: 8px; }"
              " QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid %6; border-radius: 3px;"
              " background: %7; }"
              " QCheckBox::indicator:checked { background: %8; border-color: %8; }"
              " QLabel#setupCaption, QLabel#setupNote { color: %6; font-size: 11px; }"
              " QLabel#setupCardTitle { font-weight: 700; font-size: 14px; }"
              " QLineEdit, QComboBox { background: %7; color: %5; border: 1px solid %4; border-radius: 6px;"
              " padding: 4px 6px; }"
              " QComboBox::drop-down { border: none; width: 22px; }"
              " QComboBox QAbstractItemView { background: %7; color: %5; }"
              " QPushButton, QToolButton { background: %7; color: %5; border: 1px solid %4; border-radius: "
              "6px;"
              " padding: 5px 8px; }"
              " QPushButton:checked { background: %8; color: white; border-color: %8; }"
              " QPushButton:disabled { color: %6; }"
              " QPushButton[raised=\"true\"] { background: %8; color: white; border: none; border-radius: "
              "18px;"
              " padding: 8px 16px; font-weight: 600; }"
              " QPushButton[raised=\"true\"]:disabled { background: %4; }")
              .arg(page->objectName(), c.pageBackground.name(), c.cardBackground.name(), c.cardBorder.name(),
                   c.onSurface.name(), secondary, field, c.primary.name())
          // Nor the platform's light scroll bar beside the cards.
          + ui::thinScrollBarStyle();
    // Without this attribute a plain QWidget subclass does not paint the background its style
    // sheet gives it.
    page->setAttribute(Qt::WA_StyledBackground);
    // Setting an equal sheet again would restyle every child for nothing.
    if (page->styleSheet() != style)
        page->setStyleSheet(style);
}

QScrollArea* setupScrollArea(QWidget* page)
{
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

SavingPageFrame buildSavingPageFrame(QWidget* page, core::Scheduler& clock, const QString& saveButtonName,
                                     std::function<void()> save)
{
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = setupScrollArea(page);
    auto* inner = new QWidget(scroll);
    // QScrollArea turns on background filling for the widget it is given; the transparent rule for
    // this name keeps the page's colour visible.
    inner->setObjectName(QStringLiteral("setupInner"));
    auto* l = new QVBoxLayout(inner);
    l->setContentsMargins(10, 10, 10, 10);
    auto* saveButton = new QPushButton(inner);
    saveButton->setObjectName(saveButtonName);
    saveButton->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
    saveButton->setMinimumHeight(36);
    saveButton->setProperty("raised", true);
    // With the page as context the connection ends when the page is destroyed, so `save` may
    // capture it.
    QObject::connect(saveButton, &QPushButton::clicked, page, std::move(save));
    l->addWidget(saveButton);
    SavingPageFrame frame;
    frame.snack = new SetupSnackBar(clock, inner);
    l->addWidget(frame.snack);
    frame.body = new QVBoxLayout;
    l->addLayout(frame.body);
    // Takes up the spare height, so that a short body stays at the top.
    l->addStretch(1);
    // The layout has to be in place before setWidget, or the inner widget would not show.
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    return frame;
}

void later(QObject* o, std::function<void()> f)
{
    // `o` is also the context: if it is destroyed before the event loop gets here, the call is
    // dropped.
    QMetaObject::invokeMethod(o, std::move(f), Qt::QueuedConnection);
}

core::Subscription rebuildOnLanguageChange(QObject* page, std::function<void()> rebuild)
{
    // The first build runs at once, so the page is complete on return, even when there is no
    // provider and the subscription comes back empty.
    rebuild();
    auto* language = core::LocalizationProvider::instance();
    if (!language)
        return {};
    // The callback holds `page` as a raw pointer, so the subscription must not outlive the page.
    return core::Subscription(*language, [page, rebuild = std::move(rebuild)] { later(page, rebuild); });
}

double easeOut(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // x(s) = 3(1-s)^2 s p1x + 3(1-s) s^2 p2x + s^3 with p1x = 0, p2x = 0.58;
    // y likewise with p1y = 0, p2y = 1. Solve x(s) = t by bisection: x is monotone.
    auto bez = [](double s, double p1, double p2) {
        const double u = 1.0 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    double lo = 0.0, hi = 1.0;
    // Each round halves the bracket, so 40 rounds leave about 1e-12. For t = 0.5 the search ends
    // near s = 0.626, which gives y of about 0.685. The ends are not special cases: t = 0 yields a
    // tiny positive number, not an exact 0.
    for (int k = 0; k < 40; ++k) {
        const double mid = (lo + hi) / 2.0;
        (bez(mid, 0.0, 0.58) < t ? lo : hi) = mid;
    }
    return bez((lo + hi) / 2.0, 0.0, 1.0);
}

}  // namespace dorvilex::milling::setup_screens
