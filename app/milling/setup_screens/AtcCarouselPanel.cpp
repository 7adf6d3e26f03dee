/*
 * Shows the carousel as a list of clickable rows and slides a tool editor over it. Each state
 * notification runs refresh, which updates the status line and the sort button and then lets
 * rebuildRows compare a text signature, so the row widgets are recreated just when their content
 * differs. A click on a row opens the editor in m_sheet; opening and closing share one timer that
 * moves m_slide, and a closing slide gives up the selection and the editor when it ends.
 */
#include "app/milling/setup_screens/AtcCarouselPanel.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/setup/CarouselOrder.h"
#include "app/milling/setup/MillingToolDraft.h"
#include "app/milling/setup_screens/MillingToolEditor.h"
#include "app/milling/setup_screens/SetupWidgets.h"
#include "app/ui/widgets/AppTheme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace dorvilex::milling::setup_screens {

namespace {

// The order of the tests decides the text: a tool that is in the spindle and also has a pocket
// reads as in the spindle.
QString rowStatus(const setup::CarouselRow& row)
{
    if (!row.tool)
        return text("fresa.tt_noTool");
    if (row.inSpindle)
        return text("fresa.tt_inSpindle");
    if (row.pocket)
        return core::tr(QStringLiteral("fresa.tt_inPocket"), {{QStringLiteral("pocket"), *row.pocket}});
    return text("fresa.tt_notInCarousel");
}

}  // namespace

AtcCarouselPanel::AtcCarouselPanel(MillingState& state, core::Scheduler& clock, QWidget* parent)
    : QWidget(parent), m_state(state), m_clock(clock)
{
    setObjectName(QStringLiteral("atcCarouselPanel"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(10, 10, 10, 10);
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("carouselHeader"));
    auto* hl = new QHBoxLayout(header);
    m_status = new QLabel(header);
    m_status->setObjectName(QStringLiteral("carouselStatus"));
    m_status->setWordWrap(true);
    hl->addWidget(m_status, 1);
    m_sort = new QPushButton(header);
    m_sort->setObjectName(QStringLiteral("carouselSort"));
    connect(m_sort, &QPushButton::clicked, this, [this] { sortPockets(); });
    hl->addWidget(m_sort);
    l->addWidget(header);
    m_snack = new SetupSnackBar(clock, this);
    l->addWidget(m_snack);

    auto* scroll = setupScrollArea(this);
    scroll->setObjectName(QStringLiteral("carouselList"));
    auto* list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("setupInner"));
    m_rowsLayout = new QVBoxLayout(list);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch stays last and the rows go in at index 0, so a short list keeps to the top
    // instead of spreading over the height.
    m_rowsLayout->addStretch(1);
    scroll->setWidget(list);
    l->addWidget(scroll, 1);

    // The sheet is left out of the panel's layout on purpose: placeSheet sets its geometry by
    // hand, which lets it lie over the list and move.
    m_sheet = new QFrame(this);
    m_sheet->setObjectName(QStringLiteral("toolSheet"));
    auto* sl = new QVBoxLayout(m_sheet);
    sl->setContentsMargins(0, 0, 0, 0);
    m_sheet->setVisible(false);

    // Subscribed after the label, button and row layout exist, because refresh uses all of them.
    m_stateSub = core::Subscription(state, [this] { refresh(); });
    if (auto* language = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*language, [this] {
            // Queued, so the rows are not replaced in the middle of the language notification.
            // With this as context object, Qt drops the call if the panel is destroyed first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // A change of language may leave the signature the same, since it holds no
                    // translated text. An emptied one never equals a built one, which has at least
                    // "0|", so the rows are sure to be made again.
                    m_rowsSignature.clear();
                    m_status->clear();
                    refresh();
                },
                Qt::QueuedConnection);
        });
    refresh();
}

AtcCarouselPanel::~AtcCarouselPanel() = default;

MillingToolEditor* AtcCarouselPanel::editor() const { return m_editor.data(); }

// Counts layout items, which equals the rows because each row adds one button and nothing else; 0
// before the first build.
int AtcCarouselPanel::rowCount() const { return m_rows ? m_rows->layout()->count() : 0; }

void AtcCarouselPanel::refresh()
{
    const MillingToolManager& tools = m_state.toolManager();
    const int misplaced = setup::misplacedCount(tools);
    const QString status = misplaced > 0 ? core::tr(QStringLiteral("fresa.tt_misplaced"),
                                                    {{QStringLiteral("count"), misplaced}})
                                         : text("fresa.tt_carouselOk");
    // Runs on every notification of the machine: restyle only on a change.
    if (status != m_status->text()) {
        m_status->setText(status);
        m_status->setStyleSheet(misplaced > 0 ? QStringLiteral("color: #F59E0B; font-weight: 700;")
                                              : QStringLiteral("font-weight: 700;"));
    }
    m_sort->setText(text("fresa.tt_sortCarousel"));
    m_sort->setEnabled(setup::sortOffered(tools));
    rebuildRows();
}

void AtcCarouselPanel::rebuildRows()
{
    // The model notifies on every axis step of a run; the rows are rebuilt
    // only when what they show changed.
    const std::vector<setup::CarouselRow> rows = setup::carouselRows(m_state);
    // Everything a row draws from must be in this string, or a change to it will not reach the
    // screen. It starts with "1|" in a dark view and "0|" otherwise. An empty slot 7 adds "7:0;",
    // and tool 3 in pocket 5 begins with "3:5,".
    std::string sig = std::to_string(ui::isDarkView(this)) + "|";
    for (const setup::CarouselRow& r : rows) {
        sig += std::to_string(r.number) + ":" + (r.inSpindle ? "s" : "")
               + std::to_string(r.pocket.value_or(0));
        if (r.tool)
            sig += "," + r.tool->description + "," + std::to_string(static_cast<int>(r.tool->type)) + ","
                   + std::to_string(r.tool->diameter);
        sig += ";";
    }
    if (sig == m_rowsSignature && m_rows)
        return;
    applySetupStyle(this, ui::isDarkView(this));
    m_rowsSignature = std::move(sig);
    // Deleting the container also takes it out of m_rowsLayout and destroys its buttons with their
    // connections. The new one gets its parent when it is inserted at the end.
    delete m_rows;
    m_rows = new QWidget;
    auto* rl = new QVBoxLayout(m_rows);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(6);
    const ui::ThemeColors& colours = ui::themeColors(ui::isDarkView(this));
    const QColor secondary = QColor::fromRgba(ui::paletteOf(this).textSecondary());
    for (const setup::CarouselRow& r : rows) {
        auto* b = new QPushButton(m_rows);
        b->setObjectName(QStringLiteral("toolRow%1").arg(r.number));
        auto* bl = new QHBoxLayout(b);
        bl->setContentsMargins(10, 6, 10, 6);
        auto* tag = new QLabel(qs(setup::toolTag(r.number)), b);
        QFont mono = tag->font();
        mono.setFamilies(
            {QStringLiteral("Geist Mono"), QStringLiteral("JetBrains Mono"), QStringLiteral("monospace")});
        mono.setBold(true);
        tag->setFont(mono);
        tag->setFixedWidth(46);
        bl->addWidget(tag);
        auto* middle = new QVBoxLayout;
        middle->setSpacing(0);
        QString name;
        if (r.tool) {
            // A default name key comes first and is translated; otherwise the user's description
            // is used, and an empty description falls back to the type label. The diameter has
            // four significant digits, so 12.3456 reads 12.35.
            const auto defaultName = setup::defaultToolNameKey(*r.tool);
            name = defaultName                   ? core::tr(qs(*defaultName))
                   : r.tool->description.empty() ? core::tr(qs(setup::typeLabelKey(r.tool->type)))
                                                 : qs(r.tool->description);
            name += QStringLiteral("  ⌀") + QString::number(r.tool->diameter, 'g', 4);
        }
        auto* title = new QLabel(name, b);
        title->setObjectName(QStringLiteral("rowTitle"));
        auto* status = new QLabel(rowStatus(r), b);
        status->setObjectName(QStringLiteral("rowStatus"));
        // Tool 3 in pocket 5 is misplaced, while a tool without a pocket is not. The amber of a
        // misplaced tool takes precedence over the green of the spindle.
        const bool misplaced = r.pocket && *r.pocket != r.number;
        status->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;")
                                  .arg(misplaced     ? QStringLiteral("#F59E0B")
                                       : r.inSpindle ? QStringLiteral("#2ECC71")
                                                     : secondary.name()));
        // The labels cover most of the button; passing the mouse through them lets a click
        // anywhere on the row reach it.
        for (QLabel* label : {tag, title, status})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (r.tool)
            middle->addWidget(title);
        middle->addWidget(status);
        bl->addLayout(middle, 1);
        b->setMinimumHeight(r.tool ? 48 : 36);
        b->setStyleSheet(
            QStringLiteral("QPushButton#%1 { background: %2; border: 1px solid %3; border-radius: 8px;"
                           " text-align: left; }")
                .arg(b->objectName(), colours.cardBackground.name(),
                     misplaced ? QStringLiteral("#F59E0B") : colours.cardBorder.name()));
        // Copied because r refers into the local rows vector, which is gone by the time a click
        // arrives.
        const int number = r.number;
        connect(b, &QPushButton::clicked, this, [this, number] { openEditor(number); });
        rl->addWidget(b);
    }
    m_rowsLayout->insertWidget(0, m_rows);
}

void AtcCarouselPanel::sortPockets()
{
    setup::sortPockets(m_state.toolManager());
    m_snack->showSuccess(text("fresa.tt_carouselSorted"));
}

void AtcCarouselPanel::openEditor(int number)
{
    // Clicking another row while the sheet is out replaces the editor at once. The QPointer is
    // null when there is none, and deleting null does nothing. The old editor dies immediately, so
    // this must not be called from that editor's own code.
    delete m_editor;
    m_selection = number;
    // May be null for an empty slot; the editor is given the number separately for that reason.
    const MillingTool* tool = m_state.toolManager().find(number);
    m_editor = new MillingToolEditor(
        number, tool, m_state, [this] { closeEditor(); }, m_clock, m_sheet);
    m_sheet->layout()->addWidget(m_editor);
    const bool dark = ui::isDarkView(this);
    const ui::ThemeColors& colours = ui::themeColors(dark);
    m_sheet->setStyleSheet(
        QStringLiteral("#toolSheet { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(colours.cardBackground.name(), colours.primary.name()));
    m_sheet->setVisible(true);
    m_sheet->raise();
    // A newly opened editor slides in from the top even if the sheet was already partly or fully
    // in view.
    m_slide = 0.0;
    animate(true);
}

// Starts the slide and returns, so the editor can call it from its own handlers and still exist
// afterwards. The selection stays set until the slide ends; without one there is nothing to close.
void AtcCarouselPanel::closeEditor()
{
    if (!m_selection)
        return;
    animate(false);
}

// Takes the current m_slide as the starting point, so a sheet closed at 0.4 on its way in goes
// back from 0.4 without a jump. It is placed once here because the first tick comes 16 ms later.
void AtcCarouselPanel::animate(bool in)
{
    m_slideIn = in;
    m_slideFrom = m_slide;
    m_slideStart = m_clock.monotonicMs();
    placeSheet();
    m_slideTick
        = core::ScopedTimer(m_clock, m_clock.repeating(core::Milliseconds(16), [this] { stepSlide(); }));
}

// Progress comes from the clock and not from the number of ticks, so late ticks do not stretch the
// slide: 140 ms after the start t is 0.5, and min holds it at 1 past 280 ms.
void AtcCarouselPanel::stepSlide()
{
    const double t = std::min(1.0, (m_clock.monotonicMs() - m_slideStart) / static_cast<double>(kSlideMs));
    // Backwards the controller runs down from where it was along the same curve.
    m_slide = m_slideIn ? m_slideFrom + (1.0 - m_slideFrom) * easeOut(t) : m_slideFrom * easeOut(1.0 - t);
    placeSheet();
    if (t < 1.0)
        return;
    m_slideTick.cancel();
    // Clean-up belongs to the closing direction alone. The editor may already be gone, hence the
    // test, and deleteLater leaves its destruction to the event loop.
    if (!m_slideIn) {
        m_selection.reset();
        m_sheet->setVisible(false);
        if (m_editor)
            m_editor->deleteLater();
    }
}

// With a panel 420 high, h is 400 and y runs from -390 at slide 0 to 10 at slide 1. At slide 0 the
// lowest 10 pixels would still show, which is why the sheet is hidden as well. The height never
// drops below 200.
void AtcCarouselPanel::placeSheet()
{
    const int h = std::max(200, height() - 20);
    m_sheet->setGeometry(10, static_cast<int>(10 - (1.0 - m_slide) * h), width() - 20, h);
}

void AtcCarouselPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Placed into the themed window after it was made: its colours follow.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LanguageChange)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The signature is cleared so that the rows are rebuilt and the setup style is
                // applied again, even if the tools are unchanged.
                m_rowsSignature.clear();
                refresh();
            },
            Qt::QueuedConnection);
}

void AtcCarouselPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the sheet, so it has to follow the panel's size here, also in the middle
    // of a slide.
    placeSheet();
}

}  // namespace dorvilex::milling::setup_screens
