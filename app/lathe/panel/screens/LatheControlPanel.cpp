/*
 * Builds the operator panel from a grid of keys, a monitor slot, an emergency stop and widgets
 * plugged in from outside. Each cell has a KeyBinding whose functions read the controller's state
 * afresh, so keys keep no state of the machine. A notification from controller, machine or runner
 * queues a rebuild, which applies the bindings, then starts or stops the blink and lays out the
 * children. A key press goes the other way, into the controller, and its effect comes back as a
 * notification.
 */
#include "app/lathe/panel/screens/LatheControlPanel.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/QueuedOnce.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe::panel_screens {
namespace {

namespace MonitorPage = panel::MonitorPage;
using Kind = cnc::PanelKey::Kind;

constexpr const char* kGrey = "#909090";
constexpr const char* kAmber = "#F39C12";
// The unscaled collar size of the emergency stop; layoutChildren() uses it both to find the scale
// and to size the button, so the two must agree.
constexpr double kEstopCollar = 62.0;

bool hasAxis(const LatheState& s, const char* letter)
{
    for (const AxisConfig& a : s.axisConfigs())
        if (a.name == letter)
            return true;
    return false;
}

// Swallows every pointer event over the monitor while the power is off.
class ScreenOff : public QWidget {
public:
    explicit ScreenOff(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("panelScreenOff"));
        // A QWidget subclass does not paint a style sheet background unless this attribute is set.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#panelScreenOff { background: #050505; }"));
    }
};

}  // namespace

// The order matters. Keys, lamps and the blink animation must exist before buildDefaultKeys(),
// because setKey() applies a binding at once and reads all three. The subscriptions come after
// that, so a notification cannot meet a half-built panel, and the last rebuild fills header, keys
// and layout without waiting for one.
LatheControlPanel::LatheControlPanel(panel::LatheControlPanelController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("latheControlPanel"));
    // Keys and numbers of a machine panel read left to right in every language.
    setLayoutDirection(Qt::LeftToRight);
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("panelHeader"));
    m_header->setTextFormat(Qt::PlainText);
    m_header->setStyleSheet(
        QStringLiteral(
            "#panelHeader { color: %1; font-size: 10px; font-weight: 700; letter-spacing: 0.8px; }")
            .arg(QLatin1String(kAmber)));
    m_monitorSlot = new QWidget(this);
    m_monitorSlot->setObjectName(QStringLiteral("panel-monitor-slot"));
    m_screenOff = new ScreenOff(m_monitorSlot);
    m_screenOff->hide();
    m_keyBlock = new QWidget(this);
    m_keyBlock->setObjectName(QStringLiteral("panelKeyBlock"));
    // A cell's index is row × kColumns + column; with seven columns, index 9 is row 1, column 2.
    // The key is handed to its lamp, and the layout places the lamp.
    for (int i = 0; i < kRows * kColumns; ++i) {
        m_keys[i] = new cnc::PanelKey(Kind::blank);
        m_keys[i]->setObjectName(QStringLiteral("panelKey_%1_%2").arg(i / kColumns).arg(i % kColumns));
        m_lamps[i] = new cnc::PanelKeyLamp(m_keys[i], m_keyBlock);
    }
    m_estop = new cnc::EmergencyStopButton(this);
    m_estop->setObjectName(QStringLiteral("panelEmergencyStop"));
    m_estop->onDown = [this] { m_controller.estopDown(); };
    m_estop->onCancel = [this] { m_controller.estopCancel(); };
    m_estop->onTap = [this] { m_controller.estopTap(); };

    // The value climbs from 0 to 1 in the first second and falls back in the next, without end:
    // 0.5 at 500 ms, 1 at 1000 ms.
    m_blink = new QVariantAnimation(this);
    m_blink->setStartValue(0.0);
    m_blink->setKeyValueAt(0.5, 1.0);
    m_blink->setEndValue(0.0);
    m_blink->setDuration(2000);
    m_blink->setLoopCount(-1);
    // A tick passes the pulse to the keys and applies again only those bindings whose fill is
    // mixed from the blink value; the others would not change.
    connect(m_blink, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double t = v.toDouble();
        for (cnc::PanelKey* k : m_keys)
            k->setPulse(t);
        for (int i = 0; i < kRows * kColumns; ++i)
            if (m_bindings[i].followsBlink && m_bindings[i].followsBlink())
                applyBinding(i);
    });

    buildDefaultKeys();
    // The QPointer turns null once the panel is gone, so a call-back that comes late does nothing.
    QPointer<LatheControlPanel> self = this;
    m_subs.emplace_back(m_controller, [self] {
        if (self)
            self->scheduleRebuild();
    });
    m_subs.emplace_back(m_controller.machine(), [self] {
        if (self)
            self->scheduleRebuild();
    });
    m_subs.emplace_back(m_controller.runner(), [self] {
        if (self)
            self->scheduleRebuild();
    });
    rebuild();
}

// The subscriptions end first, so that a notification sent during teardown() does not reach a
// panel being destroyed.
LatheControlPanel::~LatheControlPanel()
{
    m_subs.clear();
    m_controller.teardown();
}

// The text is looked up at the moment of the call. Labels stored in a binding therefore keep their
// language until changeEvent() replaces them.
QString LatheControlPanel::tr2(const char* key) const { return core::tr(QString::fromLatin1(key)); }

// The stored functions refer to the controller and the machine by reference and run at later
// rebuilds, so both must outlive the panel. The local helpers capture this function's own
// variables and may be used only inside it.
void LatheControlPanel::buildDefaultKeys()
{
    panel::LatheControlPanelController& c = m_controller;
    const LatheState& s = c.machine();
    auto ready = [&c] { return c.machineReady(); };

    // A key that acts, lights and may be enabled through the controller.
    auto lamp = [&](int row, int column, Kind kind, const QString& label, std::function<void()> action,
                    std::function<bool()> lit, std::function<bool()> enabled = {},
                    std::optional<QColor> fill = std::nullopt) {
        KeyBinding k;
        k.kind = kind;
        k.label = label;
        k.action = std::move(action);
        k.lit = std::move(lit);
        k.enabled = std::move(enabled);
        k.fill = std::move(fill);
        setKey(row, column, k);
    };

    // Monitor pages and channels.
    auto page = [&](int column, const char* label, int number) {
        lamp(
            pageRow, column, Kind::plain, QLatin1String(label), [&c, number] { c.pageKey(number); },
            [&c, number] { return c.pageKeyLit(number); }, [&c, number] { return c.pageKeyEnabled(number); });
    };
    page(0, "GRAPH", MonitorPage::overview);
    page(1, "PROG", MonitorPage::program);
    page(2, "EDIT", MonitorPage::edit);
    // MDI is lit by its own mode flag and not by a page number, so it does not go through the page
    // helper.
    lamp(
        pageRow, 3, Kind::lamp, QStringLiteral("MDI"), [&c] { c.mdiKey(); },
        [&c] { return c.state().mdiMode; });
    page(4, "POSIT", MonitorPage::position);
    // Channel 1 lands in column 5 and channel 2 in column 6; changeEvent() counts on these places.
    for (int channel : {1, 2})
        lamp(
            pageRow, 4 + channel, Kind::plain,
            tr2(channel == 1 ? "lathe.toolTable_channel1" : "lathe.toolTable_channel2"),
            [&c, channel] { c.channelKey(channel); }, [&c, channel] { return c.channelKeyLit(channel); },
            [&c, channel] { return c.channelKeyEnabled(channel); });

    // Axis keys: the configured axes, in JOG mode.
    const char* const axes[] = {"X", "Y", "Z", "C", "B", "A", "W"};
    for (int i = 0; i < kColumns; ++i) {
        // The letter is held as a string copied into the functions, so comparisons go by content.
        const std::string letter = axes[i];
        KeyBinding k;
        k.kind = Kind::plain;
        k.label = QString::fromStdString(letter);
        k.action = [&c, letter] { c.selectJogAxis(letter); };
        // JOG mode is required first. W then needs a tailstock type other than none and channel 2
        // active, whatever axes are configured. A needs the one machine type and must also be
        // configured, since it goes on to the last test. X and Z pass that test without being
        // configured.
        k.enabled = [&c, &s, letter] {
            if (!c.state().jogMode)
                return false;
            if (letter == "W")
                return s.workholding().tailstockType() != TailstockType::none && c.state().activeChannel == 2;
            if (letter == "A" && s.machineType() != MachineType::fantinaMobile)
                return false;
            return letter == "X" || letter == "Z" || hasAxis(s, letter.c_str());
        };
        // The selected axis stays lit outside JOG mode, where the key is disabled; applyBinding()
        // has a paler text for that case.
        k.lit = [&c, letter] { return c.state().selectedAxis == letter; };
        setKey(axisRow, i, k);
    }

    // The cycle row.
    lamp(
        cycleRow, 0, Kind::lamp, "TRC\nG0", [&c] { c.traceRapidKey(); },
        [&c] { return c.state().traceRapid; });
    lamp(
        cycleRow, 1, Kind::lamp, "TRC\nG1", [&c] { c.traceFeedKey(); }, [&c] { return c.state().traceFeed; });
    lamp(
        cycleRow, 2, Kind::plain, "CUT", [&c] { c.cutKey(); }, [&c] { return c.cutLit(); });
    const QColor blue(QStringLiteral("#1E3A8A"));
    lamp(
        cycleRow, 3, Kind::colouredLamp, "OPT STOP", [&c] { c.optionalStopKey(); },
        [&c] { return c.state().optionalStop; }, {}, blue);
    lamp(
        cycleRow, 4, Kind::colouredLamp, "SINGL BLK", [&c] { c.singleBlockKey(); },
        [&c] { return c.state().singleBlock; }, {}, blue);
    // The stop key has no lit state: during a feed hold its fill swings with the blink instead.
    KeyBinding stop;
    stop.kind = Kind::plain;
    stop.label = QStringLiteral("CYC STOP");
    stop.action = [&c] { c.cycleStop(); };
    stop.followsBlink = [&c] { return c.state().feedHold; };
    setKey(cycleRow, 5, stop);
    KeyBinding start;
    start.kind = Kind::colouredLamp;
    start.label = QStringLiteral("CYC START");
    start.action = [&c] { c.cycleStart(); };
    start.enabled = ready;
    start.lit = [&c] { return c.cycleStartLit(); };
    start.fill = QColor(QStringLiteral("#4CAF50"));
    // The highlight follows the demo's stage and is independent of whether the key is lit or
    // enabled.
    start.highlight = [&c] { return c.inputs().demoStage == panel::DemoCoach::start; };
    setKey(cycleRow, 6, start);

    // The mode row.
    lamp(
        modeRow, 0, Kind::lamp, "", [&c] { c.syncKey(); }, [&c] { return c.state().syncMode; }, ready);
    // The translated label is written straight into the binding, so it must be applied again to
    // reach the key.
    m_bindings[modeRow * kColumns].label = tr2("lathe.mc_sync");
    applyBinding(modeRow * kColumns);
    // Without an action applyBinding() leaves the key disabled, until setKey() gives this cell
    // another binding. The other arrow keys and the touch keys below work the same way.
    KeyBinding up;
    up.kind = Kind::lamp;
    up.arrow = cnc::JogArrow::up;
    setKey(modeRow, 1, up);
    const double increments[] = {0.001, 0.01, 1.0};
    const char* const incrementLabels[] = {"X1", "X10", "X100"};
    for (int i = 0; i < 3; ++i) {
        // Lit compares doubles exactly, which holds because the key stores the very value it later
        // compares with.
        const double step = increments[i];
        lamp(
            modeRow, 2 + i, Kind::lamp, incrementLabels[i],
            [&c, step] { c.update([step](panel::PanelState& p) { p.jogIncrement = step; }); },
            [&c, step] { return c.state().jogMode && c.state().jogIncrement == step; }, ready);
    }
    lamp(
        modeRow, 5, Kind::lamp, "JOG", [&c] { c.jogKey(); }, [&c] { return c.state().jogMode; }, ready);
    KeyBinding mem;
    mem.kind = Kind::lamp;
    mem.label = QStringLiteral("MEM");
    mem.action = [&c] { c.memKey(); };
    mem.lit = [&c] { return c.state().memMode; };
    mem.enabled = ready;
    mem.highlight = [&c] { return c.inputs().demoStage == panel::DemoCoach::mem; };
    setKey(modeRow, 6, mem);

    // The touch row: cursor and touch keys belong to the jog and touch-off pages.
    for (auto [column, arrow] :
         {std::pair{0, cnc::JogArrow::left}, {1, cnc::JogArrow::down}, {2, cnc::JogArrow::right}}) {
        KeyBinding k;
        k.kind = Kind::lamp;
        k.arrow = arrow;
        setKey(touchRow, column, k);
    }
    const char* const touches[] = {"Touch\nZ0", "Touch\nX0", "Touch\nY0"};
    // The three touch keys take columns 3 to 5, between the arrows and RESET.
    for (int i = 0; i < 3; ++i) {
        KeyBinding k;
        k.kind = Kind::touch;
        k.label = QLatin1String(touches[i]);
        setKey(touchRow, 3 + i, k);
    }
    // No enabled function is given, so RESET can be pressed whether or not the machine is ready.
    KeyBinding reset;
    reset.kind = Kind::plain;
    reset.label = QStringLiteral("RESET");
    reset.action = [&c] { c.reset(); };
    QColor red(QStringLiteral("#993333"));
    red.setAlphaF(0.7f);
    reset.fill = red;
    reset.text = QColor(Qt::white);
    setKey(touchRow, 6, reset);

    // The toolbar: its file keys come with the file dialogs.
    KeyBinding zero;
    zero.kind = Kind::toolbar;
    zero.label = QStringLiteral("ZERO\nRET");
    zero.action = [&c] { c.zeroReturn(); };
    setKey(toolbarRow, 6, zero);
}

// Replaces the whole binding of a cell, also one that is already in use. Kind, arrow, text scale
// and sound are passed on only here; what depends on state is left to applyBinding(). Row and
// column index the arrays directly and must lie inside the grid.
void LatheControlPanel::setKey(int row, int column, KeyBinding binding)
{
    const int i = row * kColumns + column;
    m_bindings[i] = std::move(binding);
    cnc::PanelKey* k = m_keys[i];
    k->setKind(m_bindings[i].kind);
    k->setArrow(m_bindings[i].arrow);
    // An arrow sets the scale to 1.5 and overrides the binding's own.
    k->setTextScale(m_bindings[i].arrow ? 1.5 : m_bindings[i].textScale);
    k->setSound(m_bindings[i].sound);
    applyBinding(i);
}

// Evaluates the binding's functions and passes the result to the key and its lamp. It runs on each
// rebuild, and on blink ticks for a key that follows the blink, so those functions should be cheap
// and change nothing.
void LatheControlPanel::applyBinding(int i)
{
    const KeyBinding& s = m_bindings[i];
    cnc::PanelKey* k = m_keys[i];
    const cnc::KeyColours colours = cnc::KeyColours::of(ui::paletteOf(this));
    k->setColours(colours);
    k->setLabel(s.label);
    // A key without an action is disabled whatever its enabled function says; a key with an action
    // and no such function is enabled.
    const bool enabled = s.action && (!s.enabled || s.enabled());
    k->setAction(enabled ? s.action : std::function<void()>());
    const bool lit = s.lit && s.lit();
    k->setLit(lit);
    // The blink is tested first, so it wins over the lit and disabled looks.
    if (s.followsBlink && s.followsBlink()) {
        const double t
            = m_blink->state() == QAbstractAnimation::Running ? m_blink->currentValue().toDouble() : 0.0;
        // The fill runs from grey at 0 to amber at 1: red goes from 144 to 243, so about 194
        // halfway. While the animation stands still the key is plain grey.
        const QColor a{QLatin1String(kGrey)}, b{QLatin1String(kAmber)};
        k->setFill(QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                                    static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                                    static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t)),
                   QColor(Qt::white));
    } else if (s.kind == Kind::plain && lit) {
        // An alpha of 138 out of 255 is about 0.54, the same fading as the text of an unlit
        // disabled key below.
        k->setFill(colours.lit, enabled ? QColor(Qt::white) : QColor(255, 255, 255, 138));
    } else if (s.kind == Kind::plain && !enabled) {
        QColor bg = s.fill.value_or(colours.key);
        // The alpha is multiplied, not replaced, so a translucent fill stays the fainter one: 1.0
        // becomes 0.6, and 0.7 becomes 0.42.
        bg.setAlphaF(bg.alphaF() * 0.6f);
        QColor fg = s.text.value_or(colours.keyText);
        fg.setAlphaF(0.54f);
        k->setFill(bg, fg);
    } else {
        // The colours may be absent here, which leaves the choice to the key.
        k->setFill(s.fill, s.text);
    }
    m_lamps[i]->setActive(s.highlight && s.highlight());
}

// Puts a widget into a slot and returns the one it displaced, hidden but not deleted, so that the
// caller can decide what becomes of it. The result is null when the slot was empty or already held
// this widget. Passing null empties the slot.
QWidget* LatheControlPanel::setSlotWidget(PanelSlot slot, QWidget* widget)
{
    QPointer<QWidget>& held = m_slots[static_cast<int>(slot)];
    QWidget* previous = held;
    if (previous && previous != widget)
        previous->hide();
    held = widget;
    if (widget) {
        // Changing the parent hides a widget in Qt, so show() has to follow.
        widget->setParent(slot == PanelSlot::monitor ? m_monitorSlot : this);
        widget->show();
        // A widget just added lies on top of its siblings; the dark screen must be raised over it
        // again.
        m_screenOff->raise();
    }
    layoutChildren();
    return previous == widget ? nullptr : previous;
}

QWidget* LatheControlPanel::slotWidget(PanelSlot slot) const { return m_slots[static_cast<int>(slot)]; }

bool LatheControlPanel::blinking() const { return m_blink->state() == QAbstractAnimation::Running; }

void LatheControlPanel::scheduleRebuild()
{
    ui::queueOnce(this, m_rebuildQueued, [this] { rebuild(); });
}

// Keys are applied before updateBlink(), which counts the lamps now lit. The layout comes last,
// because the state may have switched the program view on or off.
void LatheControlPanel::rebuild()
{
    const LatheState& s = m_controller.machine();
    QString header;
    if (s.brandName())
        header = QString::fromStdString(*s.brandName());
    if (s.controlName())
        header += (header.isEmpty() ? QString() : QStringLiteral("  "))
                  + QString::fromStdString(*s.controlName());
    // Brand and control name are joined by two spaces; one alone stands without them, and a fixed
    // text fills in when both are missing.
    m_header->setText(header.isEmpty() ? QStringLiteral("VEXMOR") : header.toUpper());
    for (int i = 0; i < kRows * kColumns; ++i)
        applyBinding(i);
    m_estop->setFace(m_controller.state().estopPressed, m_controller.state().estopLatched);
    // The state flag counts only when the slot is filled. Without that test layoutChildren(),
    // which asks the same, would hide the panel with nothing to show in its place.
    const bool programView = m_controller.state().programView && slotWidget(PanelSlot::programView);
    m_screenOff->setVisible(!s.guards().mainPower());
    m_screenOff->raise();
    if (QWidget* view = slotWidget(PanelSlot::programView))
        view->setVisible(programView);
    m_controller.afterFrame();
    updateBlink();
    layoutChildren();
}

// The animation runs only while a lamp is lit, so an idle panel has no timer ticking. On stopping,
// time and pulse go back to 0, so that the next start begins dark and no key stays half bright.
void LatheControlPanel::updateBlink()
{
    m_litLamps = 0;
    for (int i = 0; i < kRows * kColumns; ++i) {
        if (m_keys[i]->lampLit())
            ++m_litLamps;
    }
    if (m_litLamps < 1 && blinking()) {
        m_blink->stop();
        m_blink->setCurrentTime(0);
        for (cnc::PanelKey* k : m_keys)
            k->setPulse(0.0);
    } else if (m_litLamps >= 1 && !blinking()) {
        m_blink->start();
    }
}

void LatheControlPanel::layoutChildren()
{
    const int W = width();
    const int H = height();
    const bool programView = m_controller.state().programView && slotWidget(PanelSlot::programView);
    if (QWidget* view = slotWidget(PanelSlot::programView)) {
        // The view gets its size even while hidden, so it fits as soon as it is shown.
        view->setGeometry(rect());
        view->raise();
    }
    for (QWidget* w :
         {static_cast<QWidget*>(m_header), m_monitorSlot, m_keyBlock, static_cast<QWidget*>(m_estop)})
        w->setVisible(!programView);
    // The hidden children keep their old geometry; the rebuild that follows closing the view
    // places them again.
    if (programView)
        return;

    const int headerH = 18;
    m_header->setGeometry(8, 2, W - 16, headerH - 2);
    // A quarter of the height and 30 px more: 900 gives 255.
    const int monitorH = static_cast<int>(0.25 * H + 30);
    m_monitorSlot->setGeometry(0, headerH, W, monitorH);
    if (QWidget* monitor = slotWidget(PanelSlot::monitor))
        monitor->setGeometry(m_monitorSlot->rect());
    m_screenOff->setGeometry(m_monitorSlot->rect());

    const int inset = 6;
    const int w = W - 2 * inset;
    // Seven keys with six gaps of 3 px fill the width, hence the 18. At a panel width of 400, w is
    // 388 and k about 52.9. Six rows with five gaps of 6 px give the 30 in the block's height,
    // here 347.
    const double k = std::max(10.0, (w - 18) / 7.0);
    const int blockH = static_cast<int>(6 * k + 30);
    const int top = headerH + monitorH + inset;
    m_keyBlock->setGeometry(inset, top, w, blockH);
    // Positions are cut to whole pixels from the unrounded k, so the error does not add up along a
    // row: column 6 starts at 335 and ends at 387, inside 388.
    for (int r = 0; r < kRows; ++r)
        for (int col = 0; col < kColumns; ++col)
            m_lamps[r * kColumns + col]->setGeometry(static_cast<int>(col * (k + 3)),
                                                     static_cast<int>(r * (k + 6)), static_cast<int>(k),
                                                     static_cast<int>(k));
    if (QWidget* keyboard = slotWidget(PanelSlot::keyboard)) {
        // The keyboard takes the place of the key block exactly and covers it.
        keyboard->setGeometry(m_keyBlock->geometry());
        keyboard->raise();
    }

    const int lowerTop = top + blockH + 8;
    const int lowerH = std::max(0, H - lowerTop - 10);
    // The overrides and the emergency stop below them shrink together when
    // the lower area is short (a 720 px window), never below half size.
    QWidget* overrides = slotWidget(PanelSlot::overrides);
    const QSize hint = overrides ? overrides->sizeHint() : QSize(0, 0);
    const double gap = overrides ? 8.0 : 0.0;
    // The button's square is its collar and 4 px, rounded up: keep 5 px aside.
    const double scale = std::clamp((lowerH - gap - 5.0) / (hint.height() + kEstopCollar), 0.5, 1.0);
    // The button is resized only when the scale has changed, not on each pass of the layout.
    if (scale != m_lowerScale) {
        m_lowerScale = scale;
        m_estop->setSizes(kEstopCollar * scale, 52 * scale, 46 * scale, 44 * scale, 43 * scale);
    }
    const int estopSize = m_estop->sizeHint().width();
    const int ow = static_cast<int>(std::lround(hint.width() * scale));
    const int oh = static_cast<int>(std::lround(hint.height() * scale));
    // Overrides and button sit at the bottom of the lower area. If they are too tall even at half
    // size, the group starts at the top of the area and runs over its lower end.
    const int groupTop = lowerTop + std::max(0, lowerH - (oh + static_cast<int>(gap) + estopSize));
    int leftW = std::max(estopSize, ow);
    if (overrides)
        overrides->setGeometry(inset, groupTop, ow, oh);
    m_estop->setGeometry(inset, groupTop + oh + static_cast<int>(gap), estopSize, estopSize);
    // The jog area takes the width left beside the wider of the two, and none if nothing is left.
    if (QWidget* jog = slotWidget(PanelSlot::jogArea)) {
        const int x = inset + leftW + 8;
        jog->setGeometry(x, lowerTop, std::max(0, W - inset - x), lowerH);
    }
}

void LatheControlPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout follows at once and is not queued, so the children do not lag behind while a
    // window is dragged.
    layoutChildren();
}

void LatheControlPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scheduleRebuild();
}

void LatheControlPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // Only these three labels were stored translated; the rest of the default keys carry fixed
        // texts.
        m_bindings[pageRow * kColumns + 5].label = tr2("lathe.toolTable_channel1");
        m_bindings[pageRow * kColumns + 6].label = tr2("lathe.toolTable_channel2");
        m_bindings[modeRow * kColumns].label = tr2("lathe.mc_sync");
        rebuild();
    }
}

void LatheControlPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r = rect();
    // The glow sits a little right of and above the centre: on a 400 by 900 panel at (240, 405),
    // with a radius of 630.
    QRadialGradient g(QPointF(r.center().x() + 0.2 * r.width() / 2, r.center().y() - 0.1 * r.height() / 2),
                      1.4 * std::max(r.width(), r.height()) / 2);
    g.setColorAt(0, QColor(QStringLiteral("#1A2235")));
    g.setColorAt(0.55, QColor(QStringLiteral("#0D1520")));
    g.setColorAt(1, QColor(QStringLiteral("#060C14")));
    p.fillRect(r, g);
    p.setPen(QColor(128, 128, 128, 90));
    // At y 0.5 the line runs through the middle of the first pixel row.
    p.drawLine(QPointF(0, 0.5), QPointF(r.width(), 0.5));
}

}  // namespace dorvilex::lathe::panel_screens
