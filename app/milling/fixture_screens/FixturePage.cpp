#include "app/milling/fixture_screens/FixturePage.h"

#include "app/core/base/NumberText.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/machine/MillingStatePersistence.h"
#include "app/ui/widgets/AppTheme.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace dorvilex::milling::fixture_screens {

namespace {

// A label in bold type of `pixelSize`.
QLabel* boldLabel(const QString& text, int pixelSize, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

QString tx(const char* key) { return core::tr(QString::fromUtf8(key)); }
QString tx(const QString& key) { return core::tr(key); }
QString tx(const char* key, const core::TrArgs& args) { return core::tr(QString::fromUtf8(key), args); }
QString mm(double value, int decimals) { return QString::fromStdString(core::formatFixed(value, decimals)); }

PageNotice::PageNotice(core::Scheduler* clock, QWidget* parent) : QLabel(parent), m_clock(clock)
{
    setObjectName(QStringLiteral("fixtureNotice"));
    setWordWrap(true);
    setVisible(false);
}

void PageNotice::show(const QString& message, bool failure)
{
    setText(message);
    setStyleSheet(QStringLiteral("background: %1; color: white; padding: 8px; border-radius: 6px;")
                      .arg(failure ? QStringLiteral("#C62828") : QStringLiteral("#388E3C")));
    setVisible(true);
    if (!m_clock)
        return;
    m_timer = core::ScopedTimer(*m_clock, m_clock->singleShot(core::Milliseconds(failure ? 4000 : 2000),
                                                              [this] { setVisible(false); }));
}

FixturePage::FixturePage(MillingState& state, FixturePageServices services, QWidget* parent)
    : QWidget(parent), m_services(services), m_state(state)
{
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
    m_notice = new PageNotice(services.clock, this);
    m_outer->addWidget(m_notice);
    if (auto* language = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*language, [this] { rebuild(); });
}

FixturePage::~FixturePage() = default;

void FixturePage::rebuild()
{
    // Language and theme changes arrive in bursts: build once after them.
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rebuildQueued = false;
            rebuildNow();
        },
        Qt::QueuedConnection);
}

void FixturePage::rebuildNow()
{
    delete m_content;
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("fixtureScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page lies on the panel's own background.
    scroll->setStyleSheet(QStringLiteral("QScrollArea#fixtureScroll { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* inner = new QWidget(scroll);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    if (auto* language = core::LocalizationProvider::instance())
        setLayoutDirection(language->layoutDirection());
    build(column);
    column->addStretch(1);
    scroll->setWidget(inner);
    inner->setAutoFillBackground(false);  // setWidget turned it on
    m_content = scroll;
    m_outer->insertWidget(0, scroll, 1);
    refresh();
}

void FixturePage::startSave()
{
    if (!m_services.persistence || !m_services.clock)
        return;
    QPointer<FixturePage> self(this);
    m_saveTimer
        = core::ScopedTimer(*m_services.clock, m_services.clock->singleShot(core::Milliseconds(0), [self] {
              if (self)
                  self->m_services.persistence->save(self->m_state);
          }));
}

bool FixturePage::dark() const { return ui::isDarkView(this); }

void FixturePage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange)
        rebuild();
}

QLabel* FixturePage::sectionTitle(const QString& text, QWidget* parent) const
{
    auto* l = boldLabel(text, 11, parent);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(kOrange.name()));
    return l;
}

QWidget* FixturePage::card(QWidget* parent) const
{
    const ui::ThemeColors& c = ui::themeColors(dark());
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("fixtureCard"));
    frame->setStyleSheet(
        QStringLiteral("#fixtureCard { background: %1; border: 1px solid %2; border-radius: 10px; }"
                       " #fixtureCard QLabel { color: %3; }")
            .arg(c.cardBackground.name(), c.cardBorder.name(), c.onSurface.name()));
    auto* l = new QVBoxLayout(frame);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(6);
    return frame;
}

QLabel* FixturePage::caption(const QString& text, QWidget* parent) const
{
    auto* l = boldLabel(text, 12, parent);
    l->setWordWrap(true);
    return l;
}

QColor FixturePage::mutedColour() const
{
    return dark() ? QColor(0x88, 0x99, 0xAA) : QColor(0x64, 0x74, 0x8B);
}

void allowOnly(QLineEdit* field, bool decimalPoint, bool minus)
{
    QString set = QStringLiteral("0-9");
    if (decimalPoint)
        set += QLatin1Char('.');
    if (minus)
        set += QStringLiteral("\\-");
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[%1]*").arg(set)), field));
}

void selectData(QComboBox* list, const QVariant& value)
{
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(list->findData(value));
}

void fillList(QComboBox* list, const ListEntries& entries, const QVariant& current)
{
    bool same = list->count() == static_cast<int>(entries.size());
    for (int i = 0; same && i < list->count(); ++i)
        same = list->itemText(i) == entries[static_cast<std::size_t>(i)].first
               && list->itemData(i) == entries[static_cast<std::size_t>(i)].second;
    if (!same) {
        const QSignalBlocker quiet(list);
        list->clear();
        for (const auto& [text, data] : entries)
            list->addItem(text, data);
    }
    selectData(list, current);
}

}  // namespace dorvilex::milling::fixture_screens
