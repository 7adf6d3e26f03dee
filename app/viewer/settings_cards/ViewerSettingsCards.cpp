#include "app/viewer/settings_cards/ViewerSettingsCards.h"

#include "app/core/base/NumberText.h"
#include "app/core/spacemouse/SpaceMouse.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace dorvilex::viewer {

namespace {

QString rgba(const QColor& c, double opacity)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(int(opacity * 255));
}

QLabel* plain(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// Muted words of a card: a hint under its choices, a choice's description.
QLabel* mutedText(const SettingsCardConfig& c, const QString& text, int pixelSize, QWidget* parent)
{
    auto* l = plain(text, parent);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(c.secondary.name()).arg(pixelSize));
    return l;
}

// The list tile at the top of each card: icon, title and subtitle.
QWidget* header(const SettingsCardConfig& c, const QString& icon, const QString& base, QWidget* parent,
                QWidget* trailing = nullptr)
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* i = plain(icon, row);
    i->setStyleSheet(QStringLiteral("color: %1; font-size: 18px;").arg(c.accent.name()));
    h->addWidget(i);
    auto* texts = new QVBoxLayout;
    auto* title = plain(c.translate(c.keyPrefix + base), row);
    title->setObjectName(QStringLiteral("cardTitle"));
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 500;").arg(c.text.name()));
    auto* sub = mutedText(
        c,
        c.translate(c.keyPrefix + base
                    + (base == QLatin1String("settings_spaceMouse") ? QStringLiteral("_enabled")
                                                                    : QStringLiteral("_subtitle"))),
        12, row);
    texts->addWidget(title);
    texts->addWidget(sub);
    h->addLayout(texts, 1);
    if (trailing)
        h->addWidget(trailing);
    return row;
}

int levelIndex(MachineViewLevel l) { return static_cast<int>(l); }

// A row of buttons that wraps: as many columns as the widest button allows
// at the width the row is given, so a narrow panel shows them on more lines
// rather than cutting their words.
class WrappingRow : public QWidget {
public:
    WrappingRow(int spacing, QWidget* parent) : QWidget(parent), m_grid(new QGridLayout(this))
    {
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setSpacing(spacing);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    void add(QPushButton* b)
    {
        m_buttons.push_back(b);
        place(static_cast<int>(m_buttons.size()));
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place(columnsFor(width()));
    }

private:
    int columnsFor(int w) const
    {
        int widest = 1;
        for (const QPushButton* b : m_buttons)
            widest = std::max(widest, b->sizeHint().width());
        const int n = static_cast<int>(m_buttons.size());
        return std::clamp((w + m_grid->spacing()) / (widest + m_grid->spacing()), 1, std::max(1, n));
    }
    void place(int columns)
    {
        if (columns == m_columns)
            return;
        m_columns = columns;
        for (QPushButton* b : m_buttons)
            m_grid->removeWidget(b);
        for (int c = 0; c < m_grid->columnCount(); ++c)
            m_grid->setColumnStretch(c, 0);
        for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i)
            m_grid->addWidget(m_buttons[static_cast<std::size_t>(i)], i / columns, i % columns);
        for (int c = 0; c < columns; ++c)
            m_grid->setColumnStretch(c, 1);
        int widest = 0;
        for (const QPushButton* b : m_buttons)
            widest = std::max(widest, b->sizeHint().width());
        setMinimumWidth(widest);
    }
    QGridLayout* m_grid;
    std::vector<QPushButton*> m_buttons;
    int m_columns = 0;
};

}  // namespace

MachineViewSettingsCard::MachineViewSettingsCard(SettingsCardConfig config, MachineViewSettings& settings,
                                                 QWidget* parent)
    : QWidget(parent), m_config(std::move(config)), m_settings(settings)
{
    setObjectName(QStringLiteral("machineViewSettingsCard"));
    m_settings.ensureLoaded();
    const QString base = m_config.keyPrefix + QStringLiteral("settings_machineview");
    auto* col = new QVBoxLayout(this);
    col->addWidget(header(m_config, QStringLiteral("👁"), QStringLiteral("settings_machineview"), this));
    for (MachineViewLevel level : kMachineViewLevels) {
        const std::size_t i = static_cast<std::size_t>(levelIndex(level));
        auto* box = new QPushButton(this);
        box->setObjectName(QStringLiteral("machineView_") + valueName(level));
        box->setFlat(true);
        box->setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(10, 8, 10, 8);
        m_marks[i] = plain(QString(), box);
        m_marks[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(m_marks[i], 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        auto* top = new QHBoxLayout;
        m_labels[i] = plain(QString(), box);
        m_gauges[i] = plain(QString(), box);
        for (QLabel* l : {m_labels[i], m_gauges[i]})
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        top->addWidget(m_labels[i]);
        top->addWidget(m_gauges[i]);
        top->addStretch(1);
        texts->addLayout(top);
        auto* desc = mutedText(
            m_config,
            m_config.translate(base + QLatin1Char('_') + valueName(level) + QStringLiteral("_desc")), 12,
            box);
        desc->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(desc);
        row->addLayout(texts, 1);
        connect(box, &QPushButton::clicked, this, [this, level] { m_settings.setLevel(level); });
        box->installEventFilter(this);
        m_options[i] = box;
        col->addWidget(box);
    }
    col->addWidget(mutedText(m_config,
                             m_config.translate(base + QStringLiteral("_hint")) + QStringLiteral("\n★ ")
                                 + m_config.translate(base + QStringLiteral("_recommended")),
                             11, this));
    m_sub = core::Subscription(m_settings, [this] { redraw(); });
    redraw();
}

QString MachineViewSettingsCard::optionLabel(MachineViewLevel level) const
{
    return m_labels[static_cast<std::size_t>(levelIndex(level))]->text();
}

void MachineViewSettingsCard::redraw()
{
    const QString base = m_config.keyPrefix + QStringLiteral("settings_machineview");
    const MachineViewLevel recommended = m_settings.defaultLevel();
    for (MachineViewLevel level : kMachineViewLevels) {
        const std::size_t i = static_cast<std::size_t>(levelIndex(level));
        const bool selected = level == m_settings.level();
        const QColor& mark = selected ? m_config.accent : m_config.secondary;
        m_labels[i]->setText(m_config.translate(base + QLatin1Char('_') + valueName(level))
                             + (level == recommended ? QStringLiteral(" ★") : QString()));
        m_labels[i]->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 600;")
                                       .arg((selected ? m_config.accent : m_config.text).name()));
        QString dots;
        for (int d = 1; d <= 4; ++d)
            dots += d <= 4 - levelIndex(level) ? QStringLiteral("●") : QStringLiteral("○");
        m_gauges[i]->setText(dots);
        m_gauges[i]->setStyleSheet(
            QStringLiteral("color: %1; font-size: 9px; letter-spacing: 3px;").arg(mark.name()));
        m_marks[i]->setText(selected ? QStringLiteral("◉") : QStringLiteral("○"));
        m_marks[i]->setStyleSheet(QStringLiteral("color: %1; font-size: 18px;").arg(mark.name()));
        m_options[i]->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; border-radius: 10px; background: %1; border: "
                           "%2px solid %3; }")
                .arg(selected ? rgba(m_config.accent, 0.14) : QStringLiteral("transparent"))
                .arg(selected ? QStringLiteral("1.5") : QStringLiteral("1"))
                .arg(selected ? m_config.accent.name() : rgba(m_config.secondary, 0.35)));
        fitHeight(m_options[i]);
    }
}

// A button sizes itself by its own text, not by the layout inside it: its
// height follows the wrapped lines at the width it has, so a narrow column
// never cuts the description off.
void MachineViewSettingsCard::fitHeight(QPushButton* box)
{
    QLayout* inside = box->layout();
    const int height = inside->hasHeightForWidth() ? inside->totalHeightForWidth(box->width())
                                                   : inside->totalSizeHint().height();
    if (height != box->minimumHeight())
        box->setMinimumHeight(height);
}

bool MachineViewSettingsCard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        if (auto* box = qobject_cast<QPushButton*>(watched))
            fitHeight(box);
    return QWidget::eventFilter(watched, event);
}

GraphicsSettingsCard::GraphicsSettingsCard(SettingsCardConfig config, RenderQualitySettings& settings,
                                           QWidget* parent)
    : QWidget(parent), m_config(std::move(config)), m_settings(settings)
{
    setObjectName(QStringLiteral("graphicsSettingsCard"));
    m_settings.ensureLoaded();
    const QString base = m_config.keyPrefix + QStringLiteral("settings_graphics");
    auto* col = new QVBoxLayout(this);
    col->addWidget(header(m_config, QStringLiteral("⚡"), QStringLiteral("settings_graphics"), this));
    auto* row = new WrappingRow(0, this);
    for (RenderQualityLevel level : kRenderQualityLevels) {
        auto* b = new QPushButton(m_config.translate(base + QLatin1Char('_') + valueName(level)), this);
        b->setObjectName(QStringLiteral("quality_") + valueName(level));
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, level] { m_settings.setLevel(level); });
        m_segments[static_cast<std::size_t>(level)] = b;
        row->add(b);
    }
    col->addWidget(row);
    col->addWidget(mutedText(m_config, m_config.translate(base + QStringLiteral("_hint")), 11, this));
    m_sub = core::Subscription(m_settings, [this] { redraw(); });
    redraw();
}

void GraphicsSettingsCard::redraw()
{
    for (RenderQualityLevel level : kRenderQualityLevels) {
        const bool selected = level == m_settings.level();
        auto* b = m_segments[static_cast<std::size_t>(level)];
        b->setProperty("selected", selected);
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 5px 8px; background: %1; color: %2;"
                                        " border: 1px solid %3; }")
                             .arg(selected ? rgba(m_config.accent, 0.18) : QStringLiteral("transparent"))
                             .arg((selected ? m_config.accent : m_config.text).name())
                             .arg(rgba(m_config.secondary, 0.4)));
    }
}

QString SpaceMouseSettingsCard::sensitivityText(double value)
{
    return QString::fromStdString(core::formatFixed(value, 2)) + QStringLiteral("×");
}

SpaceMouseSettingsCard::SpaceMouseSettingsCard(SettingsCardConfig config, core::SpaceMouseSettings& settings,
                                               QWidget* parent)
    : QWidget(parent), m_config(std::move(config)), m_settings(settings)
{
    setObjectName(QStringLiteral("spaceMouseSettingsCard"));
    m_settings.load();
    const QString base = m_config.keyPrefix + QStringLiteral("settings_spaceMouse");
    auto* col = new QVBoxLayout(this);
    m_switch = new QCheckBox(this);
    m_switch->setObjectName(QStringLiteral("spaceMouseEnabled"));
    connect(m_switch, &QCheckBox::toggled, this, [this](bool on) {
        if (m_redrawing)
            return;
        m_settings.enabled = on;
        changed();
    });
    col->addWidget(
        header(m_config, QStringLiteral("⟲"), QStringLiteral("settings_spaceMouse"), this, m_switch));

    auto* sens = new QHBoxLayout;
    auto* icon = plain(QStringLiteral("⚡"), this);
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(m_config.accent.name()));
    sens->addWidget(icon);
    auto* label = plain(m_config.translate(base + QStringLiteral("_sensitivity")), this);
    label->setStyleSheet(
        QStringLiteral("color: %1; font-size: 14px; font-weight: 500;").arg(m_config.text.name()));
    sens->addWidget(label, 1);
    m_value = plain(QString(), this);
    m_value->setObjectName(QStringLiteral("spaceMouseSensitivity"));
    m_value->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(m_config.secondary.name()));
    sens->addWidget(m_value);
    col->addLayout(sens);

    // 0.25 to 3.0 in steps of 0.25: the slider counts quarters.
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(1, 12);
    m_slider->setPageStep(1);
    connect(m_slider, &QSlider::valueChanged, this, [this](int quarters) {
        if (m_redrawing)
            return;
        m_settings.sensitivity = std::clamp(quarters * 0.25, 0.25, 3.0);
        changed();
    });
    col->addWidget(m_slider);

    auto* inv = plain(m_config.translate(base + QStringLiteral("_invert")), this);
    inv->setStyleSheet(
        QStringLiteral("color: %1; font-size: 14px; font-weight: 500;").arg(m_config.text.name()));
    col->addWidget(inv);
    auto* chips = new WrappingRow(6, this);
    const char* const names[] = {"_panX", "_panY", "_zoom", "_yaw", "_pitch"};
    bool core::SpaceMouseSettings::*flags[]
        = {&core::SpaceMouseSettings::invertPanX, &core::SpaceMouseSettings::invertPanY,
           &core::SpaceMouseSettings::invertZoom, &core::SpaceMouseSettings::invertYaw,
           &core::SpaceMouseSettings::invertPitch};
    for (int i = 0; i < 5; ++i) {
        auto* chip = new QPushButton(m_config.translate(base + QString::fromLatin1(names[i])), this);
        chip->setCheckable(true);
        chip->setObjectName(QStringLiteral("spaceMouseChip") + QString::fromLatin1(names[i]));
        auto flag = flags[i];
        connect(chip, &QPushButton::toggled, this, [this, flag](bool on) {
            if (m_redrawing)
                return;
            m_settings.*flag = on;
            changed();
        });
        m_chips[std::size_t(i)] = chip;
        chips->add(chip);
    }
    col->addWidget(chips);
    col->addWidget(mutedText(m_config, m_config.translate(base + QStringLiteral("_hint")), 12, this));
    m_sub = core::Subscription(m_settings, [this] { redraw(); });
    redraw();
}

void SpaceMouseSettingsCard::changed()
{
    m_settings.save();
    m_settings.changed();
}

void SpaceMouseSettingsCard::redraw()
{
    m_redrawing = true;
    const double s = std::clamp(m_settings.sensitivity, 0.25, 3.0);
    m_switch->setChecked(m_settings.enabled);
    m_value->setText(sensitivityText(s));
    m_slider->setValue(int(std::lround(s * 4)));
    m_slider->setToolTip(sensitivityText(s));
    m_slider->setEnabled(m_settings.enabled);
    const bool flags[] = {m_settings.invertPanX, m_settings.invertPanY, m_settings.invertZoom,
                          m_settings.invertYaw, m_settings.invertPitch};
    for (int i = 0; i < 5; ++i) {
        auto* chip = m_chips[std::size_t(i)];
        chip->setChecked(flags[i]);
        chip->setEnabled(m_settings.enabled);
        chip->setStyleSheet(
            QStringLiteral("QPushButton { font-size: 12px; padding: 4px 10px; border-radius: 8px;"
                           " border: 1px solid %1; background: %2; color: %3; }")
                .arg(rgba(m_config.secondary, 0.4))
                .arg(flags[i] ? rgba(m_config.accent, 0.25) : QStringLiteral("transparent"))
                .arg(m_config.text.name()));
    }
    m_redrawing = false;
}

}  // namespace dorvilex::viewer
