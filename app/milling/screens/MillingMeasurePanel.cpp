#include "app/milling/screens/MillingMeasurePanel.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/machine/MillingMachineEvents.h"
#include "app/milling/view_sync/MillingMeasureTool.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/FlashLabel.h"
#include "app/ui/widgets/MeasureCopiedNote.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvilex::milling {
namespace {

const QColor kAccent(0xFF, 0xD1, 0x66);

QString qs(const std::string& s) { return QString::fromStdString(s); }

bool isTextField(const QWidget* w)
{
    if (!w)
        return false;
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
           || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Later, not now: the button that asked for the rebuild may still be emitting.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        if (QLayout* inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

}  // namespace

MillingMeasurePanel::MillingMeasurePanel(MeasureToolState& state, Actions actions, core::Scheduler& clock,
                                         QWidget* parent)
    : QWidget(parent), m_state(state), m_actions(std::move(actions)), m_clock(clock)
{
    setObjectName(QStringLiteral("millingMeasurePanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("measureBar"));
    m_bar->setAttribute(Qt::WA_StyledBackground, true);
    new QHBoxLayout(m_bar);
    outer->addWidget(m_bar, 0, Qt::AlignHCenter);
    m_list = new QWidget(this);
    m_list->setObjectName(QStringLiteral("measure_list"));
    m_list->setAttribute(Qt::WA_StyledBackground, true);
    m_list->setMaximumSize(520, 260);
    new QVBoxLayout(m_list);
    outer->addWidget(m_list, 0, Qt::AlignHCenter);
    m_copied = ui::addMeasureCopiedNote(
        outer, m_clock, [this] { fitContent(); }, this);
    setStyleSheet(QStringLiteral(
        "#measureBar { background: rgba(0,0,0,0.55); border-radius: 8px; }"
        " #measure_list { background: rgba(0,0,0,0.70); border-radius: 8px; }"
        " QToolButton { color: white; border: none; border-radius: 6px; padding: 4px; }"
        " QToolButton:hover { background: rgba(255,255,255,0.12); }"
        " QToolButton:disabled { color: rgba(255,255,255,0.30); }"
        " QToolButton[chip=\"true\"] { background: rgba(255,255,255,0.12); font-size: 12px; padding: 4px "
        "8px; }"
        " QToolButton[chip=\"true\"][current=\"true\"] { background: #FFD166; color: black; font-weight: "
        "700; }"
        " QLabel { color: white; background: transparent; }"
        " QLabel#measureRowLabel { color: #FFD166; font-weight: 700; font-size: 11px; }"
        " QLabel#measureRowLine { font-size: 12px; }"
        " QLabel#measureCopied { background: rgba(0,0,0,0.70); border-radius: 8px; padding: 6px 10px; }"
        " QScrollArea, #measureRows { background: transparent; }"));
    m_sub = core::Subscription(m_state, [this] { rebuild(); });
    if (auto* l10n = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*l10n, [this] { rebuild(); });
    qApp->installEventFilter(this);
    rebuild();
}

MillingMeasurePanel::~MillingMeasurePanel()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QString MillingMeasurePanel::tr(const QString& key) const
{
    return m_actions.translate ? m_actions.translate(key) : key;
}

QToolButton* MillingMeasurePanel::iconButton(const char* icon, const QString& tip, QWidget* parent,
                                             QColor colour)
{
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setIconSize(QSize(18, 18));
    b->setMinimumSize(30, 30);
    b->setToolTip(tip);
    b->setIcon(
        QIcon(ui::assetIconPixmap(QStringLiteral("assets/icons/measure/%1.svg").arg(QLatin1String(icon)),
                                  colour, 18, devicePixelRatioF())));
    return b;
}

void MillingMeasurePanel::rebuild()
{
    const std::optional<std::string>& mode = m_state.mode();
    auto* row = static_cast<QHBoxLayout*>(m_bar->layout());
    clearLayout(row);
    clearLayout(m_list->layout());
    setVisible(mode.has_value());
    if (!mode)
        return;
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(2);

    auto* caliper = iconButton("ruler", tr(QStringLiteral("fresa.measure_tooltip")), m_bar, kAccent);
    caliper->setObjectName(QStringLiteral("measure_caliper"));
    caliper->setIconSize(QSize(20, 20));
    connect(caliper, &QToolButton::clicked, this, [this] { toggleMeasuring(); });
    row->addWidget(caliper);
    for (const MillingMeasureMode& m : kMillingMeasureModes) {
        const QString shortLabel = QString::fromUtf8(m.shortLabel);
        auto* chip = new QToolButton(m_bar);
        chip->setObjectName(QStringLiteral("measure_mode_") + QLatin1String(m.mode));
        chip->setProperty("chip", true);
        chip->setProperty("current", *mode == m.mode);
        chip->setText(shortLabel.contains(QLatin1Char('.')) ? tr(shortLabel) : shortLabel);
        chip->setToolTip(tr(QString::fromLatin1(m.nameKey)));
        const std::string chosen = m.mode;
        connect(chip, &QToolButton::clicked, this, [this, chosen] {
            if (m_actions.setMode)
                m_actions.setMode(chosen);
        });
        row->addWidget(chip);
    }
    auto* status
        = new QLabel(qs(millingMeasureStatus(
                         mode, m_state.count(),
                         [this](std::string_view key) {
                             return tr(QString::fromUtf8(key.data(), qsizetype(key.size()))).toStdString();
                         })),
                     m_bar);
    status->setObjectName(QStringLiteral("measureStatus"));
    status->setTextFormat(Qt::PlainText);
    status->setContentsMargins(6, 0, 6, 0);
    row->addWidget(status);
    auto* undo = iconButton("undo", tr(QStringLiteral("fresa.measure_undo")), m_bar);
    undo->setObjectName(QStringLiteral("measure_undo"));
    auto* clear = iconButton("clear_all", tr(QStringLiteral("fresa.measure_clear")), m_bar);
    clear->setObjectName(QStringLiteral("measure_clear"));
    clear->setEnabled(m_state.count() >= 1);
    auto* front = iconButton("front_view", tr(QStringLiteral("fresa.measure_front")), m_bar);
    front->setObjectName(QStringLiteral("measure_front"));
    auto* list = iconButton("list", tr(QStringLiteral("fresa.measure_list")), m_bar,
                            m_listOpen ? kAccent : Qt::white);
    list->setObjectName(QStringLiteral("measure_list_toggle"));
    auto* close = iconButton("close", tr(QStringLiteral("fresa.measure_close")), m_bar);
    close->setObjectName(QStringLiteral("measure_close"));
    for (QToolButton* b : {undo, clear, front, list, close})
        row->addWidget(b);
    const auto run = [](const std::function<void()>& f) {
        if (f)
            f();
    };
    connect(undo, &QToolButton::clicked, this, [this, run] { run(m_actions.undo); });
    connect(clear, &QToolButton::clicked, this, [this, run] { run(m_actions.clear); });
    connect(front, &QToolButton::clicked, this, [this, run] { run(m_actions.frontView); });
    connect(list, &QToolButton::clicked, this, [this] { toggleList(); });
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_actions.setMode)
            m_actions.setMode(std::nullopt);
    });

    m_list->setVisible(m_listOpen);
    if (m_listOpen) {
        auto* column = static_cast<QVBoxLayout*>(m_list->layout());
        column->setContentsMargins(10, 6, 6, 6);
        auto* head = new QHBoxLayout;
        head->addWidget(new QLabel(tr(QStringLiteral("fresa.measure_list")), m_list), 1);
        const auto& measures = m_state.measurements();
        auto* copyAll = iconButton("copy", tr(QStringLiteral("fresa.measure_copyAll")), m_list);
        copyAll->setObjectName(QStringLiteral("measure_copy_all"));
        copyAll->setEnabled(!measures.empty());
        connect(copyAll, &QToolButton::clicked, this,
                [this] { copyText(qs(millingMeasuresText(m_state.measurements()))); });
        head->addWidget(copyAll);
        column->addLayout(head);
        if (measures.empty()) {
            auto* empty = new QLabel(tr(QStringLiteral("fresa.measure_empty")), m_list);
            empty->setObjectName(QStringLiteral("measureEmpty"));
            empty->setWordWrap(true);
            column->addWidget(empty);
        } else {
            auto* scroll = new QScrollArea(m_list);
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            auto* rows = new QWidget;
            rows->setObjectName(QStringLiteral("measureRows"));
            auto* rowsColumn = new QVBoxLayout(rows);
            rowsColumn->setContentsMargins(0, 0, 0, 0);
            for (const auto& measure : measures) {
                auto* entry = new QWidget(rows);
                entry->setObjectName(QStringLiteral("measureRow"));
                auto* h = new QHBoxLayout(entry);
                h->setContentsMargins(0, 2, 0, 2);
                auto* texts = new QVBoxLayout;
                const auto label = measure.find("label");
                const auto type = measure.find("type");
                auto* title
                    = new QLabel(qs(label != measure.end() && label->is_string() ? label->get<std::string>()
                                    : type != measure.end() && type->is_string() ? type->get<std::string>()
                                                                                 : std::string()),
                                 entry);
                title->setObjectName(QStringLiteral("measureRowLabel"));
                title->setTextFormat(Qt::PlainText);
                texts->addWidget(title);
                if (const auto lines = measure.find("lines"); lines != measure.end() && lines->is_array())
                    for (const auto& line : *lines) {
                        auto* text
                            = new QLabel(qs(line.is_string() ? line.get<std::string>() : line.dump()), entry);
                        text->setObjectName(QStringLiteral("measureRowLine"));
                        text->setTextFormat(Qt::PlainText);
                        texts->addWidget(text);
                    }
                h->addLayout(texts, 1);
                auto* copy = iconButton("copy", tr(QStringLiteral("fresa.measure_copy")), entry);
                copy->setObjectName(QStringLiteral("measure_copy"));
                const QString copied = qs(millingMeasureText(measure));
                connect(copy, &QToolButton::clicked, this, [this, copied] { copyText(copied); });
                h->addWidget(copy);
                if (const auto id = measure.find("id"); id != measure.end() && id->is_number()) {
                    auto* remove = iconButton("close", tr(QStringLiteral("fresa.measure_remove")), entry);
                    remove->setObjectName(QStringLiteral("measure_remove"));
                    const int which = static_cast<int>(id->get<double>());
                    connect(remove, &QToolButton::clicked, this, [this, which] {
                        if (m_actions.remove)
                            m_actions.remove(which);
                    });
                    h->addWidget(remove);
                }
                rowsColumn->addWidget(entry);
            }
            scroll->setWidget(rows);
            column->addWidget(scroll, 1);
        }
    }
    m_copied->setText(tr(QStringLiteral("fresa.measure_copied")));
    fitContent();
}

void MillingMeasurePanel::toggleList()
{
    m_listOpen = !m_listOpen;
    rebuild();
}

void MillingMeasurePanel::toggleMeasuring()
{
    if (m_actions.setMode)
        m_actions.setMode(m_state.mode() ? std::nullopt : std::optional<std::string>("distance"));
}

void MillingMeasurePanel::copyText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    if (!isVisible())
        return;
    m_copied->flash(core::Milliseconds(2000));
}

bool MillingMeasurePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* receiver = qobject_cast<QWidget*>(watched);
    // Only keys meant for the window the mill is in, while the mill is on screen.
    if (!receiver || receiver->window() != window() || !parentWidget() || !parentWidget()->isVisible())
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    MeasureKey pressed;
    pressed.key = key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z ? char32_t(key->key()) : 0;
    pressed.ctrl = key->modifiers() & Qt::ControlModifier;
    pressed.alt = key->modifiers() & Qt::AltModifier;
    pressed.meta = key->modifiers() & Qt::MetaModifier;
    pressed.textFieldFocused = isTextField(QApplication::focusWidget());
    if (!isMeasureToggleKey(pressed))
        return QWidget::eventFilter(watched, event);
    toggleMeasuring();
    return true;
}

bool MillingMeasurePanel::event(QEvent* event)
{
    const bool done = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::LanguageChange)
        fitContent();
    return done;
}

void MillingMeasurePanel::fitContent()
{
    layout()->activate();
    resize(sizeHint());
    // Centred across the top of the 3D view, 10 px down.
    if (parentWidget())
        move((parentWidget()->width() - width()) / 2, 10);
    raise();
}

}  // namespace dorvilex::milling
