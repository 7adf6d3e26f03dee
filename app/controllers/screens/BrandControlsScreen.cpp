/*
 * Shows the controls of one brand as cards in two sections, favourites and the rest, either as a
 * full page with an app bar or embedded in the home panel. The model decides section and order,
 * the provider supplies the controls, and rebuild() redraws the whole content from both. Cards do
 * not change anything themselves: taps, stars and drops call back into the screen, which updates
 * the model or the provider. Work that starts in a card's mouse release or drop event is posted to
 * the event loop first, because a redraw replaces the very card that sent it.
 */
#include "app/controllers/screens/BrandControlsScreen.h"

#include "app/controllers/catalogue/CompanyLogos.h"
#include "app/controllers/catalogue/ControlSupport.h"
#include "app/controllers/screens/BrandBadge.h"
#include "app/controllers/screens/ControlDialogs.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/StillShown.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/CncAppBar.h"
#include "app/ui/widgets/PictureViews.h"

#include <QDateTime>
#include <QDrag>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace dorvilex::controllers {
namespace {

// Written by mouseMoveEvent() and required by payload(), so text or files dragged in from
// elsewhere are never taken for a control.
constexpr const char* kMime = "application/x-dorvilex-control";
constexpr int kLongPressMs = 500;

QString text(const char* key) { return core::tr(QString::fromLatin1(key)); }
QString q(const std::string& s) { return QString::fromStdString(s); }

// Names of brands and controls are data, so plain text is forced: with Qt's automatic detection, a
// name containing tags would be rendered as formatted text.
QLabel* plain(const QString& value, QWidget* parent, const QString& style = {})
{
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

QPushButton* textButton(const QString& label, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { color: #1E88E5; border: none; padding: 4px 8px; }"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A flat button whose label wraps onto more lines instead of being cut in a narrow card.
class WrappingButton : public QPushButton {
public:
    // The button's own text stays empty and a child label carries the words, since QPushButton
    // does not wrap its text. Anything that styles or aligns the words has to go through label().
    WrappingButton(const QString& label, QWidget* parent) : QPushButton(parent)
    {
        m_label = new QLabel(label, this);
        m_label->setObjectName(QStringLiteral("wrappingButtonLabel"));
        m_label->setTextFormat(Qt::PlainText);
        m_label->setWordWrap(true);
        // Without this the label would receive the clicks and the button under it would not react.
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 4, 0, 4);
        row->addWidget(m_label);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Layouts ask for heightForWidth() only when the size policy announces it; otherwise
        // wrapped lines would be cut off.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    QLabel* label() const { return m_label; }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    // A minimum width of 1 lets a narrow card squeeze the button below the width of its text,
    // which is what makes the label wrap.
    QSize minimumSizeHint() const override { return {1, layout()->minimumSize().height()}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

private:
    QLabel* m_label = nullptr;
};

QString backArrow(const QWidget* widget)
{
    // Arrows are not mirrored by the text engine: a right-to-left layout goes back to the right.
    return widget->layoutDirection() == Qt::RightToLeft ? QStringLiteral("→") : QStringLiteral("←");
}

// Two-way split used for colour, badge and support lookup: whatever is not a mill is treated as a
// lathe.
bool isMill(const codes::Control& control) { return control.machineType == cnc::MachineKind::mill; }

}  // namespace

// Returns a fixed square that is owned by the parent. The picture is tried only when the path can
// be opened; in the other cases the badge is put in directly.
QWidget* brandLogoBox(const codes::Brand& brand, int size, QWidget* parent)
{
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("brandLogoBox"));
    box->setFixedSize(size, size);
    box->setStyleSheet(
        QStringLiteral("#brandLogoBox { background: rgba(127,127,127,0.12); border-radius: 6px; }"));
    auto* layout = new QVBoxLayout(box);
    // The 3 pixel margins on both sides are the reason for size - 6 further down: a box of 44
    // leaves 38 for the picture or badge. Change them together.
    layout->setContentsMargins(3, 3, 3, 3);
    // The brand's own badge stands in for a picture that is absent or does not load.
    const QString name = q(brand.name);
    // Size and name are captured by value because the image view keeps this function and may call
    // it after brandLogoBox() has returned.
    auto fallback = [size, name](QWidget* host) -> QWidget* {
        auto* badge = new QLabel(host);
        badge->setObjectName(QStringLiteral("brandLogoFallback"));
        badge->setAlignment(Qt::AlignCenter);
        badge->setStyleSheet(QStringLiteral("background: transparent;"));
        badge->setPixmap(brandBadge(name, size - 6, badge->devicePixelRatioF()));
        badge->setAccessibleName(name);
        return badge;
    };
    const QString path = q(brand.logoPath.value_or(std::string()));
    // Only paths outside the bundled assets are looked up on disk, and only for the log; the
    // choice of picture is made below.
    if (!path.isEmpty() && !path.startsWith(QLatin1String("assets/")))
        core::debugLog("🔍 Logo exists check for " + path.toStdString() + ": "
                       + (QFileInfo(path).isFile() ? "true" : "false"));
    // Stays empty for a missing or unopenable path, which selects the badge. A bundled path is
    // first turned into a real file name, a user's own path is used as it is.
    QString file;
    if (!path.isEmpty() && CompanyLogos::isOpenable(path))
        file = path.startsWith(QLatin1String("assets/")) ? ui::assetFile(path) : path;
    if (file.isEmpty())
        layout->addWidget(fallback(box));
    else
        layout->addWidget(
            new ui::AssetImageView(file, ui::ImageFit::contain, size - 6, size - 6, fallback, box));
    return box;
}

// The card takes its own copy of the control, so its handlers do not depend on the provider's list
// staying unchanged. The favourite flag records the section it was drawn in and later decides
// which drops it accepts.
ControlCard::ControlCard(BrandControlsScreen* screen, codes::Control control, bool favorite, bool selected)
    : m_screen(screen), m_control(std::move(control)), m_favorite(favorite), m_selected(selected)
{
    setObjectName(QStringLiteral("controlCard"));
    // A control that was never given an id shows up as 0 here; such a card can be opened, but
    // neither starred nor dragged.
    setProperty("controlId", static_cast<qlonglong>(m_control.id.value_or(0)));
    setAcceptDrops(true);
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    const bool dark = ui::isDarkView(screen);
    const QString machine = isMill(m_control) ? QStringLiteral("#009688") : QStringLiteral("#607D8B");
    // Applies the card's base style sheet. It reads m_selected, which the initialiser list has
    // already set.
    setHovered(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 12, 0);
    row->setSpacing(10);
    auto* strip = new QWidget(this);
    strip->setFixedWidth(6);
    // Rounded on the side of the card's edge, which is the right one in right-to-left layouts.
    const bool rtl = screen->layoutDirection() == Qt::RightToLeft;
    strip->setStyleSheet(
        QStringLiteral("background: %1; border-top-%2-radius: 10px; border-bottom-%2-radius: 10px;")
            .arg(machine, rtl ? QStringLiteral("right") : QStringLiteral("left")));
    row->addWidget(strip);
    row->addWidget(plain(QStringLiteral("⠿"), this, QStringLiteral("color: #90A4AE; font-size: 18px;")));
    row->addWidget(brandLogoBox(screen->brand(), 44, this));

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->setContentsMargins(0, 10, 0, 10);
    const QString badge = isMill(m_control) ? QStringLiteral("⚙ ") + core::tr("codes.cs_millingUpper")
                                            : QStringLiteral("⟳ ") + core::tr("codes.cs_latheUpper");
    auto* badgeLabel
        = plain(badge, this,
                QStringLiteral("background: %1; color: white; border-radius: 6px; padding: 1px 6px;"
                               "font-size: 10px; font-weight: 700;")
                    .arg(machine));
    badgeLabel->setObjectName(QStringLiteral("machineBadge"));
    column->addWidget(badgeLabel, 0, Qt::AlignLeading);
    // A Latin name in a right-to-left card still starts on the reading side.
    const Qt::Alignment start = Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    const QString title = BrandControlsModel::shortControlName(q(screen->brand().name), q(m_control.name));
    auto* titleLabel = plain(title, this, QStringLiteral("font-size: 15px; font-weight: 700;"));
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    titleLabel->setAlignment(start);
    column->addWidget(titleLabel);
    QLabel* brandLabel
        = plain(q(screen->brand().name).toUpper(), this,
                QStringLiteral("color: %1; font-size: 11px;").arg(dark ? "#9AA5B1" : "#607D8B"));
    brandLabel->setAlignment(start);
    column->addWidget(brandLabel);
    // Shown only for a control that names another one as its base.
    if (m_control.basedOn) {
        QLabel* basedOn
            = plain(core::tr(QStringLiteral("controls.based_on"), {{"name", q(*m_control.basedOn)}}), this,
                    QStringLiteral("font-style: italic; font-size: 11px; color: #78909C;"));
        basedOn->setAlignment(start);
        column->addWidget(basedOn);
    }
    if (m_selected)
        column->addWidget(plain(text("controls.selezionato"), this,
                                QStringLiteral("background: #E3F2FD; color: #1565C0; border-radius: 6px;"
                                               "padding: 1px 6px; font-size: 10px; font-weight: 700;")),
                          0, Qt::AlignLeading);
    // Under the texts, not beside them: the card then fits the narrow home panel.
    if (screen->canEnterSimulator(m_control)) {
        // The name is not broken across lines: its blanks do not break.
        QString name = BrandControlsModel::shortControlName(q(screen->brand().name), q(m_control.name));
        name.replace(QLatin1Char(' '), QChar(0x00A0));
        const QString label = core::tr("codes.cs_enterWith", {{"control", name}});
        // On more lines when the narrow home panel has no room for it on one.
        auto* enter = new WrappingButton(QStringLiteral("▶ ") + label, this);
        enter->label()->setAlignment(start);
        enter->setObjectName(QStringLiteral("enterWith"));
        enter->setFlat(true);
        enter->setCursor(Qt::PointingHandCursor);
        enter->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
        enter->label()->setStyleSheet(QStringLiteral("color: #1E88E5;"));
        enter->setToolTip(label);
        // Passing true opens the launch route directly, whereas a tap on the rest of the card
        // passes false. The button consumes its own mouse events, so one click does not trigger
        // both.
        connect(enter, &QPushButton::clicked, this, [this] { m_screen->openControl(m_control, true); });
        column->addWidget(enter);
    }
    row->addLayout(column, 1);
    auto* star
        = textButton(m_favorite ? QStringLiteral("★") : QStringLiteral("☆"), QStringLiteral("star"), this);
    star->setStyleSheet(
        QStringLiteral("font-size: 22px; color: %1; border: none;").arg(m_favorite ? "#FFB300" : "#9E9E9E"));
    connect(star, &QPushButton::clicked, this, [this] { m_screen->toggleFavorite(m_control); });
    row->addWidget(star);
    // The menu is offered for custom controls only; the others get just the star.
    if (m_control.isCustom) {
        auto* menu = textButton(QStringLiteral("⋮"), QStringLiteral("cardMenu"), this);
        menu->setStyleSheet(QStringLiteral("font-size: 20px; border: none;"));
        connect(menu, &QPushButton::clicked, this, [this, menu] {
            showControlCardMenu(menu, m_screen->provider(), m_control, m_screen->brand(), m_screen);
        });
        row->addWidget(menu);
    }
    if (m_selected)
        row->addWidget(plain(QStringLiteral("✔"), this, QStringLiteral("color: #2196F3; font-size: 18px;")));
}

// Rewrites the complete style sheet instead of adding to it, so calling it with false restores the
// resting look exactly. It marks a drop target, not the mouse pointer, and its border takes
// precedence over the selection border while a drag is above the card.
void ControlCard::setHovered(bool on)
{
    const bool dark = ui::isDarkView(m_screen);
    const QString ground = dark ? QStringLiteral("#252a31") : QStringLiteral("#ffffff");
    QString border = m_selected ? QStringLiteral("2px solid #2196F3")
                                : QStringLiteral("1px solid rgba(127,127,127,0.35)");
    if (on)
        border = QStringLiteral("2px solid #1E88E5");
    setStyleSheet(QStringLiteral("#controlCard { background: %1; border: %2; border-radius: 10px; }"
                                 "#controlCard QLabel { background: transparent; color: %3; }"
                                 "#controlCard QPushButton { color: %4; border: none; }")
                      .arg(ground, border, dark ? QStringLiteral("#e8eaed") : QStringLiteral("#1f2933"),
                           dark ? QStringLiteral("#64B5F6") : QStringLiteral("#1565C0")));
}

void ControlCard::mousePressEvent(QMouseEvent* event)
{
    // Position and time of the press are what the next two handlers judge by: the time decides
    // whether a move is a drag, the position whether a release is a tap.
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPos = event->position().toPoint();
        m_pressTime = QDateTime::currentMSecsSinceEpoch();
    }
    QFrame::mousePressEvent(event);
}

// No timer runs; the 500 ms are checked when the mouse moves. With a press at 0, a move at 300 ms
// is ignored but keeps the press alive, and a move at 520 ms starts the drag.
void ControlCard::mouseMoveEvent(QMouseEvent* event)
{
    // A drag starts after a long press, so a quick tap never moves a card.
    if (!m_pressed || QDateTime::currentMSecsSinceEpoch() - m_pressTime < kLongPressMs || !m_control.id)
        return;
    // Cleared before exec() enters its own event loop, so the release that ends the drag cannot
    // count as a tap.
    m_pressed = false;
    auto* mime = new QMimeData;
    // The id and the section travel as text: control 42 from the favourites becomes 42:1, from the
    // other section 42:0.
    mime->setData(QString::fromLatin1(kMime),
                  QByteArray::number(static_cast<qlonglong>(*m_control.id)) + (m_favorite ? ":1" : ":0"));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(grab());
    drag->setHotSpot(event->position().toPoint());
    setWindowOpacity(0.3);
    drag->exec(Qt::MoveAction);
}

void ControlCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Evaluated before m_pressed is reset. The distance is the sum of both axes: 4 across and 3
    // down gives 7 and is a tap, 4 and 4 gives 8 and is not.
    const bool tap = m_pressed && (event->position().toPoint() - m_pressPos).manhattanLength() < 8;
    m_pressed = false;
    if (tap && event->button() == Qt::LeftButton) {
        // Opening a control can redraw the list and delete this card, so the call waits until the
        // handler has returned. It uses a copy of the control and a weak pointer to the screen,
        // not the card.
        QPointer<BrandControlsScreen> screen = m_screen;
        const codes::Control control = m_control;
        QTimer::singleShot(0, screen, [screen, control] {
            if (screen)
                screen->openControl(control, false);
        });
    }
    QFrame::mouseReleaseEvent(event);
}

namespace {

// Reverses the text written at the start of a drag: 42:1 gives id 42 and true. A foreign format or
// a wrong number of parts gives nothing, and any second part other than 1 means not a favourite.
std::optional<std::pair<std::int64_t, bool>> payload(const QMimeData* mime)
{
    if (!mime || !mime->hasFormat(QString::fromLatin1(kMime)))
        return std::nullopt;
    const QList<QByteArray> parts = mime->data(QString::fromLatin1(kMime)).split(':');
    if (parts.size() != 2)
        return std::nullopt;
    return std::make_pair(static_cast<std::int64_t>(parts[0].toLongLong()), parts[1] == "1");
}

}  // namespace

void ControlCard::dragEnterEvent(QDragEnterEvent* event)
{
    const auto p = payload(event->mimeData());
    // A card accepts only another card from its own section. Refusing here is enough, since Qt
    // delivers no drop to a widget that did not accept the drag; moving between sections is done
    // with the star.
    if (p && p->second == m_favorite && m_control.id && p->first != *m_control.id) {
        event->acceptProposedAction();
        setHovered(true);
    }
}

void ControlCard::dragLeaveEvent(QDragLeaveEvent*) { setHovered(false); }

void ControlCard::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the highlight has to be removed here too.
    setHovered(false);
    const auto p = payload(event->mimeData());
    if (!p)
        return;
    event->acceptProposedAction();
    // Everything the posted call needs is copied out first, because dropOn() may rebuild the list
    // and this card will then be gone.
    const codes::Control target = m_control;
    const bool favorite = m_favorite;
    QPointer<BrandControlsScreen> screen = m_screen;
    QTimer::singleShot(0, screen, [screen, p, target, favorite] {
        if (screen)
            screen->dropOn(p->first, p->second, target, favorite);
    });
}

// In the home panel the content is placed bare, as the panel sits in a page of its own; otherwise
// it is wrapped in a page with title and back button. Both variants share m_body, the layout that
// rebuild() empties and fills.
BrandControlsScreen::BrandControlsScreen(controllers::CNCProviderV2& provider, codes::Brand brand,
                                         bool fromHome, std::optional<cnc::MachineKind> machineTypeFilter,
                                         core::PreferencesStore& preferences, core::Scheduler& clock,
                                         QWidget* parent)
    : QWidget(parent),
      m_provider(provider),
      m_preferences(preferences),
      m_model(std::move(brand), machineTypeFilter, ControlPreferences(preferences)),
      m_fromHome(fromHome)
{
    setObjectName(QStringLiteral("brandControlsScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget;
    m_body = new QVBoxLayout(m_content);
    m_body->setContentsMargins(20, 16, 20, 16);
    if (fromHome) {
        outer->addWidget(m_content);
    } else {
        auto* page
            = new ui::CncPage({core::tr("ui.ctl_controlsOf", {{"v1", q(m_model.brand().name).toUpper()}}),
                               true,
                               nullptr,
                               {},
                               {},
                               &m_preferences},
                              m_content, clock, this);
        outer->addWidget(page);
    }
    // Subscribed before start(), so that a change the provider announces while the brand is being
    // selected already reaches rebuild(). A language change needs the same full redraw, because
    // the texts are fixed when the labels are created.
    m_providerSub = core::Subscription(m_provider, [this] { rebuild(); });
    if (auto* l10n = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*l10n, [this] { rebuild(); });
    start();
}

BrandControlsScreen::~BrandControlsScreen() = default;

// Draws twice: at once with the favourites and whatever the provider holds now, then again after
// the brand has been selected and the stored order applied to its controls.
void BrandControlsScreen::start()
{
    m_model.loadFavorites();
    m_loading = false;
    rebuild();
    // After the first frame, as the screen's own start: the provider selects the brand.
    QTimer::singleShot(0, this, [guard = ui::StillShown(this)] {
        if (!guard)
            return;
        guard->m_provider.selectBrandByName(guard->m_model.brand().name);
        // Tested a second time because selecting a brand runs other code, which may take the
        // screen away before the call returns.
        if (!guard)
            return;
        guard->m_model.applyStoredOrder(guard->m_provider.controls());
        guard->rebuild();
    });
}

// Several rebuilds can ask for ordering before the event loop runs again; the flag merges them
// into one pass.
void BrandControlsScreen::scheduleOrdering()
{
    if (m_orderingScheduled)
        return;
    m_orderingScheduled = true;
    QTimer::singleShot(0, this, [guard = ui::StillShown(this)] {
        if (!guard)
            return;
        // Reset before the work, so the rebuild below can schedule another pass if the controls
        // have changed again. This relies on applyStoredOrder() leaving needsOrdering() false;
        // otherwise each pass would schedule the next.
        guard->m_orderingScheduled = false;
        guard->m_model.applyStoredOrder(guard->m_provider.controls());
        guard->rebuild();
    });
}

// The answer also depends on a preference that is read at the time of the call, so a card's enter
// button changes only when the list is next rebuilt.
bool BrandControlsScreen::canEnterSimulator(const codes::Control& control) const
{
    const ControlSupportInfo info = resolveControlSupport(
        q(m_model.brand().name), q(control.name), isMill(control), includedControlsAllowed(m_preferences));
    return info.support != ControlSupport::referenceOnly;
}

// May be called at any time and repeatedly; nothing in the content survives from one call to the
// next. Missing ordering is only scheduled here, so this pass still draws the current order.
void BrandControlsScreen::rebuild()
{
    if (m_model.needsOrdering(m_provider.controls()))
        scheduleOrdering();
    while (QLayoutItem* item = m_body->takeAt(0)) {
        // A click on a star leads straight here, with the star's own signal still being delivered.
        // deleteLater() keeps the widget alive until that is over; the layout item belongs to the
        // caller after takeAt() and is deleted at once.
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // Has to come before the cards are created, since they read the screen's direction to choose
    // the side of the coloured strip and the text alignment.
    setLayoutDirection(core::LocalizationProvider::instance()
                           ? core::LocalizationProvider::instance()->layoutDirection()
                           : layoutDirection());
    m_content->setStyleSheet(
        QStringLiteral("QLabel { color: %1; }")
            .arg(ui::isDarkView(this) ? QStringLiteral("#e8eaed") : QStringLiteral("#1f2933")));
    const QString brandName = q(m_model.brand().name).toUpper();
    const auto& shown = m_model.displayed(m_provider.controls());
    // With nothing to list, the page offers its own add button, because the return below skips the
    // header and the list. The stretches of 1 and 2 put the block above the middle: of 300 spare
    // pixels, 100 go above and 200 below.
    if (shown.empty()) {
        m_body->addStretch(1);
        m_body->addWidget(
            plain(QStringLiteral("⚙"), m_content, QStringLiteral("font-size: 56px; color: #90A4AE;")), 0,
            Qt::AlignHCenter);
        m_body->addWidget(plain(text("controls.nessunControlloDisponibile"), m_content,
                                QStringLiteral("font-size: 17px; font-weight: 700;")),
                          0, Qt::AlignHCenter);
        m_body->addWidget(plain(core::tr("ui.ctl_forBrand", {{"v1", brandName}}), m_content), 0,
                          Qt::AlignHCenter);
        auto* add = new QPushButton(QStringLiteral("+  ") + text("controls.aggiungiControllo2"), m_content);
        add->setObjectName(QStringLiteral("emptyAdd"));
        connect(add, &QPushButton::clicked, this, &BrandControlsScreen::openAddControl);
        m_body->addWidget(add, 0, Qt::AlignHCenter);
        m_body->addStretch(2);
        return;
    }
    // Restoring the order and adding a control are offered in the header of the full page; the
    // home panel gets a link back to the brands instead.
    if (!m_fromHome) {
        auto* header = new QWidget(m_content);
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(plain(brandName, header, QStringLiteral("font-size: 20px; font-weight: 800;")), 1);
        auto* restore = textButton(QStringLiteral("↻ ") + text("controls.ripristinaOrdine"),
                                   QStringLiteral("restoreOrder"), header);
        connect(restore, &QPushButton::clicked, this, &BrandControlsScreen::openRestoreOrder);
        row->addWidget(restore);
        auto* add = textButton(QStringLiteral("+ ") + text("controls.aggiungiControllo"),
                               QStringLiteral("addControl"), header);
        connect(add, &QPushButton::clicked, this, &BrandControlsScreen::openAddControl);
        row->addWidget(add);
        m_body->addWidget(header);
        m_body->addWidget(plain(text("controls.premiAggiungerePreferitiTieni"), m_content,
                                QStringLiteral("font-style: italic; color: #78909C;")));
    } else {
        auto* back = textButton(backArrow(m_content) + QStringLiteral(" ") + text("controls.tornaBrand"),
                                QStringLiteral("backToBrands"), m_content);
        connect(back, &QPushButton::clicked, this, [this] {
            // Looked up at the time of the click, and nothing happens if there is no navigator or
            // no page to return to.
            if (auto* nav = ui::Navigator::of(this); nav && nav->canPop())
                nav->pop();
        });
        m_body->addWidget(back, 0, Qt::AlignLeading);
    }
    auto* scroll = new QScrollArea(m_content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The cards follow the width they are given; nothing scrolls sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("controlsList"));
    list->setStyleSheet(QStringLiteral("#controlsList { background: transparent; }"));
    auto* column = new QVBoxLayout(list);
    column->setSpacing(8);
    const auto selected = m_provider.selectedControl();
    // An empty section leaves out its heading as well. The flag is handed on to each card, so
    // heading, star and drag payload agree on the section.
    auto section = [&](const std::vector<codes::Control>& controls, bool favorites) {
        if (controls.empty())
            return;
        column->addWidget(
            plain((favorites ? QStringLiteral("★  ") : QStringLiteral("▦  "))
                      + text(favorites ? "controls.preferiti" : "controls.altri"),
                  list,
                  QStringLiteral("font-weight: 700; font-size: 14px; padding-top: 6px; color: %1;")
                      .arg(favorites ? "#FFB300" : "#78909C")));
        for (const codes::Control& control : controls) {
            auto* card = new ControlCard(this, control, favorites, selected && selected->id == control.id);
            // The prefix keeps the keys of the two sections apart: control 42 is fav_42 in one and
            // other_42 in the other.
            card->setProperty("key", (favorites ? QStringLiteral("fav_") : QStringLiteral("other_"))
                                         + QString::number(control.id.value_or(0)));
            column->addWidget(card);
        }
    };
    section(m_model.favorites(m_provider.controls()), true);
    section(m_model.others(m_provider.controls()), false);
    column->addStretch(1);
    // The list is created without a parent; the scroll area takes ownership of it here, once it is
    // filled.
    scroll->setWidget(list);
    m_body->addWidget(scroll, 1);
}

void BrandControlsScreen::toggleFavorite(const codes::Control& control)
{
    // Favourites are stored by id, so a control without one cannot be marked.
    if (!control.id)
        return;
    m_model.toggleFavorite(*control.id);
    rebuild();
}

void BrandControlsScreen::dropOn(std::int64_t draggedId, bool draggedFavorite, const codes::Control& target,
                                 bool targetFavorite)
{
    // Redraws only when the model reports that it really moved something; a target without an id
    // gives no position to insert before.
    if (target.id && m_model.moveControlBefore(draggedId, draggedFavorite, *target.id, targetFavorite))
        rebuild();
}

void BrandControlsScreen::openControl(const codes::Control& control, bool autoLaunch)
{
    // Fetched before the selection and held weakly, because selecting can notify listeners that
    // change the widgets; if the navigator is deleted meanwhile, the pointer reads null and
    // nothing is pushed.
    QPointer<ui::Navigator> nav = ui::Navigator::of(this);
    // If the provider refuses the control, the user stays on this screen, so a codes page is not
    // opened for a control that was not selected.
    if (!m_provider.selectControlWithBrand(control))
        return;
    if (nav)
        nav->pushNamed(QString::fromLatin1(autoLaunch ? kControlCodesLaunchRoute : kControlCodesRoute));
}

void BrandControlsScreen::openAddControl()
{
    auto* dialog
        = new AddControlDialog(m_provider, m_model.brand(), m_model.filter(), ui::isDarkView(this), this);
    // When showOver() returns false the dialog was not shown, so it is deleted here instead of
    // lingering as a hidden child of the screen.
    if (!dialog->showOver(this, QStringLiteral("addControl")))
        delete dialog;
}

void BrandControlsScreen::openRestoreOrder()
{
    auto* dialog = new CatalogueDialog(ui::isDarkView(this), this);
    dialog->setTitle(text("controls.ripristinaOrdine"));
    auto* body = new QLabel(text("controls.ripristinaOrdineConferma"), dialog);
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    dialog->content()->addWidget(body);
    connect(dialog->addButton(text("controls.annulla"), QStringLiteral("restoreCancel")),
            &QPushButton::clicked, dialog, &CatalogueDialog::close);
    auto* confirm = dialog->addButton(text("controls.ripristina"), QStringLiteral("restoreConfirm"), true,
                                      QStringLiteral("#E53935"));
    // Cancel only closes the dialog; the stored order is touched solely by this button. The dialog
    // is closed first, then the list is redrawn and the notice appears over the screen.
    connect(confirm, &QPushButton::clicked, this, [this, dialog] {
        dialog->close();
        restoreOrder();
    });
    if (!dialog->showOver(this, QStringLiteral("restoreOrder")))
        delete dialog;
}

void BrandControlsScreen::restoreOrder()
{
    // A brand without an id ends here without a redraw, and without a notice claiming that an
    // order was restored.
    if (!m_model.brand().id)
        return;
    m_model.restoreOrder();
    rebuild();
    ui::showTopToast(this, text("controls.ordineRipristinato"));
}

}  // namespace dorvilex::controllers
