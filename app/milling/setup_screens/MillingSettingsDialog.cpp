/*
 * Shows the machine's settings as a form and carries edits from a draft to the machine. The
 * constructor loads the draft, and rebuild() recreates the cards from it, so values already
 * written to the draft outlive a change of language. Input handlers write to m_draft, and save()
 * hands it to the machine and reports the outcome in the snack bar. The sound card bypasses the
 * draft: its controls write straight to the service, and refreshSound() reads the result back with
 * m_refreshing set so that this does not count as input. Handlers that end in a rebuild go through
 * later(), because a rebuild replaces the widget that sent the signal.
 */
#include "app/milling/setup_screens/MillingSettingsDialog.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/setup/MillingSoundControl.h"
#include "app/milling/setup_screens/SetupWidgets.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/viewer/bridge/ViewerSettings.h"
#include "app/viewer/settings_cards/ViewerSettingsCards.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace dorvilex::milling::setup_screens {

namespace {

constexpr int kVolumeSteps = 20;

}  // namespace

QString millingVolumePercent(double volume)
{
    // Rounding matters because the product can land just under a whole number: 0.29 * 100.0 is
    // slightly less than 29 in binary, and a plain cast would show 28%.
    return QString::number(static_cast<long>(std::lround(volume * 100.0))) + QStringLiteral("%");
}

MillingSettingsDialog::MillingSettingsDialog(MillingState& state, core::Scheduler& clock,
                                             MillingSettingsServices services, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_clock(clock),
      m_services(services),
      m_draft(setup::MillingSettingsDraft::load(state))
{
    setObjectName(QStringLiteral("millingSettingsDialog"));
    // The workspace's dark colours whatever the application theme is.
    applySetupStyle(this, true);
    const SavingPageFrame frame
        = buildSavingPageFrame(this, clock, QStringLiteral("settingsSave"), [this] { save(); });
    m_snack = frame.snack;
    // Must be set before any rebuild() runs, since rebuild() puts the new content into m_body.
    m_body = frame.body;
    m_languageSub = rebuildOnLanguageChange(this, [this] { rebuild(); });
    if (m_services.sound)
        m_services.sound->load([self = QPointer<MillingSettingsDialog>(this)] {
            // The callback may run after the page is gone, in which case the guarded pointer is
            // null and nothing is touched. If it runs before the sound card exists, refreshSound()
            // returns early and the card reads the service when it is built.
            if (self)
                self->refreshSound();
        });
}

MillingSettingsDialog::~MillingSettingsDialog() = default;

void MillingSettingsDialog::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        later(this, [this] { rebuild(); });
}

void MillingSettingsDialog::save()
{
    // The draft returns a message key when it refuses the values and nothing when it has saved
    // them. The localized default name is passed in here, so the draft itself needs no access to
    // translations.
    if (const auto refusal = m_draft.save(m_state, text("fresa.st_defaultMachineName").toStdString())) {
        m_snack->showRefusal(text(*refusal));
        return;
    }
    m_snack->showSuccess(text("fresa.st_saved"));
}

// Resets the draft only; the machine keeps its values until save(). The rebuild is needed because
// the fields on screen hold their own copy of the text and would go on showing the old values.
void MillingSettingsDialog::factoryReset()
{
    m_draft.factoryReset();
    rebuild();
}

QWidget* MillingSettingsDialog::numberField(const QString& label, std::string& value, setup::FieldChars chars,
                                            const char* name, QWidget* parent)
{
    // The field writes back through a reference, so `value` must outlive it. The callers pass
    // members of m_draft, which last as long as the page and stay in place when the form is
    // rebuilt.
    auto* field = new SetupField(value, chars, [&value](const std::string& kept) { value = kept; });
    field->setObjectName(QLatin1String(name));
    return captioned(label, field, parent);
}

// A pair of buttons for a two-way setting. `chosen` receives true for the first button and false
// for the second; with metric first, a click on the second passes false and the draft becomes
// inch.
QWidget* MillingSettingsDialog::choice(const char* name, const QString& first, const QString& second,
                                       bool firstOn, std::function<void(bool)> chosen, QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    for (bool isFirst : {true, false}) {
        auto* b = new QPushButton(isFirst ? first : second, w);
        b->setObjectName(isFirst ? QStringLiteral("first") : QStringLiteral("second"));
        b->setCheckable(true);
        b->setChecked(isFirst == firstOn);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The buttons are checkable but not grouped, so a click by itself would leave both
        // checked, or neither. The rebuild after `chosen` sets both again from the draft. It is
        // deferred because it replaces the button whose click is still being handled.
        connect(b, &QPushButton::clicked, this, [this, chosen, isFirst] {
            chosen(isFirst);
            later(this, [this] { rebuild(); });
        });
        l->addWidget(b);
    }
    return w;
}

void MillingSettingsDialog::rebuild()
{
    QVBoxLayout* cl = replaceContent(m_content, this, m_body);
    // The save button belongs to the page frame and not to the replaced content, so its caption
    // has to be renewed here for a new language. It is found by the object name given in the
    // constructor.
    if (auto* save = findChild<QPushButton*>(QStringLiteral("settingsSave")))
        save->setText(text("fresa.st_saveSettings"));

    const ui::ThemeColors& colours = ui::themeColors(true);
    const QColor secondary(0x9A, 0xA6, 0xB8);
    using setup::FieldChars;

    QFrame* machine = setupCard(text("fresa.inf_machine"), m_content);
    auto* names = new QHBoxLayout;
    auto* name = new SetupField(m_draft.machineName, FieldChars::any,
                                [this](const std::string& t) { m_draft.machineName = t; });
    name->setObjectName(QStringLiteral("machineName"));
    auto* control = new SetupField(m_draft.controlName, FieldChars::any,
                                   [this](const std::string& t) { m_draft.controlName = t; });
    control->setObjectName(QStringLiteral("controlName"));
    names->addWidget(captioned(text("fresa.st_machineName"), name, machine));
    names->addWidget(captioned(text("fresa.st_controlName"), control, machine));
    // QLayout has no addLayout(), hence the cast. It is unchecked and relies on setupCard() giving
    // each card a QVBoxLayout; the same holds for the other cards below.
    static_cast<QVBoxLayout*>(machine->layout())->addLayout(names);
    cl->addWidget(machine);

    QFrame* units = setupCard(text("fresa.st_units"), m_content);
    units->layout()->addWidget(choice(
        "units", text("fresa.st_unitMetric"), text("fresa.st_unitInch"),
        m_draft.units == MillingUnitSystem::metric,
        [this](bool metric) { m_draft.units = metric ? MillingUnitSystem::metric : MillingUnitSystem::inch; },
        units));
    cl->addWidget(units);

    QFrame* travel = setupCard(text("fresa.st_axisTravel"), m_content);
    auto* tl = new QHBoxLayout;
    tl->addWidget(numberField(QStringLiteral("X"), m_draft.travelX, FieldChars::decimal, "travelX", travel));
    tl->addWidget(numberField(QStringLiteral("Y"), m_draft.travelY, FieldChars::decimal, "travelY", travel));
    tl->addWidget(numberField(QStringLiteral("Z"), m_draft.travelZ, FieldChars::decimal, "travelZ", travel));
    static_cast<QVBoxLayout*>(travel->layout())->addLayout(tl);
    auto* switches = new QHBoxLayout;
    auto addSwitch = [&](const char* objectName, const char* key, bool& value) {
        auto* box = new QCheckBox(text(key), travel);
        box->setObjectName(QLatin1String(objectName));
        box->setChecked(value);
        // Capturing the reference parameter binds to the draft member it refers to, not to the
        // parameter itself, so the handler stays valid after addSwitch returns.
        connect(box, &QCheckBox::toggled, this, [&value](bool on) { value = on; });
        switches->addWidget(box, 1);
    };
    addSwitch("axisA", "fresa.st_axisArot", m_draft.hasAAxis);
    addSwitch("axisB", "fresa.st_axisBrot", m_draft.hasBAxis);
    static_cast<QVBoxLayout*>(travel->layout())->addLayout(switches);
    cl->addWidget(travel);

    QFrame* spindle = setupCard(text("fresa.inf_spindleSec"), m_content);
    auto* sl = new QGridLayout;
    sl->addWidget(
        numberField(QStringLiteral("RPM max"), m_draft.maxSpindleRpm, FieldChars::decimal, "maxRpm", spindle),
        0, 0);
    sl->addWidget(
        numberField(text("fresa.inf_maxFeed"), m_draft.maxFeedRate, FieldChars::decimal, "maxFeed", spindle),
        0, 1);
    sl->addWidget(
        numberField(text("fresa.st_g0rapid"), m_draft.rapidRate, FieldChars::decimal, "rapid", spindle), 1,
        0);
    static_cast<QVBoxLayout*>(spindle->layout())->addLayout(sl);
    cl->addWidget(spindle);

    QFrame* tools = setupCard(text("fresa.st_toolsSec"), m_content);
    auto* toolRow = new QHBoxLayout;
    toolRow->addWidget(
        numberField(text("fresa.st_slots"), m_draft.toolSlots, FieldChars::digits, "slots", tools), 1);
    toolRow->addWidget(captioned(text("fresa.st_changeType"),
                                 choice(
                                     "toolChange", text("fresa.inf_manual"), QStringLiteral("ATC"),
                                     m_draft.toolChange == ToolChangeType::manual,
                                     [this](bool manual) {
                                         m_draft.toolChange
                                             = manual ? ToolChangeType::manual : ToolChangeType::automatic;
                                     },
                                     tools),
                                 tools),
                       2);
    static_cast<QVBoxLayout*>(tools->layout())->addLayout(toolRow);
    cl->addWidget(tools);

    auto* reset = new QPushButton(text("fresa.st_factoryReset"), m_content);
    reset->setObjectName(QStringLiteral("factoryReset"));
    reset->setMinimumHeight(34);
    // Deferred because factoryReset() rebuilds the form and with it this button.
    connect(reset, &QPushButton::clicked, this, [this] { later(this, [this] { factoryReset(); }); });
    cl->addWidget(reset);

    // The old sound widgets went with the replaced content. refreshSound() tests m_sound before
    // using the others, so clearing it keeps a late call off stale pointers, also when no new card
    // is built.
    m_sound = nullptr;
    m_volumeRow = nullptr;
    if (m_services.sound) {
        QFrame* sound = setupCard(QString(), m_content);
        auto* row = new QHBoxLayout;
        m_soundIcon = new QLabel(sound);
        row->addWidget(m_soundIcon);
        row->addWidget(new QLabel(text("fresa.st_machineAudio"), sound), 1);
        m_sound = new QCheckBox(sound);
        m_sound->setObjectName(QStringLiteral("soundEnabled"));
        connect(m_sound, &QCheckBox::toggled, this, [this](bool on) {
            // refreshSound() sets the box from the service, which emits toggled as well; without
            // this check the value just read would be written back and start another refresh.
            if (m_refreshing)
                return;
            m_services.sound->setEnabled(on);
            refreshSound();
        });
        row->addWidget(m_sound);
        static_cast<QVBoxLayout*>(sound->layout())->addLayout(row);
        m_volumeRow = new QWidget(sound);
        auto* vl = new QHBoxLayout(m_volumeRow);
        vl->setContentsMargins(0, 0, 0, 0);
        vl->addWidget(new QLabel(text("fresa.st_volume"), m_volumeRow));
        m_volume = new QSlider(Qt::Horizontal, m_volumeRow);
        m_volume->setObjectName(QStringLiteral("volume"));
        m_volume->setRange(0, kVolumeSteps);
        m_volume->setPageStep(1);
        connect(m_volume, &QSlider::valueChanged, this, [this](int step) {
            if (m_refreshing)
                return;
            // Each step is a twentieth of the full volume: step 7 stores 0.35, and the refresh
            // then shows 35%.
            m_services.sound->setVolume(step / static_cast<double>(kVolumeSteps));
            refreshSound();
        });
        vl->addWidget(m_volume, 1);
        m_volumeValue = new QLabel(m_volumeRow);
        m_volumeValue->setObjectName(QStringLiteral("volumeValue"));
        m_volumeValue->setMinimumWidth(40);
        vl->addWidget(m_volumeValue);
        sound->layout()->addWidget(m_volumeRow);
        cl->addWidget(sound);
        refreshSound();
    }

    // The space mouse card sits inside this test, so it appears only when both the viewer settings
    // and the space mouse settings are given.
    if (m_services.viewer) {
        const viewer::SettingsCardConfig config{[](const QString& key) { return core::tr(key); },
                                                QStringLiteral("fresa."), colours.primary, colours.onSurface,
                                                secondary};
        auto fit = [cl](QWidget* card) {
            // Ignoring the width hint keeps a wide card from forcing the page wider than its
            // window.
            card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            cl->addWidget(card);
        };
        if (m_services.spaceMouse)
            fit(new viewer::SpaceMouseSettingsCard(config, *m_services.spaceMouse, m_content));
        fit(new viewer::GraphicsSettingsCard(config, m_services.viewer->quality, m_content));
        fit(new viewer::MachineViewSettingsCard(config, m_services.viewer->machineView, m_content));
    }
}

// Copies the service's state into the sound card. It reads the values back instead of trusting the
// widgets, so the card shows what the service actually holds after a change.
void MillingSettingsDialog::refreshSound()
{
    if (!m_services.sound || !m_sound)
        return;
    m_refreshing = true;
    const bool on = m_services.sound->enabled();
    m_sound->setChecked(on);
    m_soundIcon->setText(on ? QStringLiteral("🔊") : QStringLiteral("🔇"));
    m_volumeRow->setVisible(on);
    const double volume = m_services.sound->volume();
    // The slider is coarser than the stored volume. A volume of 0.33 gives 6.6 and puts the slider
    // on step 7, while the label still says 33%. m_refreshing stops that step from being stored as
    // 0.35.
    m_volume->setValue(static_cast<int>(std::lround(volume * kVolumeSteps)));
    m_volumeValue->setText(millingVolumePercent(volume));
    m_refreshing = false;
}

}  // namespace dorvilex::milling::setup_screens
