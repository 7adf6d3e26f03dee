/*
 * Edits the names, directions and number of the lathe's axes on a draft loaded from the machine
 * state, which is written back on save. Apart from the save button and its notice, the content is
 * thrown away and built anew from the draft by rebuild, so the widgets hold no state of their own
 * that must survive. Because a rebuild deletes the very buttons and fields that ask for it, their
 * handlers change the draft and queue the rebuild for the event loop. Typing a name is the
 * exception: it updates the field and the diagram in place.
 */
#include "app/lathe/setup_screens/LatheAxesDialog.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/setup_screens/AxisDiagram.h"
#include "app/ui/widgets/AppTheme.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvilex::lathe::setup_screens {

namespace {

QString text(const char* key) { return core::tr(QString::fromUtf8(key)); }

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The bar beside a row: one colour per position, grey after the sixth.
QColor positionColour(std::size_t index)
{
    static const QColor kColours[]
        = {QColor(0xE5, 0x39, 0x35), QColor(0x43, 0xA0, 0x47), QColor(0x1E, 0x88, 0xE5),
           QColor(0x8E, 0x24, 0xAA), QColor(0xFB, 0x8C, 0x00), QColor(0xD8, 0x1B, 0x60)};
    // Six colours are listed, so index 5 is the last with its own and index 6 on turns grey.
    return index < std::size(kColours) ? kColours[index] : QColor(0x9E, 0x9E, 0x9E);
}

// Plus and minus are two separate checkable buttons, not an exclusive group. A click toggles just
// the one clicked; the rebuild that follows sets both again from the draft.
QPushButton* signButton(const QString& text, bool active, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setCheckable(true);
    b->setChecked(active);
    b->setFixedSize(34, 28);
    b->setObjectName(text == QLatin1String("+") ? QStringLiteral("plus") : QStringLiteral("minus"));
    return b;
}

}  // namespace

LatheAxesDialog::LatheAxesDialog(LatheState& state, core::Scheduler& clock, QWidget* parent)
    : QWidget(parent), m_state(state), m_clock(clock), m_draft(setup::AxesDraft::load(state))
{
    setObjectName(QStringLiteral("latheAxesDialog"));
    // A default that the owner can replace after construction, for example to avoid the blocking
    // dialog.
    refuseSixthAxis = [this] { showRefusal(); };
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("axesSave"));
    m_save->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    outer->addWidget(m_save);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("axesSavedNotice"));
    m_notice->setVisible(false);
    outer->addWidget(m_notice);
    m_body = new QVBoxLayout;
    outer->addLayout(m_body);
    outer->addStretch(1);
    // Needs m_body, m_save and m_notice, so it has to stay after their creation.
    rebuild();
}

LatheAxesDialog::~LatheAxesDialog() = default;

// Defined here because the header just forward declares the view, and QPointer needs the full type
// to hand out the pointer. The result is null while channel 2 is shown, which has no diagram.
AxisDiagramView* LatheAxesDialog::diagram() const { return m_diagram; }

// Asks for the notice's own hidden flag; isVisible would also be false whenever the page itself is
// not on screen.
bool LatheAxesDialog::savedNoticeShown() const { return !m_notice->isHidden(); }

void LatheAxesDialog::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Placed into the themed window after it was made: its colours follow.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::ParentChange)
        QMetaObject::invokeMethod(
            this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void LatheAxesDialog::showChannel(int channel)
{
    // Channel 2 exists just with a sub-spindle; with another tailstock, or for a number other than
    // 2, the request falls back to channel 1. This rebuilds at once, so a child widget's handler
    // must queue the call.
    const bool sub = m_state.workholding().tailstockType() == TailstockType::subSpindle;
    m_channel = sub && channel == 2 ? 2 : 1;
    rebuild();
}

void LatheAxesDialog::chooseAxisCount(int count)
{
    // The count belongs to channel 1, whose view alone has the count buttons; a call made while
    // channel 2 is shown is ignored.
    if (m_channel != 1)
        return;
    // The draft decides with the machine type whether the count is allowed. A refused count leaves
    // the content standing, and a refused six also gets an explanation.
    if (!m_draft.chooseAxisCount(count, m_state.machineType())) {
        if (count == 6 && refuseSixthAxis)
            refuseSixthAxis();
        return;
    }
    rebuild();
}

void LatheAxesDialog::save()
{
    m_draft.save(m_state);
    m_notice->setText(text("lathe.axesConfig_saved"));
    m_notice->setVisible(true);
    // The timer is held in a member so that it lives as long as the page and its callback can't
    // outlive m_notice. Another save puts a new timer of two seconds in its place.
    m_noticeTimer = core::ScopedTimer(
        m_clock, m_clock.singleShot(core::Milliseconds(2000), [this] { m_notice->setVisible(false); }));
}

void LatheAxesDialog::showRefusal()
{
    QDialog box(this);
    box.setObjectName(QStringLiteral("sixthAxisRefused"));
    box.setWindowTitle(text("lathe.ax_aUnavailable"));
    auto* l = new QVBoxLayout(&box);
    auto* icon = new QLabel(QStringLiteral("🚫"), &box);
    icon->setAlignment(Qt::AlignCenter);
    QFont big = icon->font();
    big.setPixelSize(32);
    icon->setFont(big);
    l->addWidget(icon);
    auto* title = new QLabel(text("lathe.ax_aUnavailable"), &box);
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    title->setAlignment(Qt::AlignCenter);
    l->addWidget(title);
    auto* message = new QLabel(text("lathe.ax_aUnavailableMsg"), &box);
    message->setWordWrap(true);
    l->addWidget(message);
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    l->addWidget(ok);
    // Blocks in its own event loop until the box is closed. The box is on the stack and its
    // widgets are its children, so they go with it on return.
    box.exec();
}

QWidget* LatheAxesDialog::card(const QString& title)
{
    auto* c = new QFrame(m_content);
    c->setObjectName(QStringLiteral("axesCard"));
    auto* l = new QVBoxLayout(c);
    auto* heading = new QLabel(title, c);
    heading->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 14px;"));
    l->addWidget(heading);
    // Relies on m_content already having its layout, which rebuild installs before the first card.
    m_content->layout()->addWidget(c);
    return c;
}

// Builds one row and returns it without a parent; the caller must add it to a layout, which then
// takes it over. The index is the place in the shown list and is also the key for the draft's
// edits, so it must not be replaced by the place on screen.
QWidget* LatheAxesDialog::axisRow(std::size_t index, const setup::AxisRow& row, bool channel2)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("axisRow%1").arg(index));
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 2, 0, 2);
    auto* bar = new QFrame(w);
    bar->setFixedSize(5, 32);
    bar->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 2px;").arg(positionColour(index).name()));
    l->addWidget(bar);
    bool positive = row.isPositive;
    if (channel2) {
        auto* name = new QLabel(qs(row.name), w);
        name->setStyleSheet(QStringLiteral("font-weight: 700;"));
        l->addWidget(name);
        l->addWidget(new QLabel(qs(row.function), w), 1);
        // On channel 2 the name is plain text and the sign comes from the draft's lookup, not from
        // row.isPositive.
        positive = m_draft.channel2Positive(row);
    } else {
        auto* name = new QLineEdit(qs(row.name), w);
        name->setObjectName(QStringLiteral("axisName"));
        name->setFixedWidth(52);
        connect(name, &QLineEdit::textEdited, this, [this, index, name](const QString& text) {
            m_draft.rename(index, text.toStdString());
            // The field is set to the name the draft holds, which may differ from what was typed.
            // setText would move the cursor to the end, so its place is kept. It doesn't emit
            // textEdited, so this handler is not entered again.
            const int cursor = name->cursorPosition();
            name->setText(qs(m_draft.rows()[index].name));
            name->setCursorPosition(cursor);
            // The diagram alone is refreshed while typing; a rebuild would delete the field and
            // take the focus with it.
            if (m_diagram)
                m_diagram->setInput({ui::isDarkView(this), m_draft.axisCount().value_or(0),
                                     m_draft.shownRows(), m_draft.barFeed()});
        });
        // A new name can move the row between the linear and rotary groups.
        connect(name, &QLineEdit::editingFinished, this, [this] {
            // The signal comes from the field that rebuild deletes, so the rebuild must wait until
            // the signal has returned.
            QMetaObject::invokeMethod(
                this, [this] { rebuild(); }, Qt::QueuedConnection);
        });
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(name);
        auto* description = new QLabel(text(setup::AxesDraft::descriptionKey(row)), w);
        description->setObjectName(QStringLiteral("axisDescription"));
        description->setWordWrap(true);
        description->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        description->setMinimumWidth(40);
        column->addWidget(description);
        l->addLayout(column, 1);
    }
    auto* plus = signButton(QStringLiteral("+"), positive, w);
    auto* minus = signButton(QStringLiteral("-"), !positive, w);
    // Copied out because row refers to a list local to rebuild, which is gone by the time a button
    // is clicked.
    const std::string function = row.function;
    // Channel 1 directions are stored by row index, channel 2 directions by the axis function. The
    // lambda captures by value, so the copies in the two connections below stay valid after this
    // method returns.
    auto set = [this, index, channel2, function](bool value) {
        if (channel2)
            m_draft.setChannel2Positive(function, value);
        else
            m_draft.setPositive(index, value);
        QMetaObject::invokeMethod(
            this, [this] { rebuild(); }, Qt::QueuedConnection);
    };
    connect(plus, &QPushButton::clicked, this, [set] { set(true); });
    connect(minus, &QPushButton::clicked, this, [set] { set(false); });
    l->addWidget(plus);
    l->addWidget(minus);
    return w;
}

void LatheAxesDialog::rebuild()
{
    // Deletes the cards, rows and diagram as children of m_content, and removes it from m_body. On
    // the first call the pointer is null, which delete accepts. m_diagram, a QPointer, turns null
    // by itself.
    delete m_content;
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("axesContent"));
    auto* l = new QVBoxLayout(m_content);
    l->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(m_content);
    // The save button outlives the rebuild, so its text is set again here to follow a language
    // change.
    m_save->setText(text("lathe.axesConfig_save"));

    const ui::AppPalette palette = ui::paletteOf(this);
    const bool dark = ui::isDarkView(this);
    const ui::ThemeColors& colours = ui::themeColors(dark);
    // The rules are set on m_content and match by object name, so they reach the cards built
    // below. name() gives red, green and blue without alpha, so a translucent secondary text
    // colour comes out opaque.
    m_content->setStyleSheet(
        QStringLiteral("#axesCard { background: %1; border: 1px solid %2; border-radius: 10px; }"
                       " #axesCard QLabel { color: %4; }"
                       " #axesCard QLabel#axisDescription { color: %5; font-size: 11px; }"
                       " QPushButton:checked { background: %3; color: white; }")
            .arg(colours.cardBackground.name(), colours.cardBorder.name(), colours.primary.name(),
                 colours.onSurface.name(), QColor::fromRgba(palette.textSecondary()).name()));
    m_notice->setStyleSheet(
        QStringLiteral("background: #388E3C; color: white; padding: 6px; border-radius: 6px;"));

    if (m_state.workholding().tailstockType() == TailstockType::subSpindle) {
        auto* chips = new QWidget(m_content);
        auto* cl = new QHBoxLayout(chips);
        cl->setContentsMargins(0, 0, 0, 0);
        for (int channel : {1, 2}) {
            auto* chip = new QPushButton(QStringLiteral("CAN%1").arg(channel), chips);
            chip->setObjectName(QStringLiteral("channel%1").arg(channel));
            chip->setCheckable(true);
            chip->setChecked(m_channel == channel);
            if (m_channel == channel)
                chip->setStyleSheet(
                    QStringLiteral("QPushButton:checked { background: %1; color: white; }")
                        .arg(channel == 1 ? QStringLiteral("#1E88E5") : QStringLiteral("#43A047")));
            // Deferred because showChannel rebuilds immediately and would delete this chip during
            // its own click.
            connect(chip, &QPushButton::clicked, this, [this, channel] {
                QMetaObject::invokeMethod(
                    this, [this, channel] { showChannel(channel); }, Qt::QueuedConnection);
            });
            cl->addWidget(chip);
        }
        cl->addStretch(1);
        l->addWidget(chips);
    }

    const std::vector<setup::AxisRow> shown = m_draft.shownRows();
    if (m_channel == 1) {
        QWidget* count = card(text("lathe.axesConfig_numberAxes"));
        auto* row = new QHBoxLayout;
        for (int n = setup::AxesDraft::kMinAxes; n <= setup::AxesDraft::kMaxAxes; ++n) {
            auto* chip
                = new QPushButton(QStringLiteral("%1\n%2").arg(n).arg(text("lathe.axesConfig_axes")), count);
            chip->setObjectName(QStringLiteral("count%1").arg(n));
            // Ignoring the text width lets the chips share the row evenly, whatever the length of
            // the translated word.
            chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            chip->setMinimumHeight(44);
            chip->setCheckable(true);
            // The count is optional. Without one the comparison is false for all chips, so none is
            // checked, and the diagram below is given 0.
            chip->setChecked(m_draft.axisCount() == n);
            connect(chip, &QPushButton::clicked, this, [this, n] {
                QMetaObject::invokeMethod(
                    this, [this, n] { chooseAxisCount(n); }, Qt::QueuedConnection);
            });
            row->addWidget(chip);
        }
        // card gives its frame a QVBoxLayout, which makes the cast valid; addLayout is not part of
        // the QLayout base.
        static_cast<QVBoxLayout*>(count->layout())->addLayout(row);

        QWidget* config = card(text("lathe.axesConfig_configuration"));
        m_diagram = new AxisDiagramView(config);
        m_diagram->setInput({dark, m_draft.axisCount().value_or(0), shown, m_draft.barFeed()});
        config->layout()->addWidget(m_diagram);
        // Two passes over the same list put linear axes before rotary ones. If row 1 of three is
        // rotary, the order on screen is 0, 2, 1, but k still carries the list index, so the bar
        // colours and edits stay with their axis.
        for (bool rotary : {false, true}) {
            bool any = false;
            for (std::size_t k = 0; k < shown.size(); ++k) {
                if (setup::AxesDraft::isRotary(shown[k]) != rotary)
                    continue;
                // The heading is made at the first match, so a group without axes shows none.
                if (!any) {
                    auto* heading = new QLabel(
                        text(rotary ? "lathe.axesConfig_rotary" : "lathe.axesConfig_linear"), config);
                    heading->setStyleSheet(QStringLiteral("font-weight: 600; margin-top: 6px;"));
                    config->layout()->addWidget(heading);
                    any = true;
                }
                config->layout()->addWidget(axisRow(k, shown[k], false));
            }
        }
    } else {
        m_diagram = nullptr;
        QWidget* directions = card(text("lathe.ax_ch2Directions"));
        auto* note = new QLabel(text("lathe.ax_ch2Inherit"), directions);
        note->setWordWrap(true);
        directions->layout()->addWidget(note);
        // Channel 2 lists the same shown rows in draft order without grouping; here the signs can
        // be changed but not the names.
        for (std::size_t k = 0; k < shown.size(); ++k)
            directions->layout()->addWidget(axisRow(k, shown[k], true));
    }
}

}  // namespace dorvilex::lathe::setup_screens
