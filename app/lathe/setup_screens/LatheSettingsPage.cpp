/*
 * Builds the lathe settings panel out of cards and keeps its controls in step with the machine
 * state and the view settings. build() creates the widgets and ends in refresh(), which copies the
 * current values into them; a user's change runs the other way, from a control's handler into the
 * machine, the settings or the audio service. Changes reported by the state or the settings lead
 * back to refresh(), while a new language, parent or palette queues another build(). Both
 * directions share m_refreshing, which is true while refresh() writes and stops switches and
 * sliders from storing what they are only being shown.
 */
#include "app/lathe/setup_screens/LatheSettingsPage.h"

#include "app/core/audio/AudioService.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/setup_screens/SetupRows.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/viewer/bridge/ViewerSettings.h"
#include "app/viewer/settings_cards/ViewerSettingsCards.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe::setup_screens {

namespace {

// Translates at the moment of the call, so a label made with it keeps its language until build()
// runs again.
QString text(const char* key) { return core::tr(QString::fromUtf8(key)); }

// Ties a flag of the view settings to its two translation keys. The pointer to member lets one
// handler and one loop read and write the flags by index.
struct SwitchField {
    bool lathe::ViewSettings::*member;
    const char* title;
    const char* subtitle;
};

// The position in this table is the field number used by build(): 0 to 7 go to the display card, 8
// and 9 to the section view card, 10 to the effects card. Inserting or moving an entry means
// changing those numbers too.
constexpr SwitchField kSwitches[] = {
    {&lathe::ViewSettings::rapidMoves, "lathe.settings_showRapids", "lathe.settings_showPositioningLines"},
    {&lathe::ViewSettings::feedMoves, "lathe.settings_showMachining", "lathe.settings_greenCuttingLines"},
    {&lathe::ViewSettings::chuck, "lathe.settings_showSpindle", "lathe.settings_showChuckJaws"},
    {&lathe::ViewSettings::workpiece, "lathe.settings_showSolidWorkpiece", "lathe.settings_profileOnly"},
    {&lathe::ViewSettings::grid, "lathe.settings_showGrid", "lathe.settings_visualReference"},
    {&lathe::ViewSettings::coordSystem, "lathe.settings_showAxisOrigin", "lathe.settings_xyzBottomLeft"},
    {&lathe::ViewSettings::origin, "lathe.settings_showOrigin", "lathe.settings_g54Symbol"},
    {&lathe::ViewSettings::toolLabel, "lathe.settings_toolLabel", "lathe.settings_toolLabelSubtitle"},
    {&lathe::ViewSettings::sectionView, "lathe.settings_sectionViewActive",
     "lathe.settings_showSectionedPiece"},
    {&lathe::ViewSettings::autoSectionView, "lathe.settings_autoSection",
     "lathe.settings_activateInternalTools"},
    {&lathe::ViewSettings::coolantEffect, "lathe.settings_coolant", "lathe.settings_coolantSubtitle"},
};

// The nine materials offered, in their order; the coloured plastics are not.
constexpr WorkpieceMaterialType kMaterials[] = {
    WorkpieceMaterialType::steel,    WorkpieceMaterialType::aluminum, WorkpieceMaterialType::brass,
    WorkpieceMaterialType::copper,   WorkpieceMaterialType::titanium, WorkpieceMaterialType::stainless,
    WorkpieceMaterialType::castIron, WorkpieceMaterialType::bronze,   WorkpieceMaterialType::plastic,
};

// The slider counts steps of 0.05 above the minimum scale. The same 0.05 is written out in build()
// and refresh(), so the three must change together.
constexpr int kHudSteps = 4;  // 0.8, 0.85, 0.9, 0.95, 1.0

}  // namespace

// Guarantees that `current` is in the result, which lets refresh() select it without a fallback. 8
// returns the plain list; 14 is added and sorted in between 12 and 16; 0 ends up in front of 4.
std::vector<int> turretSlotChoices(int current)
{
    std::vector<int> choices{4, 6, 8, 10, 12, 16, 20, 24, 32, 40};
    if (std::find(choices.begin(), choices.end(), current) == choices.end()) {
        choices.push_back(current);
        std::sort(choices.begin(), choices.end());
    }
    return choices;
}

namespace {

// A button whose words are wrapping labels in its layout: its height follows
// the lines they take at the width it is given.
class WrappedButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // The height can only be worked out once the width is known, so it is set here. Setting it
    // causes another resize at the same width, which gives the same height; the comparison then
    // ends the cycle.
    void resizeEvent(QResizeEvent* event) override
    {
        QPushButton::resizeEvent(event);
        if (QLayout* inside = layout()) {
            const int height = inside->totalHeightForWidth(width());
            if (height != minimumHeight())
                setMinimumHeight(height);
        }
    }
};

}  // namespace

// Rounds to the nearest whole percent, so 0.85 gives "85%" even if the product lands a hair below
// 85.
QString hudPercent(double scale) { return QString::number(std::lround(scale * 100.0)) + QLatin1Char('%'); }

QString volumePercent(double volume)
{
    // The small addition makes up for binary fractions: 0.29 * 100 comes out just under 29 and
    // would otherwise be cut to 28. Real fractions are still dropped, so 0.725 shows as "72%".
    return QString::number(static_cast<int>(std::floor(volume * 100.0 + 1e-9))) + QLatin1Char('%');
}

LatheSettingsPage::LatheSettingsPage(LatheState& state, LatheSettingsServices services, QWidget* parent)
    : QWidget(parent), m_state(state), m_services(services)
{
    setObjectName(QStringLiteral("latheSettingsPage"));
    confirm
        = [this](const QString& title, const QString& message) { return askConfirmation(title, message); };
    // Settings passed in by the caller win and stay the caller's. Only without them does the page
    // load and own a set, and with neither settings nor preferences m_settings stays null, which
    // is why the handlers test it.
    m_settings = services.viewSettings;
    if (!m_settings && services.preferences) {
        m_ownSettings = std::make_unique<lathe::ViewSettings>(*services.preferences);
        m_ownSettings->load();
        m_settings = m_ownSettings.get();
    }
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(4, 4, 4, 4);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("settingsNotice"));
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(
        QStringLiteral("background: #388E3C; color: white; padding: 6px; border-radius: 6px;"));
    m_notice->setVisible(false);
    m_outer->addWidget(m_notice);
    // Has to come before the subscriptions below, because their callbacks run refresh(), which
    // writes to widgets that build() creates.
    build();
    m_stateSub = core::Subscription(state, [this] { refresh(); });
    if (m_settings)
        m_settingsSub = core::Subscription(*m_settings, [this] { refresh(); });
    if (auto* language = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*language, [this] {
            // Queued, because build() deletes the whole content at once and the notification may
            // arrive while one of those widgets is still handling an event. With the page as
            // context object, the call is dropped if the page is destroyed first.
            QMetaObject::invokeMethod(
                this, [this] { build(); }, Qt::QueuedConnection);
        });
    // The service may report back after the page is gone; the QPointer is null by then and the
    // callback does nothing.
    if (m_services.audio)
        m_services.audio->init([self = QPointer<LatheSettingsPage>(this)](bool) {
            if (self)
                self->refresh();
        });
}

LatheSettingsPage::~LatheSettingsPage() = default;

// isHidden() looks at the label's own flag, not at whether it is on screen, so a notice counts as
// shown even while the page itself is not visible.
QString LatheSettingsPage::notice() const { return m_notice->isHidden() ? QString() : m_notice->text(); }

void LatheSettingsPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // build() writes the theme's colours into a style sheet as fixed values, so a new parent or
    // palette needs a rebuild and not just a repaint. It is queued so that no child is deleted in
    // the middle of this event.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(
            this, [this] { build(); }, Qt::QueuedConnection);
}

// Appends a titled card to m_content, which must already have its layout. Callers add their rows
// to the returned card's own layout. The object names given here are the ones the style sheet in
// build() selects on.
QWidget* LatheSettingsPage::section(const QString& title)
{
    auto* card = new QFrame(m_content);
    card->setObjectName(QStringLiteral("settingsCard"));
    auto* l = new QVBoxLayout(card);
    auto* heading = new QLabel(title, card);
    heading->setObjectName(QStringLiteral("settingsCardTitle"));
    l->addWidget(heading);
    auto* rule = new QFrame(card);
    rule->setFrameShape(QFrame::HLine);
    l->addWidget(rule);
    m_content->layout()->addWidget(card);
    return card;
}

// `field` is an index into kSwitches. It names the check box (field 8 becomes "switch_8"), tells
// the handler which flag to write, and is kept in m_switches so that refresh() can find the same
// flag again.
void LatheSettingsPage::addSwitch(QWidget* card, int field, const char* title, const char* subtitle)
{
    auto* row = new QWidget(card);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 2, 0, 2);
    auto* texts = new QVBoxLayout;
    auto* t = new QLabel(text(title), row);
    t->setWordWrap(true);
    auto* s = new QLabel(text(subtitle), row);
    s->setObjectName(QStringLiteral("settingsSubtitle"));
    s->setWordWrap(true);
    texts->addWidget(t);
    texts->addWidget(s);
    l->addLayout(texts, 1);
    auto* box = new QCheckBox(row);
    box->setObjectName(QStringLiteral("switch_%1").arg(field));
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
        if (m_refreshing || !m_settings)
            return;
        // The flag is set before saving and notifying, so both the stored copy and the listeners
        // see the new value. When the page's own subscription fires, refresh() sets the box to the
        // state it already has.
        m_settings->*kSwitches[field].member = on;
        m_settings->save();
        m_settings->notifyListeners();
    });
    l->addWidget(box);
    card->layout()->addWidget(row);
    m_switches.push_back({field, box});
}

// Throws away the content and creates it anew, leaving the notice label and the subscriptions
// alone. It must not be called straight from an event or signal of a widget inside m_content,
// since that widget is deleted here.
void LatheSettingsPage::build()
{
    delete m_content;
    // These rows hold bare pointers to check boxes that went with m_content, so the list is
    // emptied before addSwitch() fills it again.
    m_switches.clear();
    m_content = new QWidget(this);
    auto* cl = new QVBoxLayout(m_content);
    cl->setContentsMargins(0, 0, 0, 0);
    m_outer->addWidget(m_content);

    // Theme and palette are read once per build; the cards below and the style sheet all use this
    // one reading.
    const bool dark = ui::isDarkView(this);
    const ui::ThemeColors& colours = ui::themeColors(dark);
    const ui::AppPalette palette = ui::paletteOf(this);
    m_content->setStyleSheet(
        QStringLiteral("#settingsCard { background: %1; border: 1px solid %2; border-radius: 10px; }"
                       " #settingsCard QLabel { color: %3; }"
                       " #settingsCard QLabel#settingsCardTitle { font-weight: 700; font-size: 14px; }"
                       " #settingsCard QLabel#settingsSubtitle { color: %4; font-size: 11px; }")
            .arg(colours.cardBackground.name(), colours.cardBorder.name(), colours.onSurface.name(),
                 QColor::fromRgba(palette.textSecondary()).name()));

    // Display.
    QWidget* display = section(text("lathe.settings_display"));
    for (int k = 0; k < 8; ++k)
        addSwitch(display, k, kSwitches[k].title, kSwitches[k].subtitle);
    {
        auto* row = new QWidget(display);
        auto* l = new QVBoxLayout(row);
        l->setContentsMargins(0, 4, 0, 4);
        auto* top = new QHBoxLayout;
        auto* caption = new QLabel(text("lathe.settings_hudScale"), row);
        caption->setWordWrap(true);
        top->addWidget(caption, 1);
        m_hudValue = new QLabel(row);
        m_hudValue->setObjectName(QStringLiteral("hudValue"));
        top->addWidget(m_hudValue);
        l->addLayout(top);
        m_hud = new QSlider(Qt::Horizontal, row);
        m_hud->setObjectName(QStringLiteral("hudScale"));
        m_hud->setRange(0, kHudSteps);
        m_hud->setPageStep(1);
        connect(m_hud, &QSlider::valueChanged, this, [this](int step) {
            // Step 3 over a minimum of 0.8 gives 0.95. The clamp keeps a rounding error in the sum
            // from leaving the permitted range.
            const double scale
                = std::clamp(lathe::ViewSettings::kHudScaleMin + 0.05 * step,
                             lathe::ViewSettings::kHudScaleMin, lathe::ViewSettings::kHudScaleMax);
            // The label follows the slider even during refresh(); only the storing below is held
            // back.
            m_hudValue->setText(hudPercent(scale));
            if (m_refreshing || !m_settings)
                return;
            m_settings->hudScale = scale;
            m_settings->save();
            m_settings->notifyListeners();
        });
        l->addWidget(m_hud);
        display->layout()->addWidget(row);
    }
    if (m_services.viewer) {
        const viewer::SettingsCardConfig config{[](const QString& key) { return core::tr(key); },
                                                QStringLiteral("lathe."), colours.primary, colours.onSurface,
                                                QColor::fromRgba(palette.textSecondary())};
        // Built for a wider page: here they take the panel's width.
        auto fit = [display](QWidget* card) {
            // Ignored makes the layout disregard the card's own width hint, so a wide card cannot
            // stretch the panel.
            card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            display->layout()->addWidget(card);
        };
        // This card sits inside the viewer test, so it appears only when both the viewer and the
        // spaceMouse service are given.
        if (m_services.spaceMouse)
            fit(new viewer::SpaceMouseSettingsCard(config, *m_services.spaceMouse, display));
        fit(new viewer::GraphicsSettingsCard(config, m_services.viewer->quality, display));
        fit(new viewer::MachineViewSettingsCard(config, m_services.viewer->machineView, display));
    }

    QWidget* sectionCard = section(text("lathe.settings_sectionView"));
    addSwitch(sectionCard, 8, kSwitches[8].title, kSwitches[8].subtitle);
    addSwitch(sectionCard, 9, kSwitches[9].title, kSwitches[9].subtitle);
    QWidget* effects = section(text("lathe.settings_graphicEffects"));
    addSwitch(effects, 10, kSwitches[10].title, kSwitches[10].subtitle);

    // Audio.
    m_sound = nullptr;
    // refresh() touches the audio widgets only when m_sound is set, so without an audio service
    // these pointers stay null and are left alone.
    m_volume = nullptr;
    m_volumeRow = nullptr;
    if (m_services.audio) {
        QWidget* audio = section(text("lathe.settings_audio"));
        auto* row = new QWidget(audio);
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 2, 0, 2);
        m_soundIcon = new QLabel(row);
        l->addWidget(m_soundIcon);
        auto* texts = new QVBoxLayout;
        auto* title = new QLabel(text("lathe.settings_soundEffects"), row);
        title->setWordWrap(true);
        texts->addWidget(title);
        auto* sub = new QLabel(text("lathe.settings_soundSubtitle"), row);
        sub->setObjectName(QStringLiteral("settingsSubtitle"));
        sub->setWordWrap(true);
        texts->addWidget(sub);
        l->addLayout(texts, 1);
        m_sound = new QCheckBox(row);
        m_sound->setObjectName(QStringLiteral("soundEnabled"));
        connect(m_sound, &QCheckBox::toggled, this, [this](bool on) {
            if (m_refreshing)
                return;
            // The sound is switched on before the click is played, so the click serves as an
            // audible confirmation. The page has no subscription to the audio service, hence the
            // direct refresh(), which also swaps the icon and shows or hides the volume row.
            m_services.audio->setLatheSoundEnabled(on);
            refresh();
            if (on)
                m_services.audio->playButtonClick();
        });
        l->addWidget(m_sound);
        audio->layout()->addWidget(row);

        m_volumeRow = new QWidget(audio);
        auto* vl = new QHBoxLayout(m_volumeRow);
        vl->setContentsMargins(0, 2, 0, 2);
        vl->addWidget(new QLabel(QStringLiteral("🔈"), m_volumeRow));
        m_volume = new QSlider(Qt::Horizontal, m_volumeRow);
        m_volume->setObjectName(QStringLiteral("masterVolume"));
        // Thousandths of full volume: 725 sets 0.725, finer than the whole percent shown beside
        // it.
        m_volume->setRange(0, 1000);
        vl->addWidget(m_volume, 1);
        vl->addWidget(new QLabel(QStringLiteral("🔊"), m_volumeRow));
        m_volumeValue = new QLabel(m_volumeRow);
        m_volumeValue->setObjectName(QStringLiteral("volumeValue"));
        vl->addWidget(m_volumeValue);
        connect(m_volume, &QSlider::valueChanged, this, [this](int value) {
            if (m_refreshing)
                return;
            m_services.audio->setLatheMasterVolume(value / 1000.0);
            // Reads the volume back from the service, so the label shows what the service holds
            // and not what the slider asked for.
            m_volumeValue->setText(volumePercent(m_services.audio->masterVolume()));
        });
        // One click at the new volume when the drag ends, none while it runs.
        connect(m_volume, &QSlider::sliderReleased, this, [this] { m_services.audio->playButtonClick(); });
        audio->layout()->addWidget(m_volumeRow);
    }

    // Material, units, X mode.
    QWidget* material = section(text("lathe.settings_materialUnit"));
    // Adds a captioned row with an empty box to `card` and returns the box for the caller to fill.
    // The box is a direct child of its row widget, which the second turret box relies on below.
    auto combo = [&](QWidget* card, const QString& label, const char* name) {
        auto* row = new QWidget(card);
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 2, 0, 2);
        auto* caption = new QLabel(label, row);
        caption->setWordWrap(true);
        l->addWidget(caption, 1);
        auto* box = new QComboBox(row);
        box->setObjectName(QLatin1String(name));
        // The side panel is narrow: the box takes the room left by its caption.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(8);
        l->addWidget(box);
        card->layout()->addWidget(row);
        return box;
    };
    m_material = combo(material, text("lathe.chuck_material"), "material");
    // Each item carries the enum value as its data, and both the handler and refresh() go by that
    // data. Steel must still stay first, as refresh() falls back to index 0.
    for (WorkpieceMaterialType m : kMaterials)
        m_material->addItem(materialSwatch(m), text(materialKey(m)), static_cast<int>(m));
    // activated fires only when the user picks an entry, not when refresh() calls
    // setCurrentIndex(), so the combo boxes need no m_refreshing test.
    connect(m_material, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        const auto m = static_cast<WorkpieceMaterialType>(m_material->itemData(index).toInt());
        // The choice goes to channel 1 of the machine, the one refresh() reads back, and then into
        // the settings as the default material.
        m_state.mounting.setMaterialType(1, m);
        if (m_settings) {
            m_settings->defaultMaterial = m;
            m_settings->save();
            m_settings->notifyListeners();
        }
    });
    m_units = combo(material, text("lathe.axesConfig_linear"), "units");
    m_units->addItem(QStringLiteral("📏 ") + text("lathe.settings_millimeters"), 0);
    m_units->addItem(QStringLiteral("📐 ") + text("lathe.settings_inches"), 1);
    // The handler goes by position: 0 is millimetres, 1 is inches. refresh() selects by the same
    // positions, so the two items must keep their order.
    connect(m_units, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        const bool inch = index == 1;
        if (inch)
            m_state.config.setInch();
        else
            m_state.config.setMetric();
        if (m_settings) {
            m_settings->defaultUnitSystem = inch ? UnitSystem::inch : UnitSystem::metric;
            m_settings->save();
            m_settings->notifyListeners();
        }
    });
    m_xMode = combo(material, text("lathe.st_xValue"), "xMode");
    m_xMode->addItem(QStringLiteral("⌀ ") + text("lathe.st_diametral"), true);
    m_xMode->addItem(QStringLiteral("— ") + text("lathe.st_radial"), false);
    connect(m_xMode, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        // Position 0 means diametral here and in refresh(), so these two items are bound to their
        // order as well.
        const bool diametral = index == 0;
        m_state.config.setXIsDiametral(diametral);
        if (m_settings) {
            m_settings->xIsDiametral = diametral;
            m_settings->save();
            m_settings->notifyListeners();
        }
    });

    // Turret slots.
    QWidget* turret = section(text("lathe.st_turret"));
    m_slots1 = combo(turret, text("lathe.st_turretSlotsCh1"), "slots1");
    m_slots2 = combo(turret, text("lathe.st_turretSlotsCh2"), "slots2");
    // The parent is the whole row, so hiding it takes the caption away together with the box.
    m_slots2Row = m_slots2->parentWidget();
    auto slotsChosen = [this](int channel, int index) {
        QComboBox* box = channel == 1 ? m_slots1 : m_slots2;
        if (index < 0)
            return;
        // The number is taken out of the box before the state changes, because a refresh() clears
        // and refills this box.
        const int chosen = box->itemData(index).toInt();
        // Both sizes are set in one call, so the other channel passes its present size: picking 12
        // for channel 2 while channel 1 has 8 sends 8 and 12. The sizes belong to the machine and
        // are stored through its own saving, not in the view settings.
        m_state.tooling.setTurretSizes(channel == 1 ? chosen : m_state.rig(1).turretSize,
                                       channel == 2 ? chosen : m_state.rig(2).turretSize);
        m_state.saving.scheduleSave();
    };
    // The lambdas hold copies of slotsChosen, which is a local and ends with build().
    connect(m_slots1, &QComboBox::activated, this, [slotsChosen](int i) { slotsChosen(1, i); });
    connect(m_slots2, &QComboBox::activated, this, [slotsChosen](int i) { slotsChosen(2, i); });

    // Actions.
    QWidget* actions = section(text("lathe.settings_actions"));
    // A button's own text never wraps: its words are labels that wrap in the
    // panel's width, and the button takes the height they need.
    auto action = [&](const char* name, const char* title, const char* subtitle, auto run) {
        auto* b = new WrappedButton(actions);
        b->setObjectName(QLatin1String(name));
        // The button has no text of its own, so assistive tools get its name from here.
        b->setAccessibleName(text(title));
        auto* row = new QHBoxLayout(b);
        row->setContentsMargins(8, 6, 8, 6);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        for (const char* key : {title, subtitle}) {
            // The subtitle may be null, as for restoreDefaults; that button then has one line of
            // words.
            if (!key)
                continue;
            auto* l = new QLabel(text(key), b);
            l->setObjectName(key == title ? QStringLiteral("actionTitle")
                                          : QStringLiteral("settingsSubtitle"));
            l->setWordWrap(true);
            // Lets clicks on the words fall through to the button underneath; the arrow label
            // needs the same.
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
            texts->addWidget(l);
        }
        row->addLayout(texts, 1);
        auto* more = new QLabel(QStringLiteral("›"), b);
        more->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(more);
        connect(b, &QPushButton::clicked, this, run);
        actions->layout()->addWidget(b);
    };
    action("resetSimulator", "lathe.settings_resetSimulator", "lathe.settings_resetSimulatorSubtitle",
           [this] { resetSimulator(); });
    action("restoreDefaults", "lathe.settings_restoreDefaults", nullptr, [this] { restoreDefaults(); });
    // The controls were created without values, so this call gives them their first ones.
    refresh();
}

// Copies machine, settings and audio values into the widgets and stores nothing. The flag must be
// cleared on every way out: an early return that left it set would make switches and sliders
// ignore the user from then on.
void LatheSettingsPage::refresh()
{
    m_refreshing = true;
    if (m_settings) {
        for (const SwitchRow& row : m_switches)
            row.box->setChecked(m_settings->*kSwitches[row.field].member);
        // A stored scale outside the range is shown at the nearest limit; the stored value itself
        // is not changed.
        const double scale = std::clamp(m_settings->hudScale, lathe::ViewSettings::kHudScaleMin,
                                        lathe::ViewSettings::kHudScaleMax);
        // Rounding matters: (0.95 - 0.8) / 0.05 comes out just under 3 and a plain cast would give
        // step 2.
        m_hud->setValue(static_cast<int>(std::lround((scale - lathe::ViewSettings::kHudScaleMin) / 0.05)));
        // Written after the slider, whose handler puts in the percentage of the step. A stored
        // 0.87 selects step 1, the handler writes "85%", and this line corrects it to "87%".
        m_hudValue->setText(hudPercent(scale));
    }
    if (m_services.audio && m_sound) {
        const bool on = m_services.audio->isEnabled();
        m_sound->setChecked(on);
        const ui::AppPalette palette = ui::paletteOf(this);
        m_soundIcon->setText(on ? QStringLiteral("🔊") : QStringLiteral("🔇"));
        m_soundIcon->setStyleSheet(
            QStringLiteral("color: %1;")
                .arg(QColor::fromRgba(on ? palette.accentGreen() : palette.textMuted()).name()));
        m_volumeRow->setVisible(on);
        m_volume->setValue(static_cast<int>(std::lround(m_services.audio->masterVolume() * 1000.0)));
        m_volumeValue->setText(volumePercent(m_services.audio->masterVolume()));
    }
    // A material outside the nine shows as steel and the machine keeps it.
    const WorkpieceMaterialType machine = m_state.rig(1).stock.material;
    // findData() gives -1 for a material that is not in the list.
    const int materialIndex = m_material->findData(static_cast<int>(machine));
    m_material->setCurrentIndex(materialIndex >= 0 ? materialIndex : 0);
    m_units->setCurrentIndex(m_state.unitSystem() == UnitSystem::inch ? 1 : 0);
    m_xMode->setCurrentIndex(m_state.xIsDiametral() ? 0 : 1);
    // Refilled on every refresh because the list depends on the current size. That size is among
    // the choices by construction, so findData() finds it.
    auto fillSlots = [](QComboBox* box, int current) {
        box->clear();
        for (int n : turretSlotChoices(current))
            box->addItem(QString::number(n) + QStringLiteral(" posti"), n);
        box->setCurrentIndex(box->findData(current));
    };
    fillSlots(m_slots1, m_state.rig(1).turretSize);
    fillSlots(m_slots2, m_state.rig(2).turretSize);
    // A second turret that already has slots stays editable even when the machine has no
    // sub-spindle.
    m_slots2Row->setVisible(m_state.workholding().tailstockType() == TailstockType::subSpindle
                            || m_state.rig(2).turretSize > 0);
    m_refreshing = false;
}

// Blocks in a modal dialog until the user answers. Closing the window or pressing Escape counts as
// a refusal, just like the cancel button.
bool LatheSettingsPage::askConfirmation(const QString& title, const QString& message)
{
    QDialog box(this);
    box.setObjectName(QStringLiteral("settingsConfirm"));
    box.setWindowTitle(title);
    auto* l = new QVBoxLayout(&box);
    auto* t = new QLabel(title, &box);
    t->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    l->addWidget(t);
    auto* m = new QLabel(message, &box);
    m->setWordWrap(true);
    l->addWidget(m);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(text("lathe.settings_resetCancel"), &box);
    auto* ok = new QPushButton(text("lathe.settings_resetConfirm"), &box);
    connect(cancel, &QPushButton::clicked, &box, &QDialog::reject);
    connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    l->addLayout(buttons);
    return box.exec() == QDialog::Accepted;
}

void LatheSettingsPage::showNotice(const QString& message)
{
    m_notice->setText(message);
    m_notice->setVisible(true);
    // Hides the notice after four seconds. Without a clock nothing here hides it, and notice()
    // goes on returning its text.
    if (m_services.clock)
        m_noticeTimer = core::ScopedTimer(
            *m_services.clock,
            m_services.clock->singleShot(core::Milliseconds(4000), [this] { m_notice->setVisible(false); }));
}

void LatheSettingsPage::resetSimulator()
{
    // An empty `confirm` counts as a refusal, so the reset cannot run unasked.
    if (!confirm
        || !confirm(text("lathe.settings_resetConfirmTitle"), text("lathe.settings_resetConfirmMessage")))
        return;
    m_state.resets.reset();
    showNotice(text("lathe.settings_resetDone"));
}

void LatheSettingsPage::restoreDefaults()
{
    // Without view settings there is nothing to restore, so the user is not even asked.
    if (!m_settings || !confirm
        || !confirm(text("lathe.settings_restoreDefaults"), text("lathe.settings_resetConfirmMessage")))
        return;
    // Works on the view settings alone. The material, units and X mode boxes show m_state, which
    // this function does not write.
    m_settings->restoreDefaults();
    refresh();
    showNotice(text("lathe.settings_savedOk"));
}

}  // namespace dorvilex::lathe::setup_screens
