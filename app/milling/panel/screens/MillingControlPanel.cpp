/*
 * Shows the mill's control panel: a grid of keys, three override dials, an emergency stop, a
 * handwheel and two jog keys. What each grid key shows and does is described once in a table of
 * KeyFace entries. Presses go to the MillingPanelController, and a notification from it, the
 * machine state or the runner calls rebuild(), which reads everything back into the widgets. The
 * modes shown therefore live in the controller and the machine, not in the widgets. Positions are
 * computed by hand on each resize.
 */
#include "app/milling/panel/screens/MillingControlPanel.h"

#include "app/cnc/panel/Overrides.h"
#include "app/cnc/panel_screens/JogHandwheel.h"
#include "app/cnc/panel_screens/OverrideDial.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/panel/controller/MillingPanelPages.h"
#include "app/milling/runner/MillingProgramRunner.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/DarknessChange.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace dorvilex::milling::panel_screens {
namespace {

using Kind = cnc::PanelKey::Kind;
using panel::MillingJogKey;

// Shared key colours: kPlain with kPlainText is a key at rest, kLamp a mode or step that is on,
// and kAmber a lit page key or a held jog key. kRunning and kHold belong to the cycle start and
// stop keys.
const QColor kPlain(QStringLiteral("#112040"));
const QColor kPlainText(QStringLiteral("#CCDDEE"));
const QColor kLamp(QStringLiteral("#1E3A8A"));
const QColor kAmber(QStringLiteral("#F39C12"));
const QColor kRunning(QStringLiteral("#22AA44"));
const QColor kHold(QStringLiteral("#DD8822"));
const QColor kG28(QStringLiteral("#1A3020"));
const QColor kG28Text(QStringLiteral("#44BB66"));

// An alpha of 0.7 makes the red translucent, so it blends with what lies beneath it.
QColor resetFill()
{
    QColor c(QStringLiteral("#993333"));
    c.setAlphaF(0.7);
    return c;
}

// Takes the axis selector, not the letter written on the key: the first rotary key passes 'A' even
// when the machine's config gives it another letter. 'B' has no case of its own and takes the
// default colour.
QColor axisColour(char axis)
{
    switch (axis) {
    case 'X':
        return QColor(QStringLiteral("#FF4444"));
    case 'Y':
        return QColor(QStringLiteral("#44CC44"));
    case 'Z':
        return QColor(QStringLiteral("#4488FF"));
    case 'A':
        return QColor(QStringLiteral("#FF8844"));
    default:
        return QColor(QStringLiteral("#FF9800"));
    }
}

// The index is the dial number used throughout this panel: 0 spindle, 1 feed, 2 rapid. It is not
// checked, so callers must stay within 0 to 2. The table is static, which keeps the returned
// reference valid after the call.
const cnc::OverrideScale& millScale(int index)
{
    static const cnc::OverrideScale scales[] = {
        {"SPINDLE", 0.0, 200.0, {"0", "50", "100", "150", "200"}},
        {"FEED", 0.0, 200.0, {"0", "50", "100", "150", "200"}},
        {"RAPID", 0.0, 100.0, {"0", "25", "50", "75", "100"}},
    };
    return scales[index];
}

// Looks the text up at the moment of the call, so a label that calls it again after a language
// change gets the new wording.
QString trKey(const char* key) { return core::tr(QString::fromLatin1(key)); }

}  // namespace

// What one key of the grid shows and does; no action: a blank "---" key.
struct MillingControlPanel::KeyFace {
    // A function rather than a string, because it is called again on each rebuild and may follow
    // the language or the machine's axis letters.
    std::function<QString()> label;
    std::function<void()> action;
    // Fill and text while the key is drawn in its own colours.
    std::function<std::optional<std::pair<QColor, QColor>>()> colours;
    // When set, the key shows this arrow and the label is not asked for.
    std::optional<cnc::JogArrow> arrow;
    // Left empty for a key that has no pulse; applyKey() tests for that before calling it.
    std::function<bool()> pulse;
};

MillingControlPanel::MillingControlPanel(MillingState& state, MillingProgramRunner& runner,
                                         core::Scheduler& clock, QWidget* parent)
    : MillingControlPanel(std::make_unique<panel::MillingPanelController>(state, runner, clock), nullptr,
                          parent)
{
}

// Borrows the controller, which must outlive the panel: the destructor still calls its teardown()
// and cancels a timer on its clock.
MillingControlPanel::MillingControlPanel(panel::MillingPanelController& controller, QWidget* parent)
    : MillingControlPanel(nullptr, &controller, parent)
{
}

// The two public constructors meet here, each passing one controller and a null for the other.
// m_controller is read from m_owned and m_clock from m_controller, so the three members must stay
// declared in that order.
MillingControlPanel::MillingControlPanel(std::unique_ptr<panel::MillingPanelController> owned,
                                         panel::MillingPanelController* controller, QWidget* parent)
    : QWidget(parent),
      m_owned(std::move(owned)),
      m_controller(controller ? controller : m_owned.get()),
      m_clock(m_controller->clock())
{
    MillingState& state = m_controller->machine();
    MillingProgramRunner& runner = m_controller->runner();
    core::Scheduler& clock = m_clock;
    setObjectName(QStringLiteral("millingControlPanel"));
    // Keys and numbers of a machine panel read left to right in every language.
    setLayoutDirection(Qt::LeftToRight);
    // A borrowed controller can outlive this panel and keep the toast sink; the pointer is null by
    // then and the toast is dropped.
    const QPointer<MillingControlPanel> self(this);
    m_controller->setToastSink([self](const std::string& text, bool success) {
        if (!self)
            return;
        ui::showTopToast(self, QString::fromStdString(text),
                         success ? panel::MillingPanelController::kSuccessColor
                                 : panel::MillingPanelController::kRefusalColor,
                         std::nullopt, core::Milliseconds(panel::MillingPanelController::kToastMs));
    });

    // The index runs row by row and is shared by m_keys, m_pulses and m_faces. With seven columns,
    // index 17 is row 2, column 3, the OPT STOP key.
    for (int i = 0; i < kRows * kColumns; ++i) {
        m_keys[i] = new cnc::PanelKey(Kind::plain, {}, this);
        m_keys[i]->setObjectName(QStringLiteral("millKey_%1_%2").arg(i / kColumns).arg(i % kColumns));
        m_keys[i]->setColours(cnc::KeyColours{kPlain, kPlainText, kLamp});
        m_pulses[i] = new cnc::PanelKeyLamp(m_keys[i], this);
    }

    for (int i = 0; i < 3; ++i) {
        m_dials[i] = new cnc::OverrideDial(millScale(i), this);
        // Writes straight to the machine's spindle state, and rebuild() reads the same three
        // values back in the same order. The dial number is captured by value because the loop
        // variable is gone when the dial turns.
        m_dials[i]->onChanged = [this, i](double v) {
            MillingSpindleState& sp = m_controller->machine().spindle();
            if (i == 0)
                sp.setSpindleOverride(v);
            else if (i == 1)
                sp.setFeedOverride(v);
            else
                sp.setRapidOverride(v);
        };
    }

    m_estop = new cnc::EmergencyStopButton(this);
    m_estop->setObjectName(QStringLiteral("millEmergencyStop"));
    m_estop->onDown = [this] { m_controller->estop().down(); };
    m_estop->onCancel = [this] { m_controller->estop().cancel(); };
    m_estop->onTap = [this] { m_controller->estop().tap(); };

    m_wheel = new cnc::JogHandwheel(clock, this);
    m_wheel->setObjectName(QStringLiteral("millHandwheel"));
    m_wheel->onJog
        = [this](const std::string& axis, double d) { m_controller->axisKeys().onHandwheel(axis, d); };

    m_jogCaption = new QLabel(QStringLiteral("Jog"), this);
    m_jogCaption->setObjectName(QStringLiteral("millJogCaption"));
    m_jogCaption->setAlignment(Qt::AlignCenter);
    for (MillingJogKey which : {MillingJogKey::minus, MillingJogKey::plus}) {
        auto* k = new cnc::PanelKey(
            Kind::plain, which == MillingJogKey::plus ? QStringLiteral("+") : QStringLiteral("-"), this);
        k->setObjectName(which == MillingJogKey::plus ? QStringLiteral("millJogPlus")
                                                      : QStringLiteral("millJogMinus"));
        k->setColours(cnc::KeyColours{kPlain, kPlainText, kLamp});
        // An empty action on purpose: these keys work on press and release through the signals
        // below, not on a completed click.
        k->setAction([] {});
        // Acts at once with pressJog(which, true). If the key is still down after kLongPressMs,
        // pressJog(which, false) follows. Both keys share one timer, so an earlier one is
        // cancelled before the new one starts.
        connect(k, &QAbstractButton::pressed, this, [this, which] {
            m_controller->axisKeys().pressJog(which, true);
            m_clock.cancel(m_longPress);
            m_longPress = m_clock.singleShot(core::Milliseconds(kLongPressMs), [this, which] {
                // The timer has fired, so its id is cleared and a later cancel does not use a
                // spent one.
                m_longPress = 0;
                m_controller->axisKeys().pressJog(which, false);
            });
        });
        connect(k, &QAbstractButton::released, this, [this] {
            // The timer goes before stopJog(), otherwise a long press could start a movement after
            // the key was let go.
            m_clock.cancel(m_longPress);
            m_longPress = 0;
            m_controller->axisKeys().stopJog();
        });
        (which == MillingJogKey::plus ? m_plus : m_minus) = k;
    }

    // Fills m_faces, which rebuild() reads for every key, so it has to run before the first
    // rebuild at the end.
    buildKeys();
    applyTheme();
    new ui::ThemeFollower(this, [this] { applyTheme(); });
    m_subs.emplace_back(*m_controller, [this] { rebuild(); });
    m_subs.emplace_back(state, [this] { rebuild(); });
    m_subs.emplace_back(runner, [this] { rebuild(); });
    // Nothing has notified yet, so the first state is drawn by hand.
    rebuild();
}

// The long-press timer captures this panel and must not fire after it is gone. The subscriptions
// are cleared before teardown(), so changes made there do not call rebuild() on a panel being
// destroyed. An owned controller is still alive here, since members are destroyed after this body.
MillingControlPanel::~MillingControlPanel()
{
    m_clock.cancel(m_longPress);
    m_subs.clear();
    m_controller->teardown();
}

void MillingControlPanel::setInputs(panel::MillingPanelInputs inputs)
{
    m_controller->setInputs(std::move(inputs));
}

// Judges the shorter side of the screen, not the size of the panel: a 1280 by 590 screen is
// compact, and so is the same screen turned upright. Without a screen the full sizes are used.
bool MillingControlPanel::compact() const
{
    const QScreen* s = screen();
    if (!s)
        return false;
    const QSize size = s->size();
    return std::min(size.width(), size.height()) < 600;
}

// Row and column count from 0 and are not checked. Row 2, column 6 is index 20, the CYC START key.
bool MillingControlPanel::pulsing(int row, int column) const
{
    return m_pulses[row * kColumns + column]->active();
}

// Builds the table of key faces. The helper lambdas capture by reference because they run only
// inside this method, but the functions they return are kept in m_faces and so hold the controller
// pointer and their arguments by value. State is read when those functions run, not here.
void MillingControlPanel::buildKeys()
{
    panel::MillingPanelController* const c = m_controller;
    using Colours = std::optional<std::pair<QColor, QColor>>;
    using Keys = panel::MillingPanelController;
    using Modes = panel::MillingPanelState;
    // Keeps the bare pointer, so the text must live as long as the panel, as a string literal
    // does.
    const auto text = [](const char* s) { return [s] { return QString::fromUtf8(s); }; };
    const auto translated = [](const char* key) { return [key] { return trKey(key); }; };
    const auto blank = [] { return KeyFace{[] { return QStringLiteral("---"); }, {}, {}, {}, {}}; };
    // Gives the lamp colours while the condition holds. Otherwise it gives nullopt, which makes
    // applyKey() return the key to its resting colours.
    const auto lampOf = [](std::function<bool()> on) {
        return [on = std::move(on)]() -> Colours {
            if (on())
                return std::make_pair(kLamp, QColor(Qt::white));
            return std::nullopt;
        };
    };
    // A mode key: lit while its mode is on; `pulse` marks it for the demo.
    const auto modeKey
        = [&](const char* label, void (Keys::*press)(), bool Modes::*on, std::function<bool()> pulse = {}) {
              // The handler and the flag come as member pointers, so one table row ties a key's
              // press to the mode that lights it. The flag is read from the controller's state on
              // each rebuild.
              return KeyFace{text(label),
                             [c, press] { (c->*press)(); },
                             lampOf([c, on] { return c->state().*on; }),
                             {},
                             std::move(pulse)};
          };
    // Lit by pageKeyLit() rather than by a mode flag. The page number only decides the lamp; what
    // a press does is the separate action.
    const auto pageKey = [&](const char* label, int page, std::function<void()> action) {
        return KeyFace{text(label),
                       std::move(action),
                       [c, page]() -> Colours {
                           if (c->pageKeyLit(page))
                               return std::make_pair(kAmber, QColor(Qt::white));
                           return std::nullopt;
                       },
                       {},
                       {}};
    };
    // Has colours in both cases: the selected axis fills the key with its colour, the others write
    // their letter in it on the plain fill. The label is passed apart from the axis, so a rotary
    // key can show the letter from the config.
    const auto axisKey = [&](char axis, std::function<QString()> label) {
        return KeyFace{std::move(label),
                       [c, axis] { c->axisKeys().selectAxis(axis); },
                       [c, axis]() -> Colours {
                           if (c->state().jogAxis == axis)
                               return std::make_pair(axisColour(axis), QColor(Qt::white));
                           return std::make_pair(kPlain, axisColour(axis));
                       },
                       {},
                       {}};
    };
    const auto stepKey = [&](const char* label, double step) {
        return KeyFace{text(label),
                       [c, step] { c->axisKeys().stepKey(step); },
                       lampOf([c, step] { return c->axisKeys().stepLit(step); }),
                       {},
                       {}};
    };
    // Has an empty label because the arrow takes its place.
    const auto arrowKey = [&](cnc::JogArrow arrow, panel::CaretMove move) {
        return KeyFace{[] { return QString(); }, [c, move] { c->moveCaret(move); }, {}, arrow, {}};
    };
    const auto touchKey = [&](const char* label, char axis) {
        return KeyFace{text(label), [c, axis] { c->axisKeys().touchOff(axis); }, {}, {}, {}};
    };

    // The order of this list is the layout: an entry's place is its key's index, row by row, seven
    // to a row. Adding or removing one shifts every key after it, as well as the rotary positions
    // tested in applyKey().
    m_faces = {
        // row 1
        pageKey("GRAPH", panel::graphicPage, [c] { c->graphKey(); }),
        pageKey("PROG", panel::programPage, [c] { c->progKey(); }),
        pageKey("EDIT", panel::editPage, [c] { c->editKey(); }),
        modeKey("MDI", &Keys::mdiKey, &Modes::mdiMode),
        pageKey("POSIT", panel::positionPage, [c] { c->positKey(); }),
        blank(),
        blank(),
        // row 2: the rotary keys follow the machine (see applyKey)
        axisKey('X', text("X")),
        axisKey('Y', text("Y")),
        axisKey('Z', text("Z")),
        axisKey('A', [c] { return QString::fromStdString(c->machine().machineConfig().axis4Letter); }),
        axisKey('B', [c] { return QString::fromStdString(c->machine().machineConfig().axis5Letter); }),
        blank(),
        blank(),
        // row 3
        modeKey("TRC\nG0", &Keys::traceRapidKey, &Modes::traceRapid),
        modeKey("TRC\nG1", &Keys::traceFeedKey, &Modes::traceFeed),
        modeKey("DRY RUN", &Keys::dryRunKey, &Modes::dryRun),
        modeKey("OPT STOP", &Keys::optionalStopKey, &Modes::optionalStop),
        modeKey("SINGL BLK", &Keys::singleBlockKey, &Modes::singleBlock),
        KeyFace{text("CYC STOP"),
                [c] { c->cycleStop(); },
                [c]() -> Colours {
                    // The stop and start keys light under the same condition, each in its own
                    // colour.
                    if (c->cycleRunning())
                        return std::make_pair(kHold, QColor(Qt::white));
                    return std::nullopt;
                },
                {},
                {}},
        KeyFace{text("CYC START"),
                [c] { c->cycleStart(); },
                [c]() -> Colours {
                    if (c->cycleRunning())
                        return std::make_pair(kRunning, QColor(Qt::white));
                    return std::nullopt;
                },
                {},
                [c] { return c->inputs().demoCoach == MillingDemoCoach::start; }},
        // row 4
        blank(),
        arrowKey(cnc::JogArrow::up, panel::CaretMove::up),
        stepKey("X1", 0.001),
        stepKey("X10", 0.01),
        stepKey("X100", 1.0),
        modeKey("JOG", &Keys::jogKey, &Modes::jogMode),
        // Marked while the edited program waits to be loaded.
        modeKey("MEM", &Keys::memKey, &Modes::memMode,
                [c] { return c->inputs().demoCoach == MillingDemoCoach::mem || c->programEdited(); }),
        // row 5
        arrowKey(cnc::JogArrow::left, panel::CaretMove::left),
        arrowKey(cnc::JogArrow::down, panel::CaretMove::down),
        arrowKey(cnc::JogArrow::right, panel::CaretMove::right),
        touchKey("Touch\nZ0", 'Z'),
        touchKey("Touch\nX0", 'X'),
        touchKey("Touch\nY0", 'Y'),
        KeyFace{text("RESET"),
                [c] { c->reset(); },
                []() -> Colours { return std::make_pair(resetFill(), QColor(Qt::white)); },
                {},
                {}},
        // row 6
        KeyFace{translated("fresa.mcr_saveBtn"), [this] { saveProgram(); }, {}, {}, {}},
        KeyFace{text("IMPRT"), [c] { c->importKey(); }, {}, {}, {}},
        KeyFace{text("EXPRT"), [c] { c->programKeys().exportProgram(); }, {}, {}, {}},
        KeyFace{translated("fresa.mcr_btnKeyboard"), [c] { c->programKeys().keyboardKey(); }, {}, {}, {}},
        KeyFace{translated("fresa.mcr_view3d"), [c] { c->programKeys().view3dKey(); }, {}, {}, {}},
        KeyFace{translated("fresa.mcr_viewProg"), [c] { c->programKeys().viewProgramKey(); }, {}, {}, {}},
        KeyFace{text("G28"),
                [c] { c->axisKeys().g28(); },
                []() -> Colours { return std::make_pair(kG28, kG28Text); },
                {},
                {}},
    };
}

// Brings one key in line with its face. The face is copied so that blanking a rotary key leaves
// the table intact, and the key comes back as soon as the config has the axis again.
void MillingControlPanel::applyKey(int index)
{
    KeyFace face = m_faces[static_cast<std::size_t>(index)];
    const MillingMachineConfig& config = m_controller->machine().machineConfig();
    // Index 10 is row 1, column 3, the first rotary key; index 11 beside it is the second.
    const int row = index / kColumns, column = index % kColumns;
    // Without its rotary axis the key is a blank one.
    if (row == 1 && ((column == 3 && !config.hasAAxis) || (column == 4 && !config.hasBAxis)))
        face = KeyFace{[] { return QStringLiteral("---"); }, {}, {}, {}, {}};
    cnc::PanelKey* k = m_keys[index];
    // The missing action alone makes a key blank; its label is still shown.
    const bool blank = !face.action;
    k->setKind(blank ? Kind::blank : Kind::plain);
    k->setLabel(face.arrow ? QString() : face.label());
    k->setArrow(face.arrow);
    k->setAction(face.action);
    const auto colours = face.colours ? face.colours() : std::nullopt;
    if (colours)
        k->setFill(colours->first, colours->second);
    else
        k->setFill(std::nullopt);
    // The ratio is 11 / 13, about 0.85, on a normal screen and 8 / 13, about 0.62, on a compact
    // one.
    k->setTextScale((compact() ? 8.0 : 11.0) / 13.0);
    // The first test matters: calling an empty std::function throws.
    m_pulses[index]->setActive(face.pulse && face.pulse());
}

// Refreshes the whole panel from the current state, whichever source notified. It keeps no record
// of what changed, so it can be called at any time once buildKeys() has run.
void MillingControlPanel::rebuild()
{
    for (int i = 0; i < kRows * kColumns; ++i)
        applyKey(i);
    const panel::MillingPanelController& c = *m_controller;
    const MillingSpindleState& sp = c.machine().spindle();
    m_dials[0]->setValue(sp.spindleOverride());
    m_dials[1]->setValue(sp.feedOverride());
    m_dials[2]->setValue(sp.rapidOverride());
    m_estop->setFace(c.state().estopHeld, c.machine().machineStatus().emergencyStop());
    m_wheel->setAxis(std::string(1, c.state().jogAxis));
    m_wheel->setStep(c.state().jogStep);
    m_wheel->setWheelEnabled(c.axisKeys().handwheelEnabled());
    // A held key wins with a full amber fill. In jog mode an idle key shows amber text on the
    // plain fill, and outside it the key returns to its own colours.
    for (auto [k, held] :
         {std::pair{m_minus, c.axisKeys().minusHeld()}, std::pair{m_plus, c.axisKeys().plusHeld()}}) {
        if (held)
            k->setFill(kAmber, QColor(Qt::white));
        else if (c.state().jogMode)
            k->setFill(kPlain, kAmber);
        else
            k->setFill(std::nullopt);
    }
}

// Asks for a program name and hands the answer to the controller. Nothing is asked when
// beginSave() gives no name. Otherwise both ways of asking end in `done`, so finishSave() also
// hears of a cancelled save.
void MillingControlPanel::saveProgram()
{
    const std::optional<std::string> name = m_controller->programKeys().beginSave();
    if (!name)
        return;
    const QPointer<MillingControlPanel> self(this);
    // The answer can arrive after the panel is gone, and the guard then drops it.
    auto done = [self](bool accepted, const QString& text) {
        if (self)
            self->m_controller->programKeys().finishSave(accepted, text.toStdString());
    };
    // When set, this function takes the place of the dialog and receives the same proposed name
    // and the same callback.
    if (m_askName) {
        m_askName(QString::fromStdString(*name), done);
        return;
    }
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("millSaveProgramDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(trKey("fresa.pj_saveProgram"));
    auto* layout = new QVBoxLayout(dialog);
    auto* caption = new QLabel(trKey("fresa.mcr_programName"), dialog);
    caption->setTextFormat(Qt::PlainText);
    auto* field = new QLineEdit(QString::fromStdString(*name), dialog);
    field->setObjectName(QStringLiteral("millProgramName"));
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(trKey("common.cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(trKey("common.save"), QDialogButtonBox::AcceptRole);
    layout->addWidget(caption);
    layout->addWidget(field);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The finished signal covers accepting, rejecting and closing with Escape, so one connection
    // is enough. The field is a child of the dialog and still exists when the signal arrives.
    connect(dialog, &QDialog::finished, dialog,
            [done, field](int result) { done(result == QDialog::Accepted, field->text()); });
    // Returns at once without waiting for the user; WA_DeleteOnClose removes the dialog
    // afterwards.
    dialog->open();
}

// Places the key grid at the top, then shares the remaining height between the dials with the
// emergency stop on the left and the handwheel with the jog keys on the right. The left side is
// sized first, and the wheel takes what it leaves.
void MillingControlPanel::layoutChildren()
{
    const bool small = compact();
    const double gap = 3.0;
    // The 18 is the six gaps of 3 between seven columns. A width of 354 gives keys of (354 - 18) /
    // 7 = 48, and the last one starts at 6 * 51 = 306 and ends exactly at 354.
    const double side = std::max(10.0, (width() - 18.0) / kColumns);
    const double rowGap = small ? 4.0 : 6.0;
    double y = 0.0;
    for (int r = 0; r < kRows; ++r) {
        for (int col = 0; col < kColumns; ++col) {
            const int i = r * kColumns + col;
            const QRect rect(static_cast<int>(col * (side + gap)), static_cast<int>(y),
                             static_cast<int>(side), static_cast<int>(side));
            m_pulses[i]->setGeometry(rect);  // the key fills its pulse frame
        }
        y += side + rowGap;
    }
    y += 2.0;
    // At a width of 354 on a normal screen the grid takes 6 * (48 + 6) + 2 = 326, and the rest is
    // what lies below. A panel shorter than its grid gives 0 instead of a negative height.
    const double restH = std::max(0.0, height() - y);
    // Left column: the three selectors, then the emergency stop under them.
    const double estop = small ? 39.0 : 62.0;
    const QSize dialFull = m_dials[0]->sizeAt(1.0);
    const double leftFullW = 3 * dialFull.width() + 2 * 8.0;
    const double leftFullH = dialFull.height() + 8.0 + estop;
    // Width kept free for the right side while the dials are scaled: 140 from a panel width of 350
    // up, less below that.
    const double jogW = std::min(140.0, width() * 0.4);
    // The tighter of width and height decides. With half the full height left and enough width the
    // scale is 0.5, and it stays between kMinScale and 1 even if the dials then do not fit.
    const double scale = std::clamp(std::min((width() - jogW - 8.0) / leftFullW, restH / leftFullH),
                                    cnc::OverrideDial::kMinScale, 1.0);
    const QSize dial = m_dials[0]->sizeAt(scale);
    for (int i = 0; i < 3; ++i) {
        m_dials[i]->setScale(scale);
        m_dials[i]->setGeometry(static_cast<int>(i * (dial.width() + 8.0 * scale)), static_cast<int>(y),
                                dial.width(), dial.height());
    }
    // The selectors stop at half size; the emergency stop shrinks on into what is left.
    const double estopRoom = restH - dial.height() - 8.0 * scale;
    // With 40 px of room at full scale the button is 40 instead of 62. Negative room gives 0, not
    // a negative size.
    const int estopSide = static_cast<int>(std::clamp(std::min(estop * scale, estopRoom), 0.0, estop));
    m_estop->setGeometry(0, static_cast<int>(y + dial.height() + 8.0 * scale), estopSide, estopSide);
    // The fraction of the full 62 px button, applied to all its rings alike: a side of 31 gives
    // 0.5 and sizes 31, 26, 23, 22 and 21.5.
    const double e = estopSide / 62.0;
    m_estop->setSizes(62.0 * e, 52.0 * e, 46.0 * e, 44.0 * e, 43.0 * e);

    // Right: the handwheel, then "-", "Jog", "+", at the bottom right.
    const int keySide = small ? 19 : 32;
    const double leftW = 3 * dial.width() + 16.0 * scale + 8.0;
    const double availW = std::max(0.0, width() - leftW);
    // The 42 leaves room for the jog row and the gap above it: the keys take at most 32 and the
    // gap 6. A remaining height of 100 allows a wheel of 58.
    const int wheel = static_cast<int>(std::clamp(std::min({140.0, restH - 42.0, availW}), 0.0, 140.0));
    const int rowW = 2 * keySide + 2 * 14 + 30;
    // The column is as wide as the wider of wheel and jog row, and the narrower one is centred in
    // it. On a normal screen the row is 2 * 32 + 28 + 30 = 122.
    const int colW = std::max(wheel, rowW);
    const int x0 = width() - colW;
    const int bottom = height();
    // The jog row is measured up from the bottom edge, not down from the grid, and the wheel sits
    // 6 px above it.
    const int rowY = bottom - keySide;
    m_minus->setGeometry(x0 + (colW - rowW) / 2, rowY, keySide, keySide);
    m_jogCaption->setGeometry(x0 + (colW - rowW) / 2 + keySide + 14, rowY, 30, keySide);
    m_plus->setGeometry(x0 + (colW - rowW) / 2 + keySide + 14 + 30 + 14, rowY, keySide, keySide);
    m_wheel->setGeometry(x0 + (colW - wheel) / 2, rowY - 6 - wheel, wheel, wheel);
    // With no room left the wheel is hidden, and it returns when a later resize gives it space.
    m_wheel->setVisible(wheel > 0);
}

void MillingControlPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void MillingControlPanel::applyTheme()
{
    // The keys keep the machine's own dark colours; the plate they stand on,
    // and the captions written on it, follow the theme.
    if (!ui::darknessChanged(this, m_dark))
        return;
    // m_dark must hold a value once the check above has passed, since it is read here without a
    // test.
    const bool dark = *m_dark;
    const QColor ink = dark ? kPlainText : ui::themeColors(false).onSurface;
    for (cnc::OverrideDial* d : m_dials)
        d->setColours(ink, !dark);
    m_jogCaption->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 700; font-size: 11px;").arg(ink.name()));
    update();
}

void MillingControlPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    // Falls back to the dark plate while the theme has not been determined.
    const bool dark = m_dark.value_or(true);
    g.setColorAt(0, QColor(dark ? QStringLiteral("#0D1728") : QStringLiteral("#E4EAF1")));
    g.setColorAt(1, QColor(dark ? QStringLiteral("#070D18") : QStringLiteral("#CFD8E3")));
    p.fillRect(rect(), g);
}

void MillingControlPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The labels are functions, so a rebuild is enough to fetch them in the new language.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
}

}  // namespace dorvilex::milling::panel_screens
