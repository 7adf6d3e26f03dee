#include "app/lathe/screens/LatheMeasurePanel.h"

#include "app/lathe/tool_measure/LatheMeasureTool.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/DarknessChange.h"
#include "app/ui/widgets/FlashLabel.h"
#include "app/ui/widgets/MeasureCopiedNote.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvilex::lathe::screens {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QString iconPath(const char* name)
{
    return QStringLiteral("assets/icons/measure/%1.svg").arg(QLatin1String(name));
}

QToolButton* iconButton(const char* icon, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setProperty("measureIcon", QString::fromLatin1(icon));
    b->setAutoRaise(true);
    b->setIconSize(QSize(18, 18));
    b->setFixedSize(30, 30);
    return b;
}

}  // namespace

LatheMeasurePanel::LatheMeasurePanel(MeasureToolState& state, LatheText text, Actions actions,
                                     core::Scheduler& clock, QWidget* parent)
    : QWidget(parent), m_state(state), m_text(std::move(text)), m_clock(clock), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("latheMeasurePanel"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("measureBar"));
    bar->setAttribute(Qt::WA_StyledBackground, true);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(2);
    // The caliper: measuring on in "distance" when off, off otherwise.
    m_caliper = iconButton("ruler", bar);
    m_caliper->setObjectName(QStringLiteral("measureCaliper"));
    m_caliper->setProperty("measureIcon", QVariant());  // drawn in the accent, not the ink
    connect(m_caliper, &QToolButton::clicked, this, [this] {
        if (m_actions.setMode)
            m_actions.setMode(m_state.mode() ? std::nullopt : std::optional<std::string>("distance"));
    });
    row->addWidget(m_caliper);
    row->addSpacing(4);
    for (const MeasureMode& mode : kMeasureModes) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QStringLiteral("measure_") + QLatin1String(mode.mode));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setMinimumSize(30, 30);
        const std::string m = mode.mode;
        connect(b, &QToolButton::clicked, this, [this, m] {
            if (!m_actions.setMode)
                return;
            // A second tap on the mode in use switches measuring off.
            const bool same = m_state.mode() && *m_state.mode() == m;
            m_actions.setMode(same ? std::nullopt : std::optional<std::string>(m));
        });
        m_modeButtons.push_back(b);
        row->addWidget(b);
    }
    m_commands = new QWidget(bar);
    auto* cmd = new QHBoxLayout(m_commands);
    cmd->setContentsMargins(6, 0, 0, 0);
    cmd->setSpacing(2);
    m_count = new QLabel(m_commands);
    m_count->setObjectName(QStringLiteral("measureCount"));
    cmd->addWidget(m_count);
    cmd->addSpacing(4);
    m_undo = iconButton("undo", m_commands);
    m_clear = iconButton("clear_all", m_commands);
    m_front = iconButton("front_view", m_commands);
    m_listButton = iconButton("list", m_commands);
    m_listButton->setObjectName(QStringLiteral("measureListButton"));
    m_listButton->setCheckable(true);
    m_off = iconButton("close", m_commands);
    for (QToolButton* b : {m_undo, m_clear, m_front, m_listButton, m_off})
        cmd->addWidget(b);
    connect(m_listButton, &QToolButton::clicked, this, [this] { toggleList(); });
    connect(m_front, &QToolButton::clicked, this, [this] {
        if (m_actions.frontView)
            m_actions.frontView();
    });
    connect(m_undo, &QToolButton::clicked, this, [this] {
        if (m_actions.undo)
            m_actions.undo();
    });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        if (m_actions.clear)
            m_actions.clear();
    });
    connect(m_off, &QToolButton::clicked, this, [this] {
        if (m_actions.setMode)
            m_actions.setMode(std::nullopt);
    });
    row->addWidget(m_commands);
    outer->addWidget(bar, 0, Qt::AlignHCenter);

    m_listBox = new QWidget(this);
    m_listBox->setObjectName(QStringLiteral("measureList"));
    m_listBox->setAttribute(Qt::WA_StyledBackground, true);
    m_listBox->setMaximumSize(520, 260);
    auto* listColumn = new QVBoxLayout(m_listBox);
    listColumn->setContentsMargins(10, 6, 6, 6);
    listColumn->setSpacing(4);
    auto* head = new QHBoxLayout;
    m_listTitle = new QLabel(m_listBox);
    m_listTitle->setObjectName(QStringLiteral("measureListTitle"));
    head->addWidget(m_listTitle, 1);
    m_copyAll = iconButton("copy", m_listBox);
    head->addWidget(m_copyAll);
    connect(m_copyAll, &QToolButton::clicked, this, [this] {
        QStringList lines;
        for (const auto& m : m_state.measurements())
            lines << qs(measurementText(m));
        if (m_actions.copy && !lines.isEmpty())
            m_actions.copy(lines.join(QLatin1Char('\n')));
    });
    listColumn->addLayout(head);
    auto* scroll = new QScrollArea(m_listBox);
    m_scroll = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("measureRows"));
    m_list = new QVBoxLayout(m_rows);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(2);
    scroll->setWidget(m_rows);
    listColumn->addWidget(scroll, 1);
    m_empty = new QLabel(m_listBox);
    m_empty->setObjectName(QStringLiteral("measureEmpty"));
    m_empty->setWordWrap(true);
    listColumn->addWidget(m_empty);
    outer->addWidget(m_listBox, 0, Qt::AlignHCenter);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("measureHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    outer->addWidget(m_hint, 0, Qt::AlignHCenter);

    m_copied = ui::addMeasureCopiedNote(
        outer, m_clock, [this] { fitContent(); }, this);

    m_sub = core::Subscription(m_state, [this] { refresh(); });
    refresh();
}

void LatheMeasurePanel::refresh()
{
    applyColours();
    for (std::size_t i = 0; i < m_modeButtons.size(); ++i) {
        QToolButton* b = m_modeButtons[i];
        b->setText(qs(measureShortLabel(kMeasureModes[i], m_text)));
        b->setToolTip(qs(m_text(kMeasureModes[i].nameKey)));
        b->setChecked(m_state.mode() && *m_state.mode() == kMeasureModes[i].mode);
    }
    const bool measuring = m_state.mode().has_value();
    QString modeName;
    for (const MeasureMode& mode : kMeasureModes)
        if (measuring && *m_state.mode() == mode.mode)
            modeName = qs(m_text(mode.nameKey));
    m_count->setText(modeName.isEmpty()
                         ? QString::number(m_state.pointCount())
                         : modeName + QStringLiteral(" · ") + QString::number(m_state.pointCount()));
    m_caliper->setToolTip(qs(m_text("lathe.measure_off")));
    m_listButton->setToolTip(qs(m_text("lathe.measure_list")));
    m_listButton->setChecked(m_listOpen);
    m_listTitle->setText(qs(m_text("lathe.measure_list")));
    m_empty->setText(qs(m_text("lathe.measure_empty")));
    m_front->setToolTip(qs(m_text("lathe.measure_frontView")));
    m_undo->setToolTip(qs(m_text("lathe.measure_undo")));
    m_clear->setToolTip(qs(m_text("lathe.measure_clear")));
    m_copyAll->setToolTip(qs(m_text("lathe.measure_copyAll")));
    m_off->setToolTip(qs(m_text("lathe.measure_off")));
    m_copied->setText(qs(m_text("lathe.measure_copied")));
    const bool any = !m_state.measurements().empty();
    m_copyAll->setEnabled(any);
    m_clear->setEnabled(m_state.pointCount() >= 1);
    m_hint->setText(qs(m_text("lathe.measure_hint")));
    m_hint->setVisible(measuring && !any && !m_listOpen);
    rebuildList();
    setVisible(m_allowed && measuring);
    fitContent();
}

void LatheMeasurePanel::setAllowed(bool allowed)
{
    m_allowed = allowed;
    setVisible(m_allowed && m_state.mode().has_value());
}

void LatheMeasurePanel::toggleList()
{
    m_listOpen = !m_listOpen;
    refresh();
}

void LatheMeasurePanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void LatheMeasurePanel::fitContent()
{
    // The layout is brought up to date first: children just shown or hidden
    // would otherwise be sized by their old hints.
    m_listBox->layout()->activate();
    layout()->activate();
    resize(sizeHint());
    if (parentWidget())
        move((parentWidget()->width() - width()) / 2, y());
}

void LatheMeasurePanel::rebuildList()
{
    while (QLayoutItem* item = m_list->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const auto& list = m_state.measurements();
    m_listBox->setVisible(m_listOpen);
    m_empty->setVisible(list.empty());
    m_scroll->setVisible(!list.empty());
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto* entry = new QWidget(m_rows);
        auto* h = new QHBoxLayout(entry);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        const QString line = qs(measurementText(list[i]));
        auto* label = new QLabel(QString::number(i + 1) + QStringLiteral(".  ") + line, entry);
        label->setObjectName(QStringLiteral("measureEntry"));
        label->setTextFormat(Qt::PlainText);
        h->addWidget(label, 1);
        auto* copy = iconButton("copy", entry);
        copy->setFixedSize(24, 24);
        copy->setIconSize(QSize(14, 14));
        copy->setToolTip(qs(m_text("lathe.measure_copy")));
        auto* del = iconButton("close", entry);
        del->setFixedSize(24, 24);
        del->setIconSize(QSize(14, 14));
        del->setToolTip(qs(m_text("lathe.measure_delete")));
        h->addWidget(copy);
        h->addWidget(del);
        const int index = static_cast<int>(i);
        connect(copy, &QToolButton::clicked, this, [this, line] {
            if (m_actions.copy)
                m_actions.copy(line);
        });
        connect(del, &QToolButton::clicked, this, [this, index] {
            if (m_actions.remove)
                m_actions.remove(index);
        });
        m_list->addWidget(entry);
    }
    paintIcons();
}

bool LatheMeasurePanel::event(QEvent* event)
{
    const bool done = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        fitContent();
    return done;
}

void LatheMeasurePanel::paintIcons()
{
    const QColor ink = ui::themeColors(ui::isDarkView(this)).onSurface;
    for (QToolButton* b : findChildren<QToolButton*>()) {
        const QString icon = b->property("measureIcon").toString();
        if (!icon.isEmpty())
            b->setIcon(QIcon(
                ui::assetIconPixmap(iconPath(icon.toLatin1().constData()), ink, 18, devicePixelRatioF())));
    }
}

void LatheMeasurePanel::applyColours()
{
    if (!ui::darknessChanged(this, m_colouredDark))
        return;
    const bool dark = *m_colouredDark;
    const ui::ThemeColors& c = ui::themeColors(dark);
    const QColor ink = c.onSurface;
    const QString panel
        = dark ? QStringLiteral("rgba(24,28,34,0.90)") : QStringLiteral("rgba(255,255,255,0.92)");
    setStyleSheet(
        QStringLiteral(
            "#measureBar, #measureList { background: %1; border: 1px solid %2;"
            " border-radius: 10px; }"
            " QToolButton { color: %3; border: none; border-radius: 6px; padding: 2px 6px;"
            " font-weight: 600; }"
            " QToolButton:hover { background: rgba(128,128,128,0.20); }"
            " QToolButton:checked { background: %4; color: %5; }"
            " QToolButton:disabled { color: rgba(128,128,128,0.6); }"
            " QLabel#measureCount { color: %6; padding: 0 4px; }"
            " QLabel#measureEntry { color: %3; font-family: monospace; }"
            " QLabel#measureListTitle { color: %3; font-weight: 700; }"
            " QLabel#measureEmpty { color: %6; }"
            " #measureRows, QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
            " QLabel#measureHint, QLabel#measureCopied { background: %1; color: %3;"
            " border-radius: 8px; padding: 4px 10px; }")
            .arg(panel, c.cardBorder.name(), ink.name(), c.primary.name(), c.onPrimary.name(),
                 c.onSurface.lighter(dark ? 80 : 160).name()));
    paintIcons();
    m_caliper->setIcon(QIcon(ui::assetIconPixmap(iconPath("ruler"), c.primary, 22, devicePixelRatioF())));
}

LatheMeasurePanel::~LatheMeasurePanel() = default;

void LatheMeasurePanel::showCopied() { m_copied->flash(core::Milliseconds(2000)); }

}  // namespace dorvilex::lathe::screens
